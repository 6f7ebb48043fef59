#pragma once
// Log lines carry text from data (settings values, names from scene files, paths): a line break
// or another control character in it would start a line the game never wrote (a fake "[store]"
// line, say). Everything the log writes goes through this, so one written line is one log line.
#include <cstddef>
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

// Text from data can also be long: a 200,000-character reference would make a log line of that
// size. Quoted data in a line keeps its first kMaxQuoted characters and says how many more there
// were; a line still longer than kMaxLogLine (long unquoted data) is cut the same way.
constexpr std::size_t kMaxQuoted = 200;
constexpr std::size_t kMaxLogLine = 2000;

namespace detail {
inline bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
// Characters (UTF-8 sequences) in text[from, to).
inline std::size_t characters(const std::string& text, std::size_t from, std::size_t to) {
    std::size_t n = 0;
    for (std::size_t i = from; i < to; ++i) n += continuationByte(text[i]) ? 0 : 1;
    return n;
}
// Where `text` cut after `keep` characters from `from` ends (never inside a character), or npos.
inline std::size_t cutAfter(const std::string& text, std::size_t from, std::size_t to, std::size_t keep) {
    std::size_t seen = 0;
    for (std::size_t i = from; i < to; ++i) {
        if (continuationByte(text[i])) continue;
        if (seen++ == keep) return i;
    }
    return std::string::npos;
}
}  // namespace detail

inline std::string shortenLogLine(const std::string& line) {
    std::string out;
    std::size_t i = 0;
    while (i < line.size()) {
        std::size_t open = line.find('"', i);
        if (open == std::string::npos) {
            out.append(line, i, std::string::npos);
            break;
        }
        std::size_t close = line.find('"', open + 1);
        std::size_t end = close == std::string::npos ? line.size() : close;
        out.append(line, i, open + 1 - i);
        std::size_t cut = detail::cutAfter(line, open + 1, end, kMaxQuoted);
        if (cut == std::string::npos) {
            out.append(line, open + 1, end - open - 1);
        } else {
            out.append(line, open + 1, cut - open - 1);
            out += "...";
        }
        if (close != std::string::npos) out += '"';
        if (cut != std::string::npos)
            out += " (" + std::to_string(detail::characters(line, cut, end)) + " more characters)";
        i = close == std::string::npos ? line.size() : close + 1;
    }
    std::size_t cut = detail::cutAfter(out, 0, out.size(), kMaxLogLine);
    if (cut != std::string::npos) {
        std::size_t more = detail::characters(out, cut, out.size());
        out.resize(cut);
        out += "... (" + std::to_string(more) + " more characters)";
    }
    return out;
}

// A line as the log writes it: one line, of a size a person can read.
inline std::string readableLogLine(const std::string& line) { return shortenLogLine(escapeLogLine(line)); }

}  // namespace swim::engine
