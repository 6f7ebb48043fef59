/*
 * Turns the text of an input script into a list of InputCommand values, stopping at the first bad
 * line. A file's text goes from loadInputScript to parseInputScript, which cuts it into lines and
 * words, then to parseLine, which reads the time or frame and looks the command word up in
 * kCommands. parseArguments checks the argument count for that row and calls its fill function to
 * set the command's fields. The helpers report a problem as a returned string, empty meaning
 * success, and parseInputScript alone puts the file name and line number in front. The parser
 * keeps no state between calls.
 */
#include "app/InputScript.hpp"
#include "app/TextTokens.hpp"
#include "engine/core/LimitedFile.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>
#include <system_error>

namespace swim::app {
namespace {

using Args = std::span<const std::string_view>;

// A script of a million commands is some 30 MB; anything larger is not one of ours.
constexpr std::size_t kMaxInputScriptBytes = 64u << 20;

using text::parseReal;
using text::parseWhole;
using text::shown;

// Positions and values are stored as float; anything a float cannot hold is a bad number too.
std::string parseFloat(std::string_view word, std::string_view what, std::string_view s,
                       float& out) {
    double v = 0;
    // The range is tested on the double because converting a value beyond float's range is
    // undefined behaviour: 1e39 is refused here, before the cast.
    if (!parseReal(s, v) || std::fabs(v) > std::numeric_limits<float>::max())
        return std::string(word) + ": " + std::string(what) + " must be a finite number, got " +
               shown(s);
    out = static_cast<float>(v);
    return {};
}

// TYPE.FIELD and TYPE.OPERATION: two non-empty names joined by one dot.
std::string parseDotted(std::string_view word, std::string_view what, std::string_view s,
                        std::string& out) {
    std::size_t dot = s.find('.');
    std::string expected = ", expected " + std::string(what);
    if (dot == std::string_view::npos)
        return std::string(word) + ": " + shown(s) + " has no dot" + expected;
    // Searching from dot + 1 relies on the npos case having returned already; npos + 1 wraps to 0
    // and would search from the start again.
    if (s.find('.', dot + 1) != std::string_view::npos)
        return std::string(word) + ": " + shown(s) + " has more than one dot" + expected;
    // Catches ".Play" (dot at 0) and "MainMenu." (dot at 8, size 9).
    if (dot == 0 || dot + 1 == s.size())
        return std::string(word) + ": " + shown(s) + " has an empty name around the dot" + expected;
    out = std::string(s);
    return {};
}

// Object paths are names separated by '/', like HUD/Timer; empty names mean a typo.
std::string parsePath(std::string_view word, std::string_view s, std::string& out) {
    // The empty test must stay first: front() and back() are undefined on an empty view. The last
    // test finds an empty name in the middle, as in HUD//Timer.
    bool emptyPart = s.empty() || s.front() == '/' || s.back() == '/' ||
                     s.find("//") != std::string_view::npos;
    if (emptyPart)
        return std::string(word) + ": bad object path " + shown(s) +
               ", expected names separated by / like HUD/Timer";
    out = std::string(s);
    return {};
}

// Matching is exact and case-sensitive, so "a" passes while "A" and "Space" do not. The names are
// repeated in the message, so change both together.
std::string parseKeyName(std::string_view word, std::string_view s, std::string& out) {
    constexpr std::array<std::string_view, 6> named{"escape", "left", "right",
                                                    "up",     "down", "space"};
    bool ok = (s.size() == 1 && s[0] >= 'a' && s[0] <= 'z');
    for (std::string_view n : named) ok = ok || s == n;
    if (!ok)
        return std::string(word) + ": bad key name " + shown(s) +
               ", expected escape, left, right, up, down, space or a..z";
    out = std::string(s);
    return {};
}

// Reads a[0] unchecked, as the other fill functions do, because parseArguments calls them only
// once the row's fixed arguments are present. The accepted names come from kPadButtonNames, but
// the message spells them out and needs the same edit.
std::string parsePadButton(std::string_view word, Args a, InputCommand& c) {
    for (std::string_view n : kPadButtonNames)
        if (a[0] == n) {
            c.name = std::string(a[0]);
            return {};
        }
    return std::string(word) + ": bad pad button " + shown(a[0]) +
           ", expected a, b, x, start, dpup, dpdown, dpleft or dpright";
}

// Sticks take -1 to 1 and triggers 0 to 1, so -0.5 is accepted for leftx and refused for
// lefttrigger. On failure the command may be left half filled, which does no harm since
// parseInputScript then drops it.
std::string parsePadAxis(std::string_view word, Args a, InputCommand& c) {
    bool stick = a[0] == "leftx" || a[0] == "lefty" || a[0] == "rightx" || a[0] == "righty";
    bool trigger = a[0] == "lefttrigger" || a[0] == "righttrigger";
    if (!stick && !trigger)
        return std::string(word) + ": bad pad axis " + shown(a[0]) +
               ", expected leftx, lefty, rightx, righty, lefttrigger or righttrigger";
    c.name = std::string(a[0]);
    if (auto e = parseFloat(word, "VALUE", a[1], c.x); !e.empty()) return e;
    float low = stick ? -1.0f : 0.0f;
    // The comparison sees the value after rounding to float, so 1.00000001 becomes exactly 1 and
    // passes.
    if (c.x < low || c.x > 1.0f)
        return std::string(word) + ": VALUE of " + c.name + " must be from " +
               (stick ? "-1" : "0") + " to 1, got " + shown(a[1]);
    return {};
}

// The phases a script can name. A new phase must be added here as well as in touchPhaseName, or
// the touch command will reject its word.
constexpr std::array<TouchPhaseName, 5> kPhases{TouchPhaseName::Began, TouchPhaseName::Moved,
                                                TouchPhaseName::Stationary, TouchPhaseName::Ended,
                                                TouchPhaseName::Cancelled};

// Looks only at the first two arguments, so tilt can pass all three of its own, while touch and
// joystick pass a subspan that starts at X.
std::string parsePosition(std::string_view word, Args a, InputCommand& c) {
    if (auto e = parseFloat(word, "X", a[0], c.x); !e.empty()) return e;
    return parseFloat(word, "Y", a[1], c.y);
}

// Fills the command from its arguments; the count was checked already.
using Fill = std::string (*)(std::string_view word, Args args, InputCommand& c);

// One row of the command table. The names in params fill the array from the front, because
// paramCount stops at the first empty one; a gap would hide the names after it. A row with
// takesVia must leave at least one slot unused, since the via value is stored right after the
// fixed ones.
struct CommandDesc {
    std::string_view word;
    InputKind kind;
    std::string_view usage;                  // shown when arguments are missing or extra
    std::array<std::string_view, 4> params;  // names of the fixed arguments, empty = unused
    bool takesVia;                           // fixed arguments may be followed by "via X"
    Fill fill;
};

std::string fillNothing(std::string_view, Args, InputCommand&) { return {}; }

std::string fillKey(std::string_view w, Args a, InputCommand& c) {
    return parseKeyName(w, a[0], c.name);
}

// The single list of commands: parsing, usage messages and inputKindName all read it. The size is
// written out, so a new row needs it raised; a size larger than the number of rows would compile
// and leave blank rows with a null fill.
const std::array<CommandDesc, 23> kCommands{{
    {"tap", InputKind::Tap, "tap X Y", {"X", "Y"}, false, parsePosition},
    {"down", InputKind::Down, "down X Y", {"X", "Y"}, false, parsePosition},
    {"move", InputKind::Move, "move X Y", {"X", "Y"}, false, parsePosition},
    {"up", InputKind::Up, "up", {}, false, fillNothing},
    {"touch", InputKind::Touch, "touch ID PHASE X Y", {"ID", "PHASE", "X", "Y"}, false,
     [](std::string_view w, Args a, InputCommand& c) {
         // parseWhole has to succeed before the range tests mean anything, hence the order of the
         // conditions.
         if (!parseWhole(a[0], c.touchId) || c.touchId < 0 || c.touchId > 9)
             return std::string(w) + ": ID must be a whole number from 0 to 9, got " + shown(a[0]);
         bool found = false;
         for (TouchPhaseName p : kPhases) {
             if (a[1] == touchPhaseName(p)) {
                 c.phase = p;
                 found = true;
             }
         }
         if (!found)
             return std::string(w) + ": bad phase " + shown(a[1]) +
                    ", expected began, moved, stationary, ended or cancelled";
         // For "touch 0 began 400 240" the subspan leaves 400 and 240, which parsePosition reads
         // as its arguments 0 and 1.
         return parsePosition(w, a.subspan(2), c);
     }},
    {"tap-ref", InputKind::TapRef, "tap-ref TYPE.FIELD [via TYPE.FIELD]", {"TYPE.FIELD"}, true,
     [](std::string_view w, Args a, InputCommand& c) {
         if (auto e = parseDotted(w, "TYPE.FIELD", a[0], c.target); !e.empty()) return e;
         // A second argument exists only when via was given; parseArguments has already removed
         // the word itself, so "A.B via C.D" arrives as A.B and C.D.
         return a.size() > 1 ? parseDotted(w, "TYPE.FIELD", a[1], c.via) : std::string();
     }},
    {"tap-object", InputKind::TapObject, "tap-object PATH [via PATH]", {"PATH"}, true,
     [](std::string_view w, Args a, InputCommand& c) {
         if (auto e = parsePath(w, a[0], c.target); !e.empty()) return e;
         return a.size() > 1 ? parsePath(w, a[1], c.via) : std::string();
     }},
    {"tap-button", InputKind::TapButton, "tap-button TYPE.OPERATION", {"TYPE.OPERATION"}, false,
     [](std::string_view w, Args a, InputCommand& c) {
         return parseDotted(w, "TYPE.OPERATION", a[0], c.target);
     }},
    {"key", InputKind::Key, "key NAME", {"NAME"}, false, fillKey},
    {"key-down", InputKind::KeyDown, "key-down NAME", {"NAME"}, false, fillKey},
    {"key-up", InputKind::KeyUp, "key-up NAME", {"NAME"}, false, fillKey},
    {"axis", InputKind::Axis, "axis horizontal VALUE", {"AXIS", "VALUE"}, false,
     [](std::string_view w, Args a, InputCommand& c) {
         if (a[0] != "horizontal")
             return std::string(w) + ": unknown axis " + shown(a[0]) + ", expected horizontal";
         c.name = std::string(a[0]);
         // Unlike pad-axis, any finite value is accepted here; no -1 to 1 limit is applied.
         return parseFloat(w, "VALUE", a[1], c.x);
     }},
    {"tilt", InputKind::Tilt, "tilt X Y Z", {"X", "Y", "Z"}, false,
     [](std::string_view w, Args a, InputCommand& c) {
         if (auto e = parsePosition(w, a, c); !e.empty()) return e;
         return parseFloat(w, "Z", a[2], c.z);
     }},
    {"joystick", InputKind::Joystick, "joystick NAME X Y", {"NAME", "X", "Y"}, false,
     [](std::string_view w, Args a, InputCommand& c) {
         // Any word is accepted as a joystick name; the parser has no list to check it against.
         c.name = std::string(a[0]);
         return parsePosition(w, a.subspan(1), c);
     }},
    {"joystick-release", InputKind::JoystickRelease, "joystick-release NAME", {"NAME"}, false,
     [](std::string_view, Args a, InputCommand& c) {
         c.name = std::string(a[0]);
         return std::string();
     }},
    {"pad-connect", InputKind::PadConnect, "pad-connect", {}, false, fillNothing},
    {"pad-disconnect", InputKind::PadDisconnect, "pad-disconnect", {}, false, fillNothing},
    {"pad-button", InputKind::PadButton, "pad-button NAME", {"NAME"}, false, parsePadButton},
    {"pad-button-down", InputKind::PadButtonDown, "pad-button-down NAME", {"NAME"}, false,
     parsePadButton},
    {"pad-button-up", InputKind::PadButtonUp, "pad-button-up NAME", {"NAME"}, false,
     parsePadButton},
    {"pad-axis", InputKind::PadAxis, "pad-axis NAME VALUE", {"NAME", "VALUE"}, false,
     parsePadAxis},
    {"dump", InputKind::Dump, "dump FILE", {"FILE"}, false,
     [](std::string_view, Args a, InputCommand& c) {
         // The file name is a single word: there is no quoting, so it cannot contain spaces, and a
         // # would start a comment.
         c.target = std::string(a[0]);
         return std::string();
     }},
    {"quit", InputKind::Quit, "quit", {}, false, fillNothing},
}};

// Returns a pointer into the constant table, or null for an unknown word, which both uses in
// parseLine test for.
const CommandDesc* findCommand(std::string_view word) {
    for (const CommandDesc& d : kCommands)
        if (d.word == word) return &d;
    return nullptr;
}

// The bound is checked first because touch uses all four slots and has no empty name to stop at.
std::size_t paramCount(const CommandDesc& d) {
    std::size_t n = 0;
    while (n < d.params.size() && !d.params[n].empty()) ++n;
    return n;
}

// Checks the argument count (and the "via" word), then lets the command fill itself in.
std::string parseArguments(const CommandDesc& d, Args args, InputCommand& c) {
    const std::string word(d.word);
    const std::string usage = " (expected \"" + std::string(d.usage) + "\")";
    const std::size_t n = paramCount(d);
    // The number of arguments given is also the index of the first one missing: "touch 0 began"
    // has two, so params[2], X, is reported.
    if (args.size() < n) return word + ": missing " + std::string(d.params[args.size()]) + usage;
    std::array<std::string_view, 4> values{};
    for (std::size_t i = 0; i < n; ++i) values[i] = args[i];
    std::size_t used = n;
    if (d.takesVia && args.size() > n) {
        if (args[n] != "via")
            return word + ": expected \"via\" or the end of the line, got " + shown(args[n]) +
                   usage;
        if (args.size() == n + 1)
            return word + ": missing " + std::string(d.params[0]) + " after via" + usage;
        // The word via is dropped and its value moves up beside the fixed ones. For tap-ref n is
        // 1, so the value goes to slot 1 and used becomes 3.
        values[n] = args[n + 1];
        used = n + 2;
    }
    if (args.size() > used)
        return word + ": unexpected extra argument " + shown(args[used]) + usage;
    c.kind = d.kind;
    // With via, used is n + 2 words but only n + 1 values, which is why the span's length is not
    // simply used.
    return d.fill(d.word, Args(values.data(), used == n ? n : n + 1), c);
}

// Counting \r as space lets files with Windows line endings parse the same way. The returned views
// point into the script text and must not outlive it.
std::vector<std::string_view> splitWords(std::string_view line) {
    constexpr std::string_view kSpace = " \t\r\v\f";
    std::vector<std::string_view> words;
    std::size_t pos = line.find_first_not_of(kSpace);
    while (pos != std::string_view::npos) {
        std::size_t end = line.find_first_of(kSpace, pos);
        if (end == std::string_view::npos) end = line.size();
        words.push_back(line.substr(pos, end - pos));
        pos = line.find_first_not_of(kSpace, end);
    }
    return words;
}

// Parses one line that is not blank; returns the problem, or an empty string.
std::string parseLine(const std::vector<std::string_view>& words, InputCommand& c) {
    const std::string_view first = words[0];
    if (first != "at" && first != "frame") {
        // A known command word in first place, as in "tap 400 240", means the time was forgotten,
        // so it gets a more helpful message than an unknown word.
        if (findCommand(first))
            return "missing \"at SECONDS\" or \"frame N\" before " + shown(first);
        return "unknown command " + shown(first) +
               ", lines start with \"at SECONDS\" or \"frame N\"";
    }
    if (words.size() < 2)
        return std::string(first) + ": missing " + (first == "at" ? "SECONDS" : "N");
    if (first == "at") {
        if (!parseReal(words[1], c.atSeconds) || c.atSeconds < 0)
            return "at: expected seconds, a finite number 0 or more, got " + shown(words[1]);
        c.atSeconds += 0.0;  // turns "-0" into 0
    } else {
        c.byFrame = true;
        if (!parseWhole(words[1], c.atFrame) || c.atFrame < 0)
            return "frame: expected a whole frame number 0 or more, got " + shown(words[1]);
    }
    if (words.size() < 3)
        return "missing command after " + shown(std::string(first) + " " + std::string(words[1]));
    const CommandDesc* d = findCommand(words[2]);
    if (!d) return "unknown command " + shown(words[2]);
    // Skips the prefix, its number and the command word. For "frame 90 quit" the span is empty,
    // which suits a command without arguments.
    return parseArguments(*d, Args(words).subspan(3), c);
}

}  // namespace

// Commands stay in file order; their times are neither sorted nor required to increase.
InputScriptResult parseInputScript(std::string_view text, std::string_view fileName) {
    InputScriptResult result;
    const std::string where = fileName.empty() ? std::string("<input>") : std::string(fileName);
    // Files saved by some editors start with a byte order mark.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    int lineNumber = 0;
    std::size_t start = 0;
    // With <= a text ending in a newline gets one last pass over an empty line, skipped as blank.
    // The loop still ends, because start then becomes size + 1.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Counted before blank and comment lines are skipped, so the number matches what an editor
        // shows.
        ++lineNumber;
        if (std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        std::vector<std::string_view> words = splitWords(line);
        if (words.empty()) continue;
        // A fresh command for each line, so no field carries over from the line before.
        InputCommand command;
        command.line = lineNumber;
        if (std::string problem = parseLine(words, command); !problem.empty()) {
            result.error = where + ":" + std::to_string(lineNumber) + ": " + problem;
            return result;
        }
        result.commands.push_back(std::move(command));
    }
    return result;
}

InputScriptResult loadInputScript(const std::string& path) {
    InputScriptResult result;
    if (path.empty()) {
        result.error = "input script: no file name given";
        return result;
    }
    std::string text, why;
    // Only Ok leaves the switch and reaches the parser. The path is passed on as the name shown in
    // parse errors.
    switch (engine::readLimitedFile(path, kMaxInputScriptBytes, text, why)) {
        case engine::LimitedRead::Missing:
            result.error = path + ": cannot read input script: no such file";
            return result;
        case engine::LimitedRead::Failed:
            result.error = path + ": cannot read input script: " + why;
            return result;
        case engine::LimitedRead::Ok: break;
    }
    return parseInputScript(text, path);
}

const char* inputKindName(InputKind kind) {
    // Returning data() as a C string works because each word views a whole string literal, which
    // ends in a null character; a view of part of a string would not.
    for (const CommandDesc& d : kCommands)
        if (d.kind == kind) return d.word.data();
    return "unknown";
}

// These strings are also the words the touch command matches, so changing one changes what scripts
// must write.
const char* touchPhaseName(TouchPhaseName phase) {
    switch (phase) {
        case TouchPhaseName::Began: return "began";
        case TouchPhaseName::Moved: return "moved";
        case TouchPhaseName::Stationary: return "stationary";
        case TouchPhaseName::Ended: return "ended";
        case TouchPhaseName::Cancelled: return "cancelled";
    }
    return "unknown";
}

}  // namespace swim::app
