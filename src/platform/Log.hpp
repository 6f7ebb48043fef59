#pragma once
// The diagnostic log. The game's own lines go out verbatim; lines of the runtime start with a
// bracketed tag such as "[scene]" or "[error]".
#include <string>
#include <string_view>

namespace swim {

// A diagnostic line of the game, written verbatim.
void log(std::string_view line);
// A line of the runtime: "[tag] message".
void logTagged(std::string_view tag, std::string_view message);
inline void logError(std::string_view message) { logTagged("error", message); }

}  // namespace swim
