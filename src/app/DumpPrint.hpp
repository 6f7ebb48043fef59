#pragma once
// A state dump as plain lines, for shell scripts (the headless demo's account) that have no JSON
// reader: one "key<TAB>value" line per value, in the dump's own order.
//
//   scene	3
//   store.LevelOpen	2
//   statics.SwimmingRace.Result	1
//   audio[0].clip	"typing"
//   objects[HUD/Timer].active_in_tree	true
//   objects[HUD/Timer].text	"35 / 50"
//   objects[HUD/Timer].components[TextLabel].fields.text	"35 / 50"
//   objects[Main Camera].components[Camera].fields.background	[0.55,0.78,0.95,1.0]
//
// Objects are keyed by their path and components by their type (a second component of the same
// type on one object by "Type#2"); values are JSON (strings quoted and escaped, so every value
// stays on its line); lists of plain values stay one value.
#include <string>

#include <nlohmann/json.hpp>

namespace swim::app {

std::string dumpLines(const nlohmann::json& dump);

// Reads the dump file and writes its lines to standard output; a file that cannot be read or
// is not JSON gives one line on standard error and status 2.
int printDumpFile(const std::string& path);

}  // namespace swim::app
