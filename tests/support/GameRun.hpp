#pragma once
// Runs of the real program, headless, each in a folder of its own: its settings file, log and
// state dumps land there, and the checks read them. Shared by the scenario tests.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Manifest.hpp"
#include "engine/core/SettingsStore.hpp"

#ifndef SWIM_BINARY
#error "SWIM_BINARY must name the built swimrace program"
#endif

namespace swim::test_support {

namespace fs = std::filesystem;
using nlohmann::json;

inline std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

inline std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& l : v) s += l + "\n";
    return s;
}

// One finished run of the program.
struct Outcome {
    int status = -1;  // exit status; 128 + N when killed by signal N
    fs::path dir;     // the run's working folder: log, dumps, captured output
    std::string out, err;
    std::vector<std::string> log;

    // The log lines equal to `line`.
    long count(const std::string& line) const { return std::count(log.begin(), log.end(), line); }
    bool logged(const std::string& line) const { return count(line) > 0; }
    // Index of the first log line equal to `line` at or after `from`, or -1.
    long indexOf(const std::string& line, long from = 0) const {
        for (size_t i = static_cast<size_t>(std::max(from, 0L)); i < log.size(); ++i)
            if (log[i] == line) return static_cast<long>(i);
        return -1;
    }
    long countStartingWith(const std::string& prefix) const {
        return std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }
    // A dump written by the run (the final one is "final.json"); null when missing or bad.
    json dump(const std::string& name) const {
        fs::path p = dir / name;
        if (!fs::exists(p)) {
            ADD_FAILURE() << "the run wrote no dump " << p << "\nlog:\n" << joined(log) << "stderr:\n" << err;
            return json();
        }
        try {
            return json::parse(readFile(p));
        } catch (const json::exception& e) {
            ADD_FAILURE() << p << " is not JSON: " << e.what();
            return json();
        }
    }
    json final() const { return dump("final.json"); }
    std::string describe() const {
        return "exit status " + std::to_string(status) + "\nlog:\n" + joined(log) + "stderr:\n" + err;
    }
};

// ---- reading dumps ----

inline const json& objectAt(const json& dump, const std::string& path) {
    static const json none;
    if (dump.is_object() && dump.contains("objects"))
        for (const json& o : dump["objects"])
            if (o.value("path", "") == path) return o;
    ADD_FAILURE() << "the dump has no object \"" << path << "\"";
    return none;
}

// Whether the object takes part in the scene (it and all its parents are shown).
inline bool shown(const json& dump, const std::string& path) {
    const json& o = objectAt(dump, path);
    return o.is_object() && o.value("active_in_tree", false);
}

// The level's dialogs on screen in a dump, in a fixed order: success, failed, time's up, game
// over, paused.
inline std::vector<std::string> openDialogs(const json& dump) {
    std::vector<std::string> open;
    for (const char* d : {"UI/Success", "UI/Failed", "UI/TimesUp", "UI/GameOver", "UI/Paused"})
        if (shown(dump, d)) open.push_back(d);
    return open;
}

inline std::string textOf(const json& dump, const std::string& path) {
    const json& o = objectAt(dump, path);
    return o.is_object() ? o.value("text", std::string("<no text>")) : std::string("<no object>");
}

inline json fieldOf(const json& dump, const std::string& path, const std::string& type, const std::string& field) {
    const json& o = objectAt(dump, path);
    if (o.is_object())
        for (const json& c : o["components"])
            if (c.value("type", "") == type && c["fields"].contains(field)) return c["fields"][field];
    ADD_FAILURE() << "\"" << path << "\" has no " << type << "." << field;
    return json();
}

inline json staticOf(const json& dump, const std::string& name) {
    if (dump.is_object() && dump["statics"].contains(name)) return dump["statics"][name];
    ADD_FAILURE() << "the dump has no static " << name;
    return json();
}

inline bool staticFlag(const json& dump, const std::string& name) {
    json v = staticOf(dump, name);
    return v.is_boolean() && v.get<bool>();
}

inline double timeScale(const json& dump) {
    return dump.is_object() ? dump.value("time_scale", -1.0) : -1.0;
}
inline int sceneOf(const json& dump) {
    return dump.is_object() ? dump.value("scene", -1) : -1;
}
inline std::optional<int> stored(const json& dump, const std::string& key) {
    if (dump.is_object() && dump["store"].contains(key)) return dump["store"][key].get<int>();
    return std::nullopt;
}

// Whether the dump shows a component of that type on the object enabled (a failure when it has none).
inline bool enabledIn(const json& dump, const std::string& path, const std::string& type) {
    const json& o = objectAt(dump, path);
    if (o.is_object())
        for (const json& c : o["components"])
            if (c.value("type", "") == type) return c.value("enabled", false);
    ADD_FAILURE() << path << " has no " << type;
    return false;
}

// The life icons of the driving levels still shown.
inline int livesShown(const json& dump) {
    int n = 0;
    for (int i = 0; i < 3; ++i) n += shown(dump, "Lives/Life" + std::to_string(i)) ? 1 : 0;
    return n;
}

// Exactly that result dialog open over its background, the level paused and time stopped.
inline void expectDialog(const json& dump, const std::string& panel) {
    for (const char* p : {"UI/Success", "UI/Failed", "UI/TimesUp"}) EXPECT_EQ(shown(dump, p), panel == p) << p;
    EXPECT_TRUE(shown(dump, "UI/Background"));
    EXPECT_TRUE(staticFlag(dump, "TimeController.isGamePaused"));
    EXPECT_EQ(timeScale(dump), 0.0);
}

#ifdef SWIM_SOURCE_DIR
// A shipped input script of a scene: assets/levels/<scene file stem>_KIND.input, the scene file as
// the shipped build manifest names it.
inline std::string script(int scene, const std::string& kind) {
    static const engine::Manifest shipped = [] {
        std::string error;
        auto m = engine::Manifest::load((fs::path(SWIM_SOURCE_DIR) / "assets/build.json").string(), error);
        if (!m) ADD_FAILURE() << error;
        return m.value_or(engine::Manifest{});
    }();
    std::string path = shipped.inputScript(scene, kind);
    if (path.empty()) ADD_FAILURE() << "the shipped build has no scene " << scene;
    return path;
}
#endif

// ---- running the program ----

class Scenario : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> serial{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        dir_ = fs::temp_directory_path() /
               ("swim-scenario-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + "-" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        store_ = dir_ / "settings.txt";
    }
    void TearDown() override {
        // A failed test leaves its folder behind to look at.
        if (!HasFailure()) fs::remove_all(dir_);
    }

    // Writes a file into the test's folder and returns its path.
    fs::path write(const std::string& name, const std::string& text) {
        fs::path p = dir_ / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

    // Seeds the settings file the runs of this test share.
    void seedStore(const std::map<std::string, int>& values) {
        swim::engine::SettingsStore s(store_.string(), [](const std::string& l) { ADD_FAILURE() << l; });
        for (const auto& [k, v] : values) s.setInt(k, v);
        ASSERT_TRUE(s.flush());
    }

    // The program with just these arguments, in a new working folder of its own.
    Outcome runBare(const std::vector<std::string>& args) {
        Outcome r;
        r.dir = dir_ / ("run" + std::to_string(++runs_));
        fs::create_directories(r.dir);
        std::vector<std::string> all = {SWIM_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        r.status = spawn(all, r.dir);
        r.out = readFile(r.dir / "stdout.txt");
        r.err = readFile(r.dir / "stderr.txt");
        r.log = lines(readFile(r.dir / "log.txt"));
        return r;
    }

    // Headless, with the test's settings file, a log and a final dump in the run's folder, where
    // the dumps named in scripts land too. `args` come last.
    Outcome run(const std::vector<std::string>& args) {
        const fs::path next = dir_ / ("run" + std::to_string(runs_ + 1));
        std::vector<std::string> all = {"--headless",
                                        "--store",
                                        store_.string(),
                                        "--log",
                                        (next / "log.txt").string(),
                                        "--dump",
                                        (next / "final.json").string()};
        all.insert(all.end(), args.begin(), args.end());
        return runBare(all);
    }

    fs::path dir_, store_;

private:
    static int spawn(const std::vector<std::string>& args, const fs::path& cwd) {
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const std::string outPath = (cwd / "stdout.txt").string(), errPath = (cwd / "stderr.txt").string();
        const std::string dir = cwd.string();
        pid_t pid = ::fork();
        if (pid < 0) {
            ADD_FAILURE() << "fork: " << std::strerror(errno);
            return -1;
        }
        if (pid == 0) {
            // Only async-signal-safe calls between fork and exec.
            int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0 || err < 0 || ::chdir(dir.c_str()) != 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) _exit(126);
            ::execv(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0) {
            if (errno != EINTR) {
                ADD_FAILURE() << "waitpid: " << std::strerror(errno);
                return -1;
            }
        }
        if (WIFEXITED(status)) return WEXITSTATUS(status);
        if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
        return -1;
    }

    int runs_ = 0;
};


}  // namespace swim::test_support
