// The web build reads decimal numbers (--dt, input-script times, button arguments) through
// strtod behind a guard; the desktop through from_chars. Both must take and refuse the same words.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

#include "platform/StdBridge.hpp"

namespace {

// from_chars stops at the first character it can't use and still reports success, so the end
// pointer decides: "1e5.0" reads three of its five characters and is refused.
bool byFromChars(const std::string& s, double& out) {
    if (s.empty()) return false;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && ptr == s.data() + s.size();
}

TEST(StdBridge, TheStrtodReaderTakesAndRefusesWhatFromCharsDoes) {
    // Plain strtod would take "+1", " 1" and "0x10", which from_chars refuses, and turns "1e999"
    // into infinity where from_chars reports out of range.
    const char* words[] = {"0",      "1",      "-1",      "0.016666666666666666", "1.",    ".5",     "-.5",
                           "12e3",   "1E-3",   "1e+3",    "3.25e2",               "1e999", "-1e999", "",
                           "-",      ".",      "e5",      "1e",                   "1e+",   "1e5.0",  "--1",
                           "+1",     " 1",     "1 ",      "0x10",                 "inf",   "-INF",   "1,5",
                           "1..2",   "1-",     "1e5e5",   "00012.50"};
    for (const char* w : words) {
        double a = -7, b = -7;
        bool fromChars = byFromChars(w, a);
        bool strtod = swim::stdx::parseFloatByStrtod(w, b);
        EXPECT_EQ(strtod, fromChars) << '"' << w << '"';
        if (strtod && fromChars) {
            // Compared without tolerance, since both readers must round to the same double.
            EXPECT_EQ(a, b) << '"' << w << '"';
        }
    }
    // NaN never equals itself, so the comparison above would fail even when both readers agree.
    for (const char* w : {"nan", "NaN", "-nan"}) {
        double v = 0;
        EXPECT_TRUE(swim::stdx::parseFloatByStrtod(w, v)) << w;
        EXPECT_TRUE(std::isnan(v)) << w;
    }
}

TEST(StdBridge, ARefusedWordLeavesTheNumberAlone) {
    double v = 4.5;
    EXPECT_FALSE(swim::stdx::parseFloatByStrtod("1e999", v));
    EXPECT_FALSE(swim::stdx::parseFloatByStrtod("2x", v));
    // One check covers both refusals, the overflow and the trailing letter.
    EXPECT_EQ(v, 4.5);
}

}  // namespace
