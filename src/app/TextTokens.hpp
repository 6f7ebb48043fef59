#pragma once
// Small helpers of the command-line and input-script readers: strict numbers and how a bad word
// is shown in a one-line error.
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/StdBridge.hpp"

namespace swim::app::text {

// A word as it appears in an error: quoted, control characters escaped so the message stays on
// one line, long words cut short.
inline std::string shown(std::string_view s) {
    constexpr std::size_t kMaxShown = 64;
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size() && i < kMaxShown; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (s.size() > kMaxShown) out += "...";
    return out + "\"";
}

// The whole word as an integer: no sign prefix, no spaces, no overflow.
template <class T>
bool parseWhole(std::string_view s, T& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc{} && ptr == end;
}

// The whole word as a finite number.
inline bool parseReal(std::string_view s, double& out) {
    return stdx::parseFloat(s, out) && std::isfinite(out);
}

}  // namespace swim::app::text
