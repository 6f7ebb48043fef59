/*
 * Turns the runner's argument words into a RunnerOptions through one table. Each entry of the
 * table pairs an option's name with a small handler that checks the value and stores it. The parse
 * loop finds the entry, settles where the value comes from, calls the handler and puts the
 * option's name before whatever problem comes back. Names for platforms, looks and ad modes come
 * from the three functions at the end, which the handlers also match against, so printing and
 * parsing share one spelling. Nothing here opens a file or prints.
 */
#include "app/RunnerOptions.hpp"
#include "app/TextTokens.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <system_error>

namespace swim::app {
namespace {

using text::parseReal;
using text::parseWhole;
using text::shown;

// The error texts and usageText() spell this limit out as 1000, so they have to change along with
// it.
constexpr int kMaxScene = 1000;
// Written out as 16384 in the --screen texts and in usageText(), which need the same change.
constexpr int kMaxScreenSide = 16384;

// Each handler returns the problem with the value, or an empty string when it was accepted.
using Apply = std::string (*)(std::string_view value, RunnerOptions& options);

// One row of the option table. The handler is a plain function pointer, so the lambdas given for
// it cannot capture anything; all they know comes in through their two parameters.
struct OptionDesc {
    std::string_view name;
    bool takesValue;
    std::string_view expected;  // what a good value looks like, for "missing value" errors
    Apply apply;
};

// Builds the part after the option's name: "--ads maybe" ends up as --ads: expected fill, fail or
// none, got "maybe".
std::string expectedGot(std::string_view expected, std::string_view value) {
    return "expected " + std::string(expected) + ", got " + shown(value);
}

// Refuses only an empty name, as from "--log=", because an empty field already means that the
// option was not given. Whether the file exists or can be opened is not looked at.
std::string setFile(std::string_view value, std::string& field) {
    if (value.empty()) return "expected a file name, got an empty value";
    field = std::string(value);
    return {};
}

// On false, out may already hold a number that is out of range, such as 20000, so callers pass a
// local and copy it only after success.
bool parseSide(std::string_view s, int& out) {
    return parseWhole(s, out) && out >= 1 && out <= kMaxScreenSide;
}

// The size is part of the type: a new entry needs the 17 raised, and a size larger than the list
// would leave blank entries with a null handler. Order does not matter for lookup, since names are
// compared whole, but an entry's position is also its slot in the parser's "seen" array.
const std::array<OptionDesc, 17> kOptions{{
    {"--help", false, "", [](std::string_view, RunnerOptions& o) {
         o.help = true;
         return std::string();
     }},
    {"--version", false, "", [](std::string_view, RunnerOptions& o) {
         o.version = true;
         return std::string();
     }},
    {"--print-dump", true, "a state dump file", [](std::string_view v, RunnerOptions& o) {
         return setFile(v, o.printDump);
     }},
    {"--headless", false, "", [](std::string_view, RunnerOptions& o) {
         o.headless = true;
         return std::string();
     }},
    {"--scene", true, "a whole number from 0 to 1000",
     [](std::string_view v, RunnerOptions& o) {
         int scene = 0;
         // "-1" does reach this test, because the parser takes a following word with a single dash
         // as a value; the range check then turns it down.
         if (!parseWhole(v, scene) || scene < 0 || scene > kMaxScene)
             return expectedGot("a whole number from 0 to 1000", v);
         o.scene = scene;
         return std::string();
     }},
    {"--frames", true, "a whole number of frames, 0 or more",
     [](std::string_view v, RunnerOptions& o) {
         long frames = 0;
         if (!parseWhole(v, frames) || frames < 0)
             return expectedGot("a whole number of frames, 0 or more", v);
         o.frames = frames;
         return std::string();
     }},
    {"--dt", true, "a number of seconds greater than 0",
     [](std::string_view v, RunnerOptions& o) {
         double dt = 0;
         // Written as !(dt > 0) so that a value which compares false with everything would be
         // refused as well.
         if (!parseReal(v, dt) || !(dt > 0))
             return expectedGot("a number of seconds greater than 0", v);
         // A frame longer than a second is never what a recording wants and breaks physics steps.
         if (dt > 1) return expectedGot("a number of seconds greater than 0 and at most 1", v);
         o.dt = dt;
         // Kept apart from dt because giving the default 1/60 explicitly still has to switch
         // window mode to fixed steps.
         o.fixedDt = true;
         return std::string();
     }},
    {"--input", true, "an input script file", [](std::string_view v, RunnerOptions& o) {
         return setFile(v, o.input);
     }},
    {"--store", true, "a settings file", [](std::string_view v, RunnerOptions& o) {
         return setFile(v, o.store);
     }},
    {"--platform", true, "android, iphone, desktop or editor",
     [](std::string_view v, RunnerOptions& o) {
         constexpr std::array<Platform, 4> all{Platform::Android, Platform::IPhone,
                                               Platform::Desktop, Platform::Editor};
         for (Platform p : all) {
             // The match is exact and case-sensitive: "iphone" is accepted, "iPhone" is not.
             if (v == platformName(p)) {
                 o.platform = p;
                 return std::string();
             }
         }
         return expectedGot("android, iphone, desktop or editor", v);
     }},
    {"--screen", true, "WIDTHxHEIGHT, each from 1 to 16384",
     [](std::string_view v, RunnerOptions& o) {
         // Splits at the first x, so "800x480" gives "800" and "480", while "800x480x2" leaves
         // "480x2" as the height, which is not a whole number and is refused.
         std::size_t cross = v.find_first_of("xX");
         int w = 0, h = 0;
         if (cross == std::string_view::npos || !parseSide(v.substr(0, cross), w) ||
             !parseSide(v.substr(cross + 1), h))
             return expectedGot("WIDTHxHEIGHT, each from 1 to 16384", v);
         // Both sides have passed by now, so a bad height never leaves a new width behind.
         o.screenWidth = w;
         o.screenHeight = h;
         return std::string();
     }},
    {"--log", true, "a log file", [](std::string_view v, RunnerOptions& o) {
         return setFile(v, o.log);
     }},
    {"--dump", true, "a dump file", [](std::string_view v, RunnerOptions& o) {
         return setFile(v, o.dump);
     }},
    {"--screenshot", true, "a picture file", [](std::string_view v, RunnerOptions& o) {
         return setFile(v, o.screenshot);
     }},
    {"--look", true, "auto, full or light", [](std::string_view v, RunnerOptions& o) {
         for (LookChoice l : {LookChoice::Auto, LookChoice::Full, LookChoice::Light}) {
             if (v == lookName(l)) {
                 o.look = l;
                 return std::string();
             }
         }
         return expectedGot("auto, full or light", v);
     }},
    {"--ads", true, "fill, fail or none", [](std::string_view v, RunnerOptions& o) {
         constexpr std::array<AdsMode, 3> all{AdsMode::Fill, AdsMode::Fail, AdsMode::None};
         for (AdsMode m : all) {
             if (v == adsModeName(m)) {
                 o.ads = m;
                 return std::string();
             }
         }
         return expectedGot("fill, fail or none", v);
     }},
    {"--manifest", true, "a build manifest file", [](std::string_view v, RunnerOptions& o) {
         return setFile(v, o.manifest);
     }},
}};

// Returns a pointer into kOptions, from which the parser works out the entry's index. Names must
// match in full; there are no abbreviations. "-h" becomes "--help" first, so the two count as the
// same option and giving both is a repeat.
const OptionDesc* findOption(std::string_view name) {
    if (name == "-h") name = "--help";
    for (const OptionDesc& d : kOptions)
        if (d.name == name) return &d;
    return nullptr;
}

// Option names are shown unquoted but still escaped, so a stray newline cannot split the message.
std::string shownName(std::string_view name) {
    // The result of shown() has a quote at each end, so it is at least two characters long and
    // cutting one off each side cannot underflow.
    std::string q = shown(name);
    return q.substr(1, q.size() - 2);
}

}  // namespace

// Walks the words once, left to right. After an error, result.options still holds what the earlier
// options set, so callers should test ok() before using it.
OptionsResult parseRunnerOptions(const std::vector<std::string>& args) {
    OptionsResult result;
    std::array<bool, kOptions.size()> seen{};
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // The length test comes first, so an empty word is refused without reading its first
        // character; a lone "-" is refused too.
        if (arg.size() < 2 || arg[0] != '-') {
            result.error = shown(arg) + ": unexpected argument, options start with --";
            return result;
        }
        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        // Cuts at the first "=" only, so "--input=a=b" has the value "a=b". Words with a single
        // dash are not cut, which makes "-h=1" an unknown option.
        if (std::size_t eq = arg.find('='); eq != std::string_view::npos && arg.starts_with("--")) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        const OptionDesc* desc = findOption(name);
        if (!desc) {
            result.error = shownName(name) + ": unknown option (see --help)";
            return result;
        }
        const std::string label(desc->name);
        // The entry's distance from the start of the table, always below the size of "seen".
        std::size_t index = static_cast<std::size_t>(desc - kOptions.data());
        if (seen[index]) {
            result.error = label + ": given more than once";
            return result;
        }
        seen[index] = true;

        std::string_view value;
        if (!desc->takesValue) {
            // Even an empty inline value counts: "--headless=" is refused.
            if (inlineValue) {
                result.error = label + ": takes no value, got " + shown(*inlineValue);
                return result;
            }
        } else if (inlineValue) {
            // May be empty, as in "--scene="; the handler then reports it as a bad value, not as a
            // missing one.
            value = *inlineValue;
        } else if (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
            // A following "--x" is another option, not this one's value; "--opt=--x" still works.
            value = args[++i];
        } else {
            // Reached at the end of the words or before another option: "--scene --headless"
            // complains about --scene instead of swallowing --headless.
            result.error = label + ": missing value, expected " + std::string(desc->expected);
            return result;
        }
        // Flags come here with an empty value, which their handlers ignore.
        if (std::string problem = desc->apply(value, result.options); !problem.empty()) {
            result.error = label + ": " + problem;
            return result;
        }
    }
    // Options are not checked against each other, so --help together with --scene 3 succeeds with
    // both set.
    return result;
}

// The defaults and limits in this text are typed by hand. They have to be kept in step with the
// initial values in RunnerOptions, the limits above and the option table.
std::string usageText() {
    return "usage: swimrace [--headless] [--scene N] [--frames N] [--dt S] [--input FILE]\n"
           "                [--store FILE] [--platform android|iphone|desktop|editor]\n"
           "                [--screen WxH] [--log FILE] [--dump FILE] [--screenshot FILE]\n"
           "                [--ads fill|fail|none] [--look auto|full|light] [--manifest FILE]\n"
           "       swimrace --version | --print-dump FILE | --help\n"
           "\n"
           "  --headless          run without a window, stepping fixed frames\n"
           "  --scene N           scene to start, 0 to 1000 (default 0)\n"
           "  --frames N          stop after N frames (default: run until quit)\n"
           "  --dt S              seconds per frame, above 0 and at most 1 (default 1/60); in a\n"
           "                      window every frame lasts S too (default: the real time)\n"
           "  --input FILE        replay the input script FILE\n"
           "  --store FILE        settings file (default: the user's data folder)\n"
           "  --platform NAME     android, iphone, desktop or editor (default desktop)\n"
           "  --screen WxH        screen size in pixels, 1 to 16384 each (default 800x480)\n"
           "  --log FILE          write the log to FILE (default: standard output)\n"
           "  --dump FILE         write a dump of the scene to FILE at exit\n"
           "  --screenshot FILE   save a picture of the last frame to FILE\n"
           "  --ads MODE          ads fill, fail or none (default fill)\n"
           "  --look LOOK         full: light, waves and soft shadows worked out per pixel; light:\n"
           "                      per corner, for screens drawn without a GPU; auto (default):\n"
           "                      light where the window is drawn in software, else full\n"
           "  --manifest FILE     build manifest (default: the one shipped with the game)\n"
           "  --version           print the game's version and its libraries' versions\n"
           "  --print-dump FILE   print the state dump FILE as one 'key<TAB>value' line per value\n"
           "  -h, --help          show this text\n"
           "\n"
           "Values may also be written --option=value. Each option may be given once.\n";
}

// The --platform handler compares the user's word with these strings, so changing one changes what
// the command line accepts.
const char* platformName(Platform platform) {
    switch (platform) {
        case Platform::Desktop: return "desktop";
        case Platform::Editor: return "editor";
        case Platform::Android: return "android";
        case Platform::IPhone: return "iphone";
    }
    // Reached only by a value outside the enumerators. With no default case in the switch,
    // compilers can warn when a new platform is left out.
    return "unknown";
}

// A new look needs its name here and a place in the list that the --look handler tries.
const char* lookName(LookChoice look) {
    switch (look) {
        case LookChoice::Auto: return "auto";
        case LookChoice::Full: return "full";
        case LookChoice::Light: return "light";
    }
    return "unknown";
}

// Works as the other two do: --ads accepts a word only if it equals one of these names.
const char* adsModeName(AdsMode mode) {
    switch (mode) {
        case AdsMode::Fill: return "fill";
        case AdsMode::Fail: return "fail";
        case AdsMode::None: return "none";
    }
    return "unknown";
}

}  // namespace swim::app
