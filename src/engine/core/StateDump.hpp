#pragma once
// The state dump of the headless runner: scene, frame, time, stored settings, class-wide statics
// and every object with its components' fields.
#include <nlohmann/json.hpp>

namespace swim::engine {
class Runtime;
nlohmann::json stateDump(Runtime& rt);
}  // namespace swim::engine
