#pragma once
// The one place where the game bridges a piece of C++20 that a toolchain it is built with lacks.
// Everything else includes this header instead of those pieces.
//
// - Coroutines (the timed sequences): the web build's standard library (libc++ 13, with
//   emscripten 3.1.6) has them only as <experimental/coroutine>; clang 14 compiles C++20
//   coroutines against either. `swim::stdx::coroutine_handle` and the two suspend types name
//   whichever the library has.
// - Reading a decimal number: the same library has no floating-point std::from_chars, so
//   `stdx::parseFloat` reads the same words (an optional '-', digits with an optional point, an
//   optional exponent) through strtod there, and through from_chars everywhere else.
#include <charconv>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

#if __has_include(<coroutine>)
#include <coroutine>
namespace swim::stdx {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace swim::stdx
#else
#include <experimental/coroutine>
namespace swim::stdx {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace swim::stdx
#endif

#include <cerrno>
#include <cstdlib>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
#define SWIM_STDX_STRTOD 1
#endif

namespace swim::stdx {

// parseFloat's way where from_chars cannot read a double: only the characters of the general
// format (and the names of infinity and not-a-number) are let through, so strtod cannot read
// hex, leading spaces or a leading '+', which from_chars refuses too. Every build has it, so the tests hold it against from_chars.
inline bool parseFloatByStrtod(std::string_view s, double& out) {
    if (s.empty()) return false;
    size_t i = s[0] == '-' ? 1 : 0;
    // from_chars also reads infinity and not-a-number by name, in any case.
    std::string name;
    for (char c : s.substr(i)) name += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (name == "inf" || name == "infinity" || name == "nan") {
        double v = name == "nan" ? std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::infinity();
        out = i ? -v : v;
        return true;
    }
    bool digits = false, point = false, exponent = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point && !exponent) {
            point = true;
        } else if ((c == 'e' || c == 'E') && digits && !exponent) {
            exponent = true;
            if (i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) ++i;
            if (i + 1 >= s.size()) return false;
        } else {
            return false;
        }
    }
    if (!digits) return false;
    std::string word(s);
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(word.c_str(), &end);
    if (errno == ERANGE || end != word.c_str() + word.size()) return false;
    out = v;
    return true;
}

// The whole of `s` as a number in from_chars' general format; false for anything else, for
// numbers out of the double's range and for an empty word.
inline bool parseFloat(std::string_view s, double& out) {
#ifdef SWIM_STDX_STRTOD
    return parseFloatByStrtod(s, out);
#else
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc{} && ptr == end;
#endif
}

}  // namespace swim::stdx
