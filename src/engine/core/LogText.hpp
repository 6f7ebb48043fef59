#pragma once
// Log lines carry text from data (settings values, names from scene files, paths): a line break
// or another control character in it would start a line the game never wrote (a fake "[store]"
// line, say). Everything the log writes goes through this, so one written line is one log line.
#include <string>

namespace swim::engine {

// `line` with control characters written as \n, \r, \t or \xNN; other bytes stay as they are.
inline std::string escapeLogLine(const std::string& line) {
    std::string out;
    bool plain = true;
    for (char ch : line) plain = plain && !(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f);
    if (plain) return line;
    out.reserve(line.size() + 8);
    constexpr char kHex[] = "0123456789abcdef";
    for (char ch : line) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace swim::engine
