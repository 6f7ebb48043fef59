#pragma once
// Percent-encoding for the links the game opens, so that a setting with spaces, '&' or '#' can
// never change which page or which mail field a link points at.
#include <string>
#include <string_view>

namespace swim::url_text {

// Every byte but the unreserved ones (A-Z a-z 0-9 - . _ ~) as %XX.
std::string percentEncode(std::string_view text);
// A query value as web forms write it: spaces as '+', the rest percent-encoded.
std::string formEncode(std::string_view text);
// mailto:ADDRESS?subject=...&body=...
std::string mailtoLink(std::string_view address, std::string_view subject, std::string_view body);

}  // namespace swim::url_text
