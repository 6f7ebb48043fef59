// The virtual joystick stand-in: what a finger, the mouse, the keys and the input script's
// joystick commands make the joysticks raise, the move handler table, and the character
// control that drives a character controller from a joystick.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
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
#include "platform/Math.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Time.hpp"
#include "platform/packages/Joystick.hpp"
#include "support/TestGame.hpp"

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
    int errorTimes(const std::string& text) {
        rt_->summariseRepeatedErrors(true);
        return swim::test_support::errorTimesIn(log_, text);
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

// Letting go raises one move-end. A joystick that is hidden or switched off while pushed is let
// go of too, but the player did not release it: it raises nothing (a swimmer at the finish keeps
// its pose).
TEST(Joystick, LettingGoRaisesOneMoveEndAndGoingAwayRaisesNothing) {
    struct Row {
        const char* name;
        std::function<void(JoyGame&)> push, letGo, pushAgain;
        const char* afterLetGo;  // the events the letting go raises
        bool pushedAfterwards;   // the push comes back once the joystick is back
    };
    auto holdRight = [](JoyGame& g) { g.raw().keysHeld[static_cast<size_t>(Key::Right)] = true; };
    auto force = [](JoyGame& g) { g.stick("UI/Stick").force({0, 1}); };
    auto disable = [](JoyGame& g) { g.stick("UI/Stick").setEnabled(false); };
    auto enable = [](JoyGame& g) { g.stick("UI/Stick").setEnabled(true); };
    auto hide = [](JoyGame& g) { g.find("UI")->setActive(false); };
    auto show = [](JoyGame& g) { g.find("UI")->setActive(true); };
    const std::vector<Row> rows = {
        {"keys, component disabled", holdRight, disable, enable, "", true},
        {"keys, canvas hidden", holdRight, hide, show, "", true},
        {"forced, component disabled", force, disable, enable, "", false},  // disabling let go of the force
        {"forced, released", force, [](JoyGame& g) { g.stick("UI/Stick").release(); }, nullptr, "end Left", false},
        {"finger, ended", [](JoyGame& g) { g.raw().touchEvents.push_back({1, {150, 100}, TouchPhase::Began}); },
         [](JoyGame& g) { g.raw().touchEvents.push_back({1, {150, 100}, TouchPhase::Ended}); }, nullptr, "end Left",
         false},
        {"finger, canvas hidden", [](JoyGame& g) { g.raw().touchEvents.push_back({1, {150, 100}, TouchPhase::Began}); },
         hide, show, "", false},  // the finger that held it does not take it back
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
        EXPECT_EQ(rec.take(), r.afterLetGo) << r.name;
        EXPECT_FALSE(game.stick("UI/Stick").pushed) << r.name;
        if (r.pushAgain) {
            r.pushAgain(game);
            game.frames(1);
            EXPECT_EQ(rec.take(), r.pushedAfterwards ? "move Left 1.00 0.00" : "") << r.name << ", back";
        }
    }
}

TEST(Joystick, AFullScreenOverlayTakesTheInputAwayButNotTheScript) {
    JoyGame game({uiScene()});
    ASSERT_TRUE(game.ok());
    bool overlay = false;
    // A service standing for the interstitial: it takes the input while `overlay` is set.
    struct Overlay : swim::engine::Service {
        explicit Overlay(const bool& on) : on(on) {}
        const char* name() const override { return "test overlay"; }
        bool capturesInput() const override { return on; }
        const bool& on;
    };
    game.rt().addService(std::make_unique<Overlay>(overlay));
    Recorder rec;
    game.frames(1);
    game.raw().touchEvents.push_back({1, {150, 100}, TouchPhase::Began});
    game.frames(1);
    EXPECT_EQ(rec.take(), "move Left 0.50 0.00");
    overlay = true;  // an interstitial opens under the finger
    game.frames(1);
    EXPECT_EQ(rec.take(), "end Left");
    game.raw().keysHeld[static_cast<size_t>(Key::Up)] = true;
    game.raw().touchEvents.push_back({2, {50, 100}, TouchPhase::Began});
    game.frames(2);
    EXPECT_EQ(rec.take(), "") << "neither keys nor new fingers reach it under the overlay";
    game.stick("UI/Stick").force({0, -1});
    game.frames(1);
    EXPECT_EQ(rec.take(), "move Left 0.00 -1.00") << "the input script still does";
    game.stick("UI/Stick").release();
    overlay = false;
    game.frames(1);
    EXPECT_EQ(rec.take(), "move Left 0.00 1.00") << "the overlay gone, the held key pushes again";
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
    EXPECT_EQ(game.errorTimes("[error] VirtualJoystick on \"UI/Stick\", move handler: empty reference to a scene object"), 2)
        << game.logText();
    swim::joystick::unsubscribe(bad);
}

}  // namespace

namespace {

using swim::Vec3;

json swimmer(const std::string& name, const std::string& joystick, bool gravity, bool controller = true, float x = 0,
             json control = json::object()) {
    json comps = json::array();
    if (controller) comps.push_back({{"type", "CharacterController"}, {"height", 2}, {"radius", 0.5}});
    json c = {{"type", "JoystickCharacterControl"}, {"joystickName", joystick}, {"speed", 4},
              {"turnSpeed", 90}, {"gravity", gravity}};
    c.update(control);
    comps.push_back(c);
    return {{"name", name}, {"position", {x, 1, 0}}, {"components", comps}};
}

json box(const std::string& name, Vec3 at, Vec3 size) {
    return {{"name", name},
            {"position", {at.x, at.y, at.z}},
            {"components", json::array({json{{"type", "BoxCollider"}, {"size", {size.x, size.y, size.z}}}})}};
}

void expectAt(swim::SceneObject& o, Vec3 want, float tolerance, const std::string& what) {
    Vec3 p = o.transform().position();
    EXPECT_NEAR(p.x, want.x, tolerance) << what;
    EXPECT_NEAR(p.y, want.y, tolerance) << what;
    EXPECT_NEAR(p.z, want.z, tolerance) << what;
}

TEST(JoystickCharacterControl, MovesAndTurnsTheCharacterControllerWhilePushed) {
    struct Row {
        const char* name;
        Vec2 push;  // "Left" held there for one second
        Vec3 at;    // where the swimmer is then
        float yaw;  // its heading, degrees
        float tolerance;
        json more = json::array();
        bool gravity = false;
        json control = json::object();  // further fields of the character control
    };
    const float r = 4.0f / (90.0f * swim::kDeg2Rad);  // radius of the turn at full push both ways
    const std::vector<Row> rows = {
        {"forward", {0, 1}, {0, 1, 4}, 0, 1e-3f},
        {"half back", {0, -0.5f}, {0, 1, -2}, 0, 1e-3f},
        {"turn right", {1, 0}, {0, 1, 0}, 90, 1e-3f},
        {"turn left by half", {-0.5f, 0}, {0, 1, 0}, 315, 1e-3f},
        {"forward and right: a quarter circle", {1, 1}, {r, 1, r}, 90, 0.1f},
        // The controller slides: it stops at the wall instead of passing through.
        {"into a wall", {0, 1}, {0, 1, 2.5f}, 0, 0.05f, json::array({box("Wall", {0, 1, 3.5f}, {10, 10, 1})})},
        // Gravity pulls 9.81 dt² a frame: on a floor it stays up, in the open it sinks.
        {"gravity on a floor", {0, 1}, {0, 1, 4}, 0, 0.05f, json::array({box("Floor", {0, -0.5f, 0}, {50, 1, 50})}), true},
        {"gravity in the open", {0, 1}, {0, 1 - 60 * 9.81f / 3600, 4}, 0, 2e-3f, json::array(), true},
        // A sideways push inside the dead zone does not turn; beyond it the turn is scaled back
        // to the full range (0.6 of a 0.2 dead zone is half of the rest: 45 degrees a second).
        {"forward, a little sideways in the dead zone", {0.15f, 1}, {0, 1, 4}, 0, 1e-3f, json::array(), false,
         {{"deadZone", 0.2}}},
        {"turn right beyond the dead zone", {0.6f, 0}, {0, 1, 0}, 45, 1e-3f, json::array(), false, {{"deadZone", 0.2}}},
        // Forward with a slight turn: the heading stays within the straightening angle of the
        // lane, and settling back wins over nothing but the turn itself.
        // Slowed while turning: half right turns at 45 degrees a second and swims at 0.5 x (1 -
        // 0.5)^2 of full speed, 0.5 units a second: a circle of radius 0.5 / (pi / 4), of which
        // the second covers an eighth.
        {"forward and right, slowed while turning", {0.5f, 0.5f}, {0.6366f * (1 - 0.70711f), 1, 0.6366f * 0.70711f},
         45, 5e-3f, json::array(), false, {{"slowWhileTurning", true}}},
        {"a turn is not undone while it is pushed", {0.25f, 0}, {0, 1, 0}, 22.5f, 1e-3f, json::array(), false,
         {{"straightenWithin", 30}}},
    };
    for (const auto& row : rows) {
        json more = row.more;
        more.push_back(swimmer("Swimmer", "Left", row.gravity, true, 0, row.control));
        JoyGame game({uiScene(more)});
        ASSERT_TRUE(game.ok());
        swim::SceneObject& s = *game.find("Swimmer");
        game.frames(2);
        expectAt(s, {0, 1, 0}, 1e-4f, std::string(row.name) + ": nothing moves it before the push");

        game.stick("UI/Stick").force(row.push);
        game.frames(60);
        expectAt(s, row.at, row.tolerance, row.name);
        float yaw = s.transform().angles().y;
        EXPECT_NEAR(std::remainder(yaw - row.yaw, 360.0f), 0.0f, 0.05f) << row.name << ": heading " << yaw;

        // Let go: it stops where it is.
        game.stick("UI/Stick").release();
        game.frames(1);
        Vec3 stop = s.transform().position();
        game.frames(30);
        expectAt(s, stop, 1e-4f, std::string(row.name) + ": after the move-end");
        EXPECT_EQ(game.countLog("[error]"), 0) << row.name << "\n" << game.logText();
    }
}

// A turn held a little too long or too short ends straight along the world's axes once the push
// goes forward again; a turn far off a straight line is left as it is.
TEST(JoystickCharacterControl, AHeadingALittleOffALaneSettlesOntoIt) {
    struct Row {
        const char* name;
        int turnFrames;    // frames of a full right push at 90 degrees a second
        float within;      // straightenWithin
        float settledYaw;  // the heading a second after the push goes forward
    };
    const std::vector<Row> rows = {
        {"half a circle and a bit", 132, 30, 180},   // 198 degrees
        {"a little short of half a circle", 108, 30, 180},  // 162 degrees
        {"a quarter turn short", 48, 15, 72},        // 72 degrees: 18 off a quarter turn, not within 15
        {"straightening off", 132, 0, 198},
    };
    for (const auto& r : rows) {
        JoyGame game({uiScene(
            json::array({swimmer("Swimmer", "Left", false, true, 0, {{"straightenWithin", r.within}, {"straightenSpeed", 60}})}))});
        ASSERT_TRUE(game.ok());
        swim::SceneObject& s = *game.find("Swimmer");
        game.frames(1);
        game.stick("UI/Stick").force({1, 0});
        game.frames(r.turnFrames);
        game.stick("UI/Stick").force({0, 1});
        game.frames(60);
        float yaw = s.transform().angles().y;
        EXPECT_NEAR(std::remainder(yaw - r.settledYaw, 360.0f), 0.0f, 0.05f) << r.name << ": heading " << yaw;
    }
}

// A joystick hidden while pushed stops the character it drives, though it raises no move-end.
TEST(JoystickCharacterControl, StopsWhenItsJoystickGoesAway) {
    JoyGame game({uiScene(json::array({swimmer("Swimmer", "Left", false)}))});
    ASSERT_TRUE(game.ok());
    swim::SceneObject& s = *game.find("Swimmer");
    Recorder rec;
    game.frames(1);
    game.stick("UI/Stick").force({0, 1});
    game.frames(15);
    expectAt(s, {0, 1, 1}, 1e-3f, "a quarter second forward");
    rec.take();
    game.find("UI/Stick")->setActive(false);
    game.frames(30);
    expectAt(s, {0, 1, 1}, 1e-3f, "the joystick hidden");
    EXPECT_EQ(rec.take(), "");
    EXPECT_EQ(game.countLog("[error]"), 0) << game.logText();
}

TEST(JoystickCharacterControl, FollowsOnlyItsOwnJoystick) {
    // Far enough apart that their capsules never meet.
    JoyGame game({uiScene(json::array({swimmer("LeftSwimmer", "Left", false, true, -5),
                                       swimmer("RightSwimmer", "Right", false, true, 5)}))});
    ASSERT_TRUE(game.ok());
    swim::SceneObject& left = *game.find("LeftSwimmer");
    swim::SceneObject& right = *game.find("RightSwimmer");
    game.frames(1);
    game.stick("UI/Stick2").force({0, 1});
    game.frames(30);
    expectAt(left, {-5, 1, 0}, 1e-4f, "the left swimmer ignores \"Right\"");
    expectAt(right, {5, 1, 2}, 1e-3f, "the right swimmer follows it");
    // "Right" ending does not stop a swimmer that "Left" pushes, and the other way round.
    game.stick("UI/Stick").force({0, -1});
    game.frames(15);
    game.stick("UI/Stick2").release();
    game.frames(15);
    expectAt(left, {-5, 1, -2}, 1e-3f, "left, after its own half second");
    expectAt(right, {5, 1, 3}, 1e-3f, "right stopped at its own move-end");
    EXPECT_EQ(game.countLog("[error]"), 0) << game.logText();
}

TEST(JoystickCharacterControl, StopsWhenDisabledOrPausedAndNeedsAController) {
    JoyGame game({uiScene(json::array({swimmer("Swimmer", "Left", false), swimmer("Ghost", "Left", false, false, 5)}))});
    ASSERT_TRUE(game.ok());
    swim::SceneObject& s = *game.find("Swimmer");
    auto& control = s.require<swim::joystick::JoystickCharacterControl>();
    game.frames(1);
    game.stick("UI/Stick").force({0, 1});
    game.frames(15);
    expectAt(s, {0, 1, 1}, 1e-3f, "a quarter second forward");

    control.setEnabled(false);
    game.frames(15);
    expectAt(s, {0, 1, 1}, 1e-3f, "disabled");
    control.setEnabled(true);  // still pushed: the next move event sets it going again
    game.frames(15);
    expectAt(s, {0, 1, 2}, 1e-3f, "enabled again");

    swim::game_time::setScale(0);
    game.frames(15);
    expectAt(s, {0, 1, 2}, 1e-3f, "time scale 0");
    swim::game_time::setScale(1);

    // Without a character controller each pushed frame reports the missing component (paused
    // frames too: it still tries, by nothing).
    EXPECT_EQ(game.errorTimes("[error] JoystickCharacterControl on \"Ghost\", update: no CharacterController component on \"Ghost\""),
              60)
        << game.logText();
}

TEST(JoystickCharacterControl, ItsHandlersGoWithItsScene) {
    const swim::ClassInfo* info = swim::findClass("VirtualJoystick");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->statics.size(), 1u);
    auto handlers = [&] { return std::get<int>(info->statics[0].read()); };

    JoyGame game({uiScene(json::array({swimmer("Swimmer", "Left", false)})), uiScene()});
    ASSERT_TRUE(game.ok());
    game.frames(1);
    EXPECT_EQ(handlers(), 2);  // its move and its move-end handler

    // A scene change destroys the control without running its disabled hook.
    game.stick("UI/Stick").force({0, 1});
    game.frames(1);
    ASSERT_TRUE(game.rt().loadSceneNow(1));
    game.stick("UI/Stick").force({0, 1});
    game.frames(3);
    EXPECT_EQ(handlers(), 0) << "the handlers of the destroyed control are dropped";
    EXPECT_EQ(game.countLog("[error]"), 0) << game.logText();
}

}  // namespace
