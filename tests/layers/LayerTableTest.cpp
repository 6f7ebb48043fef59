// The layers of src/ as src/layers.txt writes them down: every #include line of every source file
// names a folder its own folder may include, and the table itself keeps the "never" rules (also
// through folders that include further folders). The build enforces the same table with include
// roots; this check names each breach in one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A ban between two layers, not folders; checkNevers applies it to each pair of their folders. The
// reason is only carried into the problem text.
struct Never {
    std::string from, to, why;
};

// What parseTable read. The sees map holds direct permissions only, and reach follows them
// further. A folder with an empty set is known but may include no other, which differs from a
// folder without an entry. Excepted pairs have a direction: (render, level) says nothing about
// (level, render).
struct LayerTable {
    std::map<std::string, std::set<std::string>> sees;  // folder -> the other folders it may include
    std::map<std::string, std::vector<std::string>> layers;
    std::vector<Never> nevers;
    std::set<std::pair<std::string, std::string>> excepted;
};

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Reads one statement per line, chosen by its first word. A line it cannot read is added to
// problems and reading goes on, so one run reports them all. The result is usable even when
// problems were found.
LayerTable parseTable(const std::string& text, std::vector<std::string>& problems) {
    LayerTable t;
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        ++n;
        // Without a '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        auto w = words(line);
        if (w.empty()) continue;
        auto where = "layers.txt:" + std::to_string(n) + ": ";
        // The colon must touch the name: "layer Audio: audio" stores the folder audio under
        // "Audio", while "layer Audio : audio" ends up as a line that cannot be read.
        if (w[0] == "layer" && w.size() >= 2 && w[1].back() == ':') {
            t.layers[w[1].substr(0, w[1].size() - 1)] = {w.begin() + 2, w.end()};
        } else if (w[0] == "never" && w.size() >= 3) {
            std::string why;
            // Puts the rest of the line back together with single spaces; a rule without a reason
            // leaves it empty.
            for (size_t i = 3; i < w.size(); ++i) why += (i > 3 ? " " : "") + w[i];
            t.nevers.push_back({w[1], w[2], why});
        } else if (w[0] == "except" && w.size() == 3) {
            t.excepted.insert({w[1], w[2]});
        } else if (w[0].back() == ':') {
            std::string folder = w[0].substr(0, w[0].size() - 1);
            // "core:" alone stores an empty set, so the folder still counts as having a line.
            t.sees[folder] = {w.begin() + 1, w.end()};
        } else {
            problems.push_back(where + "cannot read \"" + line + "\"");
        }
    }
    // Names are checked only after the last line, so a layer may name folders, and a never rule
    // layers, that are written further down.
    for (const auto& [name, folders] : t.layers)
        for (const auto& f : folders)
            if (!t.sees.count(f)) problems.push_back("layer " + name + " names " + f + ", which has no line");
    for (const auto& nv : t.nevers)
        for (const auto& l : {nv.from, nv.to})
            if (!t.layers.count(l)) problems.push_back("never " + nv.from + " " + nv.to + ": no layer " + l);
    return t;
}

// The folders a folder reaches: those it may include, and theirs in turn; an excepted pair
// counts as not reached.
std::set<std::string> reach(const LayerTable& t, const std::string& from) {
    // The start is not put in here, but it can appear in the result when a circle of includes
    // leads back to it.
    std::set<std::string> seen;
    std::vector<std::string> todo{from};
    while (!todo.empty()) {
        std::string f = todo.back();
        todo.pop_back();
        auto it = t.sees.find(f);
        // A folder without a line leads nowhere further; parseTable reports it if a layer names
        // it.
        if (it == t.sees.end()) continue;
        for (const auto& g : it->second) {
            // The first test hides g from the start folder by whatever path it is met. The second
            // cuts the single step from f to g, also for other folders that pass through f. With
            // "except render level", a folder that includes render does not reach level through
            // it.
            if (t.excepted.count({from, g}) || t.excepted.count({f, g})) continue;
            // Only folders seen for the first time are followed, so folders that include each
            // other do not loop forever.
            if (seen.insert(g).second) todo.push_back(g);
        }
    }
    return seen;
}

// Tests the table alone, without source files: a forbidden path is a problem even if no file uses
// it yet. Each offending pair of folders gets its own line.
void checkNevers(const LayerTable& t, std::vector<std::string>& problems) {
    for (const auto& nv : t.nevers) {
        auto from = t.layers.find(nv.from);
        auto to = t.layers.find(nv.to);
        // parseTable has already reported the unknown layer, so the rule is passed over here.
        if (from == t.layers.end() || to == t.layers.end()) continue;
        for (const auto& f : from->second) {
            auto reached = reach(t, f);
            for (const auto& g : to->second)
                if (reached.count(g))
                    problems.push_back("the table lets " + f + " reach " + g + ", but " + nv.from + " never reaches " +
                                       nv.to + " (" + nv.why + ")");
        }
    }
}

// A source file (path relative to src/) and its text.
void checkIncludes(const LayerTable& t, const std::string& file, const std::string& text,
                   std::vector<std::string>& problems) {
    // "level/Flow.cpp" gives "level". A nested folder keeps its full path and needs its own line
    // in the table, as nothing is inherited from the folder above.
    std::string folder = fs::path(file).parent_path().generic_string();
    auto own = t.sees.find(folder);
    if (own == t.sees.end()) {
        problems.push_back("src/" + file + ": its folder " + folder + " has no line in the table");
        return;
    }
    // Matches quoted includes only, with spaces allowed around the '#'; angle brackets are left
    // alone. Being static, the expression is built once for all files.
    static const std::regex includeLine(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        ++n;
        std::smatch m;
        if (!std::regex_search(line, m, includeLine)) continue;
        std::string inc = m[1];
        std::string where = "src/" + file + ":" + std::to_string(n) + ": ";
        // "../" is looked for anywhere, since "core/../audio/Backend.hpp" would otherwise give the
        // folder "core/../audio", which does not match the table's spelling. The line is then
        // done, so it yields one problem and not two.
        if (inc.rfind("./", 0) == 0 || inc.find("../") != std::string::npos) {
            problems.push_back(where + "includes \"" + inc + "\" by a relative path; spell it from src/");
            continue;
        }
        std::string target = fs::path(inc).parent_path().generic_string();
        // A bare name such as "Near.hpp" is taken as a sibling, and a folder may include itself
        // without the table saying so.
        if (target.empty() || target == folder) continue;
        // Only direct permission counts here: a folder that may include level does not thereby get
        // what level may include.
        if (!own->second.count(target))
            problems.push_back(where + "includes \"" + inc + "\", but " + folder + " may not include " + target);
    }
}

std::string join(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

// A file that cannot be opened gives an empty text and no error, so callers must notice that
// themselves.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(LayerTable, EveryIncludeUnderSrcKeepsTheTableAndTheTableKeepsItsRules) {
    fs::path src = fs::path(SWIM_SOURCE_DIR) / "src";
    std::vector<std::string> problems;
    LayerTable table = parseTable(readFile(src / "layers.txt"), problems);
    // An absent or empty table stops the test here, before every source file is reported as having
    // no line.
    ASSERT_FALSE(table.sees.empty());
    checkNevers(table, problems);
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        auto ext = e.path().extension();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".hpp")) continue;
        ++files;
        // generic_string uses forward slashes on every platform, as the folder names in the table
        // do.
        checkIncludes(table, fs::relative(e.path(), src).generic_string(), readFile(e.path()), problems);
    }
    // Guards against a walk that finds next to nothing and so passes without checking.
    EXPECT_GT(files, 100);
    for (const auto& [folder, seen] : table.sees)
        if (!fs::is_directory(src / folder)) problems.push_back("the table names " + folder + ", which is no folder");
    EXPECT_TRUE(problems.empty()) << join(problems);
}

// The check itself finds each kind of breach, and lets the allowed ones be.
TEST(LayerTable, TheCheckNamesEachKindOfBreach) {
    const std::string table = R"(
core:
audio:     core
level:     core
missions:  core level
render:    core
layer Runtime: core
layer Audio:   audio
layer Level:   level
layer Missions: missions
layer Render:  render
never Runtime Audio   the core knows no sound
never Render Level    drawing knows no level
)";
    // Each row adds extraTable to the common table and checks one made-up file. The expected
    // problems stand in the order they arise: reading the table, never rules, then includes.
    struct Row {
        const char* what;
        std::string extraTable;
        std::string file, text;
        std::vector<std::string> expected;  // the start of each problem line
    };
    const std::vector<Row> rows = {
        {"an allowed include and a sibling", "", "missions/Race.cpp",
         "#include \"missions/Race.hpp\"\n#include \"level/Flow.hpp\"\n#include \"Near.hpp\"\n#include <vector>\n", {}},
        {"a folder below may not include one above", "", "level/Flow.cpp",
         "#include \"core/Runtime.hpp\"\n  #  include \"missions/Race.hpp\"\n",
         {"src/level/Flow.cpp:2: includes \"missions/Race.hpp\", but level may not include missions"}},
        {"the core reaches sound", "", "core/Dump.cpp", "#include \"audio/Backend.hpp\"\n",
         {"src/core/Dump.cpp:1: includes \"audio/Backend.hpp\", but core may not include audio"}},
        {"a relative path", "", "level/Flow.cpp", "#include \"../missions/Race.hpp\"\n",
         {"src/level/Flow.cpp:1: includes \"../missions/Race.hpp\" by a relative path"}},
        {"a folder the table lacks", "", "shell/Menu.cpp", "#include \"core/Runtime.hpp\"\n",
         {"src/shell/Menu.cpp: its folder shell has no line in the table"}},
        {"a table line breaking a never rule", "core: audio\n", "core/Dump.cpp", "",
         {"the table lets core reach audio, but Runtime never reaches Audio (the core knows no sound)"}},
        {"a never rule broken through a folder in between", "core: missions\nmissions: audio\n", "core/Dump.cpp", "",
         {"the table lets core reach audio, but Runtime never reaches Audio"}},
        {"an excepted pair", "render: core level\nexcept render level\n", "render/Draw.cpp",
         "#include \"level/Flow.hpp\"\n", {}},
        {"the same pair without its exception", "render: core level\n", "render/Draw.cpp",
         "#include \"level/Flow.hpp\"\n", {"the table lets render reach level, but Render never reaches Level"}},
    };
    for (const auto& r : rows) {
        std::vector<std::string> problems;
        // Later lines for the same folder replace earlier ones.
        LayerTable t = parseTable(table + r.extraTable, problems);
        checkNevers(t, problems);
        checkIncludes(t, r.file, r.text, problems);
        // Must stop on a wrong count, because the loop below indexes expected by the position in
        // problems.
        ASSERT_EQ(problems.size(), r.expected.size()) << r.what << "\n" << join(problems);
        for (size_t i = 0; i < problems.size(); ++i)
            EXPECT_EQ(problems[i].rfind(r.expected[i], 0), 0u) << r.what << "\n" << problems[i];
    }
}

}  // namespace
