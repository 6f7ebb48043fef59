// The virtual joystick stand-in: what a finger, the mouse, the keys and the input script's
// joystick commands make the joysticks raise, the move handler table, and the character
// control that drives a character controller from a joystick.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameSetup.hpp"
#include "app/HeadlessRunner.hpp"
#include "app/InputScript.hpp"
#include "engine/core/Runtime.hpp"
#include "platform/Describe.hpp"
#include "platform/Input.hpp"
#include "platform/SceneObject.hpp"
#include "platform/packages/Joystick.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using swim::Vec2;
using swim::engine::RawTouch;
using swim::input::Key;
using swim::input::TouchPhase;
using swim::joystick::VirtualJoystick;

// On the 800 x 480 screen (canvas scale 1): "Left" covers x 0..200, y 0..200, centre (100, 100)
// and takes the keys; "Right" covers x 600..800, y 0..200, centre (700, 100), and does not.
json joystickUi() {
    json left = {{"name", "Stick"},
                 {"components",
                  json::array({json{{"type", "VirtualJoystick"}, {"joystickName", "Left"}, {"anchor", {0, 0}},
                                    {"offset", {100, 100}}, {"size", {200, 200}}}})}};
    json right = {{"name", "Stick2"},
                  {"components",
                   json::array({json{{"type", "VirtualJoystick"}, {"joystickName", "Right"}, {"keyboard", false},
                                     {"anchor", {1, 0}}, {"offset", {-100, 100}}, {"size", {200, 200}}}})}};
    return {{"name", "UI"}, {"components", json::array({json{{"type", "Canvas"}}})}, {"children", json::array({left, right})}};
}

std::string uiScene(json more = json::array()) {
    json objects = json::array({joystickUi()});
    for (auto& o : more) objects.push_back(o);
    return json{{"objects", objects}}.dump();
}

// A game started the way the program starts one (so the input script's joystick commands are
// wired), from scene files in a folder of its own.
class JoyGame {
public:
    explicit JoyGame(std::vector<std::string> scenes, swim::app::Platform platform = swim::app::Platform::Desktop) {
        static std::atomic<int> serial{0};
        folder_ = fs::path(::testing::TempDir()) /
                  ("swim_joystick_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        json manifest = {{"scenes", json::array()}, {"settings", json::object()}};
        for (size_t i = 0; i < scenes.size(); ++i) {
            std::string file = "scene_" + std::to_string(i) + ".json";
            std::ofstream(folder_ / file) << scenes[i];
            manifest["scenes"].push_back({{"index", i}, {"file", file}});
        }
        std::ofstream(folder_ / "build.json") << manifest.dump();
        swim::app::RunnerOptions options;
        options.manifest = (folder_ / "build.json").string();
        options.store = (folder_ / "settings.txt").string();
        options.platform = platform;
        std::string error;
        rt_ = swim::app::startGame(options, [this](const std::string& l) { log_.push_back(l); }, error);
        if (!rt_) ADD_FAILURE() << error << "\n" << logText();
    }
    ~JoyGame() {
        rt_.reset();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    bool ok() const { return rt_ != nullptr; }
    swim::engine::Runtime& rt() { return *rt_; }
    swim::engine::RawInput& raw() { return rt_->input().raw; }
    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) rt_->frame(dt);
    }
    swim::SceneObject* find(const std::string& path) { return rt_->scene()->find(path); }
    VirtualJoystick& stick(const std::string& path) { return find(path)->require<VirtualJoystick>(); }
    std::string logText() const {
        std::string s;
        for (const auto& l : log_) s += l + "\n";
        return s;
    }
    int countLog(const std::string& text) const {
        int n = 0;
        for (const auto& l : log_) n += l.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

private:
    fs::path folder_;
    std::vector<std::string> log_;
    std::unique_ptr<swim::engine::Runtime> rt_;
};

std::string fmt(float v) {
    char b[16];
    std::snprintf(b, sizeof b, "%.2f", v == 0 ? 0.0f : v);  // no "-0.00"
    return b;
}

// Writes down every move and move-end event while it lives.
class Recorder {
public:
    Recorder() {
        moveId_ = swim::joystick::subscribeMove([this](const swim::joystick::MoveEvent& e) {
            add("move " + e.name + " " + fmt(e.axis.x) + " " + fmt(e.axis.y));
        });
        endId_ = swim::joystick::subscribeMoveEnd([this](const std::string& name) { add("end " + name); });
    }
    ~Recorder() {
        swim::joystick::unsubscribe(moveId_);
        swim::joystick::unsubscribe(endId_);
    }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    // What came since the last take, "; " between events.
    std::string take() {
        std::string s = events_;
        events_.clear();
        return s;
    }

private:
    void add(const std::string& e) { events_ += (events_.empty() ? "" : "; ") + e; }
    std::string events_;
    int moveId_ = 0, endId_ = 0;
};

// One frame of input and the events it should raise.
struct Step {
    std::vector<RawTouch> touches;  // touch reports for the frame
    std::optional<Vec2> pointer;    // where the mouse is
    int button = -1;                // -1 unchanged, 1 goes down / held, 0 goes up
    std::string expect;
};

void play(JoyGame& game, Recorder& rec, const std::string& name, const std::vector<Step>& steps) {
    rec.take();
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        auto& raw = game.raw();
        for (const auto& t : s.touches) raw.touchEvents.push_back(t);
        if (s.pointer) raw.pointer = *s.pointer;
        if (s.button >= 0) raw.buttonsHeld[0] = s.button == 1;
        game.frames(1);
        EXPECT_EQ(rec.take(), s.expect) << name << ", frame " << i + 1;
    }
}

TEST(Joystick, AFingerThatBeganInsideDrivesItUntilItEnds) {
    struct Row {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<Row> rows = {
        {"drag and lift",
         {{{{3, {150, 100}, TouchPhase::Began}}, {}, -1, "move Left 0.50 0.00"},
          {{{3, {100, 50}, TouchPhase::Moved}}, {}, -1, "move Left 0.00 -0.50"},
          {{}, {}, -1, "move Left 0.00 -0.50"},  // held still: stationary, still pushed
          {{{3, {400, 100}, TouchPhase::Moved}}, {}, -1, "move Left 1.00 0.00"},  // outside: kept, clamped
          {{{3, {200, 200}, TouchPhase::Moved}}, {}, -1, "move Left 0.71 0.71"},  // corner: on the circle
          {{{3, {200, 200}, TouchPhase::Ended}}, {}, -1, "end Left"},
          {{}, {}, -1, ""}}},
        {"held at the centre, then cancelled",
         {{{{5, {100, 100}, TouchPhase::Began}}, {}, -1, "move Left 0.00 0.00"},
          {{{5, {100, 100}, TouchPhase::Cancelled}}, {}, -1, "end Left"},
          {{}, {}, -1, ""}}},
        {"began outside, slides in",
         {{{{1, {300, 300}, TouchPhase::Began}}, {}, -1, ""},
          {{{1, {100, 100}, TouchPhase::Moved}}, {}, -1, ""},
          {{{1, {100, 100}, TouchPhase::Ended}}, {}, -1, ""}}},
        {"one finger on each stick",
         {{{{1, {50, 100}, TouchPhase::Began}, {2, {700, 150}, TouchPhase::Began}}, {}, -1,
           "move Left -0.50 0.00; move Right 0.00 0.50"},
          {{{1, {50, 100}, TouchPhase::Ended}}, {}, -1, "end Left; move Right 0.00 0.50"},
          {{{2, {800, 100}, TouchPhase::Moved}}, {}, -1, "move Right 1.00 0.00"},
          {{{2, {800, 100}, TouchPhase::Ended}}, {}, -1, "end Right"}}},
        {"a second finger does not take it over",
         {{{{1, {150, 100}, TouchPhase::Began}}, {}, -1, "move Left 0.50 0.00"},
          {{{2, {50, 100}, TouchPhase::Began}}, {}, -1, "move Left 0.50 0.00"},
          {{{1, {150, 100}, TouchPhase::Ended}}, {}, -1, "end Left"},
          {{{2, {60, 100}, TouchPhase::Moved}}, {}, -1, ""},
          {{{2, {60, 100}, TouchPhase::Ended}}, {}, -1, ""}}},
    };
    for (const auto& r : rows) {
        JoyGame game({uiScene()});
        ASSERT_TRUE(game.ok());
        Recorder rec;
        game.frames(1);
        play(game, rec, r.name, r.steps);
        EXPECT_EQ(game.countLog("[error]"), 0) << game.logText();
    }
}

TEST(Joystick, TheMousePointerDrivesIt) {
    struct Row {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<Row> rows = {
        {"press, drag, let go",
         {{{}, Vec2{150, 150}, 1, "move Left 0.50 0.50"},
          {{}, Vec2{100, 100}, -1, "move Left 0.00 0.00"},
          {{}, Vec2{100, 400}, -1, "move Left 0.00 1.00"},
          {{}, {}, 0, "end Left"},
          {{}, Vec2{150, 150}, -1, ""}}},  // moving without the button does nothing
        {"pressed outside, dragged in",
         {{{}, Vec2{400, 400}, 1, ""}, {{}, Vec2{100, 100}, -1, ""}, {{}, {}, 0, ""}}},
        {"the pointer and touch 0 together (a tap in the runner) count once",
         {{{{0, {150, 100}, TouchPhase::Began}}, Vec2{150, 100}, 1, "move Left 0.50 0.00"},
          {{{0, {50, 100}, TouchPhase::Moved}}, Vec2{50, 100}, -1, "move Left -0.50 0.00"},
          {{{0, {50, 100}, TouchPhase::Ended}}, {}, 0, "end Left"},
          {{}, {}, -1, ""}}},
    };
    for (const auto& r : rows) {
        JoyGame game({uiScene()});
        ASSERT_TRUE(game.ok());
        Recorder rec;
        game.frames(1);
        play(game, rec, r.name, r.steps);
    }
}

TEST(Joystick, KeysPushItOnADesktopOnly) {
    struct Row {
        std::vector<Key> keys;
        std::string axis;  // "" when the keys cancel out
    };
    const std::vector<Row> rows = {
        {{Key::Right}, "1.00 0.00"},          {{Key::D}, "1.00 0.00"},
        {{Key::Left}, "-1.00 0.00"},          {{Key::A}, "-1.00 0.00"},
        {{Key::Up}, "0.00 1.00"},             {{Key::W}, "0.00 1.00"},
        {{Key::Down}, "0.00 -1.00"},          {{Key::S}, "0.00 -1.00"},
        {{Key::Right, Key::Up}, "0.71 0.71"}, {{Key::A, Key::S}, "-0.71 -0.71"},
        {{Key::Right, Key::D}, "1.00 0.00"},  {{Key::Left, Key::Right}, ""},
        {{Key::Left, Key::Right, Key::W}, "0.00 1.00"},
        {{Key::Space, Key::E}, ""},
    };
    using swim::app::Platform;
    for (Platform platform : {Platform::Desktop, Platform::Editor, Platform::Android, Platform::IPhone}) {
        bool desktop = platform == Platform::Desktop || platform == Platform::Editor;
        std::string where = swim::app::platformName(platform);
        JoyGame game({uiScene()}, platform);
        ASSERT_TRUE(game.ok());
        Recorder rec;
        game.frames(1);
        for (const auto& r : rows) {
            std::string what = where + ", keys";
            for (Key k : r.keys) what += " " + std::to_string(static_cast<int>(k));
            for (Key k : r.keys) game.raw().keysHeld[static_cast<size_t>(k)] = true;
            bool pushes = desktop && !r.axis.empty();
            for (int f = 0; f < 3; ++f) {
                game.frames(1);
                EXPECT_EQ(rec.take(), pushes ? "move Left " + r.axis : "") << what << ", frame " << f + 1;
            }
            game.raw().keysHeld = {};
            game.frames(1);
            EXPECT_EQ(rec.take(), pushes ? "end Left" : "") << what << ", let go";
            game.frames(1);
            EXPECT_EQ(rec.take(), "") << what << ", after";
        }
    }
}

TEST(Joystick, TheInputScriptHoldsAndReleasesAJoystick) {
    JoyGame game({uiScene()});
    ASSERT_TRUE(game.ok());
    auto parsed = swim::app::parseInputScript(
        "frame 2 joystick Left 0.5 -1\n"
        "frame 3 touch 4 began 150 380\n"  // a finger inside "Left" (top-left origin) changes nothing
        "frame 5 joystick-release Left\n"
        "frame 7 joystick Right 2 0\n"
        "frame 8 joystick-release Right\n"
        "frame 9 joystick-release Right\n",  // letting go of a joystick nobody holds is fine
        "joy.txt");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    swim::app::InputPlayer player(parsed.commands, game.rt(), "joy.txt");
    Recorder rec;
    const std::vector<std::string> expect = {
        "",
        "move Left 0.50 -1.00",
        "move Left 0.50 -1.00",
        "move Left 0.50 -1.00",
        "end Left",
        "",
        "move Right 1.00 0.00",  // held to -1..1
        "end Right",
        "",
        "",
    };
    for (size_t i = 0; i < expect.size(); ++i) {
        ASSERT_TRUE(player.beforeFrame(1.0 / 60)) << player.error();
        game.frames(1);
        EXPECT_EQ(rec.take(), expect[i]) << "frame " << i + 1;
    }
    EXPECT_EQ(game.countLog("[error]"), 0) << game.logText();
}

TEST(Joystick, TheInputScriptFailsOnAJoystickThatIsNotThere) {
    struct Row {
        const char* name;
        const char* script;
        std::function<void(JoyGame&)> before;
        bool ok;
    };
    const std::vector<Row> rows = {
        {"unknown name", "frame 1 joystick Middle 1 0\n", nullptr, false},
        {"unknown name, release", "frame 1 joystick-release Middle\n", nullptr, false},
        {"object hidden", "frame 1 joystick Left 1 0\n", [](JoyGame& g) { g.find("UI/Stick")->setActive(false); }, false},
        {"component disabled", "frame 1 joystick Left 1 0\n",
         [](JoyGame& g) { g.stick("UI/Stick").setEnabled(false); }, false},
        // Hiding it already let go of it; the script may still say so.
        {"release of a hidden one", "frame 1 joystick-release Left\n",
         [](JoyGame& g) { g.find("UI/Stick")->setActive(false); }, true},
        {"the other joystick stays reachable", "frame 1 joystick Right 1 0\n",
         [](JoyGame& g) { g.find("UI/Stick")->setActive(false); }, true},
    };
    for (const auto& r : rows) {
        JoyGame game({uiScene()});
        ASSERT_TRUE(game.ok());
        game.frames(1);
        if (r.before) r.before(game);
        auto parsed = swim::app::parseInputScript(r.script, "joy.txt");
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        swim::app::InputPlayer player(parsed.commands, game.rt(), "joy.txt");
        EXPECT_EQ(player.beforeFrame(1.0 / 60), r.ok) << r.name;
        if (!r.ok) {
            EXPECT_NE(player.error().find("joy.txt:1: "), std::string::npos) << player.error();
            EXPECT_NE(player.error().find("no on-screen joystick named"), std::string::npos) << player.error();
        }
    }
}

TEST(Joystick, LettingGoRaisesOneMoveEnd) {
    struct Row {
        const char* name;
        std::function<void(JoyGame&)> push, letGo, pushAgain;
        bool pushedAfterwards;  // the push comes back once the joystick is back
    };
    auto holdRight = [](JoyGame& g) { g.raw().keysHeld[static_cast<size_t>(Key::Right)] = true; };
    auto force = [](JoyGame& g) { g.stick("UI/Stick").force({0, 1}); };
    auto disable = [](JoyGame& g) { g.stick("UI/Stick").setEnabled(false); };
    auto enable = [](JoyGame& g) { g.stick("UI/Stick").setEnabled(true); };
    auto hide = [](JoyGame& g) { g.find("UI")->setActive(false); };
    auto show = [](JoyGame& g) { g.find("UI")->setActive(true); };
    const std::vector<Row> rows = {
        {"keys, component disabled", holdRight, disable, enable, true},
        {"keys, canvas hidden", holdRight, hide, show, true},
        {"forced, component disabled", force, disable, enable, false},  // disabling let go of the force
        {"forced, released", force, [](JoyGame& g) { g.stick("UI/Stick").release(); }, nullptr, false},
        {"finger, ended", [](JoyGame& g) { g.raw().touchEvents.push_back({1, {150, 100}, TouchPhase::Began}); },
         [](JoyGame& g) { g.raw().touchEvents.push_back({1, {150, 100}, TouchPhase::Ended}); }, nullptr, false},
        {"finger, canvas hidden", [](JoyGame& g) { g.raw().touchEvents.push_back({1, {150, 100}, TouchPhase::Began}); },
         hide, show, false},  // the finger that held it does not take it back
    };
    for (const auto& r : rows) {
        JoyGame game({uiScene()});
        ASSERT_TRUE(game.ok());
        Recorder rec;
        game.frames(1);
        r.push(game);
        game.frames(3);
        std::string pushes = rec.take();
        EXPECT_EQ(pushes.find("end"), std::string::npos) << r.name << ": " << pushes;
        EXPECT_NE(pushes.find("move Left"), std::string::npos) << r.name << ": " << pushes;
        r.letGo(game);
        game.frames(5);
        EXPECT_EQ(rec.take(), "end Left") << r.name;
        EXPECT_FALSE(game.stick("UI/Stick").pushed) << r.name;
        if (r.pushAgain) {
            r.pushAgain(game);
            game.frames(1);
            EXPECT_EQ(rec.take(), r.pushedAfterwards ? "move Left 1.00 0.00" : "") << r.name << ", back";
        }
    }
}

TEST(Joystick, HandlersComeAndGoSafely) {
    JoyGame game({uiScene()});
    ASSERT_TRUE(game.ok());
    game.frames(1);
    game.stick("UI/Stick").force({1, 0});
    std::vector<std::string> calls;
    int a = 0, b = 0, c = 0, late = 0;
    // a leaves from inside its own first call; b is removed by c in c's second call, before b's
    // turn; late joins during a call and hears only the events after it.
    a = swim::joystick::subscribeMove([&](const swim::joystick::MoveEvent&) {
        calls.push_back("a");
        swim::joystick::unsubscribe(a);
        late = swim::joystick::subscribeMove([&](const swim::joystick::MoveEvent&) { calls.push_back("late"); });
    });
    int cCalls = 0;
    c = swim::joystick::subscribeMove([&](const swim::joystick::MoveEvent&) {
        calls.push_back("c");
        if (++cCalls == 2) swim::joystick::unsubscribe(b);
    });
    b = swim::joystick::subscribeMove([&](const swim::joystick::MoveEvent&) { calls.push_back("b"); });
    EXPECT_GT(a, 0);
    EXPECT_LT(a, c);
    EXPECT_LT(c, b);

    auto frame = [&] {
        calls.clear();
        game.frames(1);
        std::string s;
        for (auto& x : calls) s += x + " ";
        return s;
    };
    EXPECT_EQ(frame(), "a c b ");
    EXPECT_EQ(frame(), "c late ");
    EXPECT_EQ(frame(), "c late ");
    EXPECT_GT(late, b);

    // Unknown and empty ids change nothing; an id is never handed out twice.
    swim::joystick::unsubscribe(0);
    swim::joystick::unsubscribe(-4);
    swim::joystick::unsubscribe(a);
    swim::joystick::unsubscribe(100000);
    EXPECT_EQ(frame(), "c late ");
    swim::joystick::unsubscribe(c);
    int again = swim::joystick::subscribeMoveEnd([&](const std::string&) { calls.push_back("end"); });
    EXPECT_GT(again, late);
    EXPECT_EQ(frame(), "late ");
    game.stick("UI/Stick").release();
    EXPECT_EQ(frame(), "end ");

    // A fresh program run starts without the handlers of the last one, and its ids go on.
    swim::engine::resetAllStatics();
    game.stick("UI/Stick").force({1, 0});
    EXPECT_EQ(frame(), "");
    game.stick("UI/Stick").release();
    EXPECT_EQ(frame(), "");
    int fresh = swim::joystick::subscribeMove([&](const swim::joystick::MoveEvent&) {});
    EXPECT_GT(fresh, again);
    swim::joystick::unsubscribe(fresh);
    EXPECT_EQ(swim::joystick::subscribeMove(nullptr), 0) << "an empty handler subscribes nothing";
}

TEST(Joystick, AHandlerThatThrowsEndsOnlyItsOwnCall) {
    JoyGame game({uiScene()});
    ASSERT_TRUE(game.ok());
    Recorder before;
    int bad = swim::joystick::subscribeMove([](const swim::joystick::MoveEvent&) {
        throw swim::MissingReference(nullptr, "empty reference to a scene object");
    });
    Recorder after;
    game.frames(1);
    game.stick("UI/Stick").force({0, 1});
    game.frames(2);
    EXPECT_EQ(before.take(), "move Left 0.00 1.00; move Left 0.00 1.00");
    EXPECT_EQ(after.take(), "move Left 0.00 1.00; move Left 0.00 1.00");
    EXPECT_EQ(game.countLog("[error] VirtualJoystick on \"UI/Stick\", move handler: empty reference to a scene object"), 2)
        << game.logText();
    swim::joystick::unsubscribe(bad);
}

}  // namespace
