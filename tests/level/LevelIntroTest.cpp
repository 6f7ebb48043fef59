// The level intros: the briefing panel, the start button press, and what each variant's
// "levelStart" switches on and when.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "level/BusLevelIntro.hpp"
#include "level/DrivingLevelIntro.hpp"
#include "level/TwoJoystickIntro.hpp"
#include "level/SwimRaceIntro.hpp"
#include "level/TimeController.hpp"
#include "level/SwimRaceCountdown.hpp"
#include "missions/PathFollower.hpp"
#include "platform/Animation.hpp"
#include "platform/Camera.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Ui.hpp"
#include "vehicles/GlideToTarget.hpp"
#include "support/TestGame.hpp"

namespace {

using swim::test_support::FileText;
using swim::test_support::TestGame;

// The glide starts disabled and no clip is playing yet, so a test can tell from either one whether
// an intro has sent this walker off.
std::string walker(const char* name) {
    return std::string(R"({"name": ")") + name + R"(", "components": [
        {"type": "Animation", "clips": [{"name": "walk", "length": 1, "loop": true}]},
        {"type": "GlideToTarget", "enabled": false, "target": "Far", "speed": 1}]})";
}

// The follower starts disabled, and the tests read its enabled flag as the sign that an intro has
// released the car.
std::string opponentCar(const char* name) {
    return std::string(R"({"name": ")") + name + R"(", "components": [
        {"type": "PathFollower", "enabled": false, "pathsGiven": "Lane"}]})";
}

// Everything any intro drives, and the intro component given.
std::string introScene(const std::string& intro) {
    std::string images;
    for (int i = 0; i < 5; ++i)
        images += std::string(i ? ", " : "") + R"({"name": "Img)" + std::to_string(i) +
                  R"(", "components": [{"type": "UiImage", "enabled": false}]})";
    // Objects that an intro reveals start inactive, while DummyBus and the walkers, which the bus
    // intro hides, start active, so each change can be seen. The two buttons lie 3 units apart, so
    // a press on one misses the other, and PauseButton sits 20 units up, out of the way.
    return R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
       "components": [{"type": "Camera"},
         {"type": "TimeController", "enabled": false, "carcamera": "CarCam", "timeTM": "Timer", "cash": "Reward",
          "cam": "Main Camera"}]},
      {"name": "CarCam", "components": [{"type": "FollowCamera"}]},
      {"name": "Timer", "components": [{"type": "TextLabel"}]},
      {"name": "Reward", "components": [{"type": "TextLabel"}]},
      {"name": "StartButton", "components": [{"type": "BoxCollider"}]},
      {"name": "OtherButton", "position": [3, 0, 0], "components": [{"type": "BoxCollider"}]},
      {"name": "Briefing", "active": false},
      {"name": "IntroCam", "components": [{"type": "Camera", "depth": -1}]},
      {"name": "Controls", "components": [{"type": "Canvas"}], "children": [)" + images + R"(]},
      {"name": "PlayerCam", "active": false}, {"name": "Destination", "active": false}, {"name": "Bus", "active": false},
      {"name": "DummyBus"}, {"name": "Joystick", "active": false}, {"name": "LeftJoy", "active": false},
      {"name": "RightJoy", "active": false}, {"name": "B1", "active": false}, {"name": "B2", "active": false},
      {"name": "Life", "active": false},
      {"name": "PauseButton", "tag": "pause", "active": false, "position": [0, 20, 0],
       "components": [{"type": "BoxCollider", "enabled": false}]},
      {"name": "TimeGame", "active": false}, {"name": "Cash", "active": false}, {"name": "Kmh", "active": false},
      {"name": "Rpm", "active": false},
      {"name": "Far", "position": [0, 0, 100]}, {"name": "Lane"},
      {"name": "Armyman1"}, )" +
           walker("Armyman2") + ", " + walker("Armyman3") + ", " + walker("Monst1") + ", " + walker("Monst2") + ", " +
           walker("Monst3") + ", " + opponentCar("Car1") + ", " + opponentCar("Car2") + ", " + opponentCar("Car3") + R"(,
      {"name": "Swimmer", "components": [{"type": "SwimRaceCountdown", "enabled": false}]},
      {"name": "Intro", "components": [)" + intro + R"(]}
    ]})";
}

// This and kHud are bare field lists with no comma at either end, so the functions below must put
// the separators in.
constexpr const char* kCommon = R"("MD": "Briefing", "LSB": "StartButton", "cam": "Main Camera")";
constexpr const char* kHud =
    R"("life": "Life", "pause": "PauseButton", "timegame": "TimeGame", "cash": "Cash", "kkmh": "Kmh", "rpm": "Rpm")";

// Like the three functions after it, this returns one component as JSON, which introScene places
// on the Intro object. The bus variant alone is given the intro camera, both buses and the
// destination, because its sequence ends by swapping them over.
std::string levelStart() {
    return std::string(R"({"type": "BusLevelIntro", )") + kCommon + ", " + kHud + R"(, "Armyman1": "Armyman1",
        "Armyman2": "Armyman2", "monst1": "Monst1", "monst2": "Monst2", "monst3": "Monst3", "control": "Controls",
        "cam1": "IntroCam", "Pcam": "PlayerCam", "destination": "Destination", "bus": "Bus", "dummybus": "DummyBus"})";
}
std::string levelStart1() {
    return std::string(R"({"type": "DrivingLevelIntro", )") + kCommon + ", " + kHud + R"(, "Pcam": "PlayerCam",
        "control": "Controls", "joystick": "Joystick", "B1": "B1", "B2": "B2",
        "racecar1": "Car1", "racecar2": "Car2", "racecar3": "Car3"})";
}
// No cars or control images are wired here, which is why the table test expects both to stay off
// for this variant.
std::string levelStart2() {
    return std::string(R"({"type": "TwoJoystickIntro", )") + kCommon + ", " + kHud + R"(, "Pcam": "PlayerCam",
        "leftjoy": "LeftJoy", "rightjoy": "RightJoy", "Armyman2": "Armyman2", "Armyman3": "Armyman3"})";
}
// Besides the common fields just the swimmer is wired, so the tests expect the level timer and the
// Life object to stay off, although cam is given.
std::string levelStartrace3() { return std::string(R"({"type": "SwimRaceIntro", )") + kCommon + R"(, "playercar": "Swimmer"})"; }

struct IntroGame {
    TestGame game;
    // The same scene text is stored under every number in scenes, so a test can vary the scene
    // number alone. A lambda builds the map because game has to be initialised before the
    // constructor's body runs.
    explicit IntroGame(const std::string& intro, std::initializer_list<int> scenes = {3})
        : game([&] {
              std::map<int, FileText> m;
              for (int s : scenes) m.emplace(s, introScene(intro));
              return m;
          }()) {}
    // One frame runs after the load so that the components have had their first update before a
    // test acts. The result is that of the load alone, and callers have to check it.
    bool load(int scene) {
        bool ok = game.load(scene);
        game.frames(1);
        return ok;
    }
    swim::SceneObject& obj(const char* path) { return *game.find(path); }
    bool shown(const char* path) { return obj(path).activeSelf(); }
    // Projecting the object's position through the main camera lets a press follow the scene's
    // layout instead of fixed pixels; the depth is dropped.
    swim::Vec2 screenOf(const char* path) {
        swim::Vec3 p = obj("Main Camera").require<swim::Camera>().screenPointOf(obj(path).transform().position());
        return {p.x, p.y};
    }
    // The pointer goes down on an object: the press frame runs, and the pointer is let go after it.
    void press(const char* path = "StartButton") {
        // The release isn't followed by a frame, so on return the game still stands at the end of
        // the press frame, and the caller's next frames(1) is the first one after the press.
        game.pointerDown(screenOf(path));
        game.frames(1);
        game.pointerUp();
    }
    bool timerOn() { return obj("Main Camera").require<TimeController>().enabled(); }
    bool pauseColliderOn() { return obj("PauseButton").require<swim::BoxCollider>().enabled(); }
    // False means that at least one image is off, not that all of them are.
    bool imagesOn() {
        for (int i = 0; i < 5; ++i)
            if (!game.find("Controls/Img" + std::to_string(i))->require<swim::UiImage>().enabled()) return false;
        return true;
    }
    long frame() { return game.rt().frameCount(); }
    void toFrame(long n) {
        while (frame() < n) game.frames(1);
    }
};

TEST(LevelIntro, BriefingPanelShowsBeforeTheFirstFrameAndAPressOnlyCountsOnTheStartButtonOfALevel) {
    struct Row {
        int scene;
        const char* pressed;
        bool starts;
    };
    // Scenes 3 and 17 start while their neighbours 2 and 18 don't, which pins down both edges of
    // where a press counts. The last row presses another collider in a scene that would start.
    const Row rows[] = {{3, "StartButton", true}, {17, "StartButton", true}, {2, "StartButton", false},
                        {18, "StartButton", false}, {3, "OtherButton", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE("scene " + std::to_string(r.scene) + ", " + r.pressed);
        IntroGame g(levelStartrace3(), {r.scene});
        ASSERT_TRUE(g.load(r.scene)) << g.game.logText();
        EXPECT_TRUE(g.shown("Briefing"));
        g.game.frames(5);
        g.press(r.pressed);
        EXPECT_EQ(g.shown("Briefing"), !r.starts);
        // go is static, so the rows that expect false after a row that started rely on a new game
        // beginning with it cleared.
        EXPECT_EQ(SwimRaceIntro::go, r.starts);
        // A start needs just one frame after the press; the extra frames show that a refused press
        // doesn't take effect late either.
        g.game.frames(3);
        EXPECT_EQ(g.obj("Swimmer").require<SwimRaceCountdown>().enabled(), r.starts);
        // The "kill" line is logged when an intro's start sequence gets to its end, so a refused
        // press leaves none.
        EXPECT_EQ(g.game.countLog("kill"), r.starts ? 1 : 0);
    }
}

TEST(LevelIntro, SwimRaceIntroStartsTheCountdownOneFrameAfterThePress) {
    IntroGame g(levelStartrace3());
    ASSERT_TRUE(g.load(3));
    g.press();
    EXPECT_FALSE(g.shown("Briefing"));
    // The press frame closes the panel and nothing more. An intro that did all its work in that
    // frame would fail here, before the next frame is run.
    EXPECT_FALSE(g.obj("Swimmer").require<SwimRaceCountdown>().enabled());
    EXPECT_FALSE(g.game.logContains("kill"));
    g.game.frames(1);
    EXPECT_TRUE(g.obj("Swimmer").require<SwimRaceCountdown>().enabled());
    EXPECT_EQ(g.game.countLog("kill"), 1);
    EXPECT_FALSE(g.timerOn()) << "the swimming intro leaves the level timer alone";
    EXPECT_FALSE(g.shown("Life"));
}

TEST(LevelIntro, CarRaceAndJoystickIntrosSwitchEverythingOnOneFrameAfterThePress) {
    struct Row {
        const char* what;
        std::string intro;
        std::vector<const char*> shows;
        bool cars, images;
    };
    const Row rows[] = {
        {"DrivingLevelIntro", levelStart1(),
         {"PlayerCam", "Joystick", "Life", "PauseButton", "TimeGame", "Cash", "Kmh", "Rpm", "B1", "B2"}, true, true},
        {"TwoJoystickIntro", levelStart2(),
         {"PlayerCam", "LeftJoy", "RightJoy", "Life", "PauseButton", "TimeGame", "Cash", "Kmh", "Rpm"}, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        IntroGame g(r.intro);
        ASSERT_TRUE(g.load(3)) << g.game.logText();
        g.game.frames(3);
        g.press();
        EXPECT_FALSE(g.shown("Briefing"));
        EXPECT_FALSE(g.shown("PlayerCam"));
        EXPECT_FALSE(g.timerOn());
        g.game.frames(1);
        for (const char* o : r.shows) EXPECT_TRUE(g.shown(o)) << o;
        for (const char* car : {"Car1", "Car2", "Car3"})
            EXPECT_EQ(g.obj(car).require<PathFollower>().enabled(), r.cars) << car;
        EXPECT_EQ(g.imagesOn(), r.images);
        EXPECT_TRUE(g.timerOn());
        // The pause button's collider is checked apart from its active state, because both start
        // off in the scene and showing the object doesn't enable the component.
        EXPECT_TRUE(g.pauseColliderOn());
        EXPECT_EQ(g.game.countLog("kill"), 1);
        // A second press of the still pressable button runs the intro again.
        g.press();
        g.game.frames(1);
        EXPECT_EQ(g.game.countLog("kill"), 2);
        EXPECT_FALSE(g.game.logContains("[error]")) << g.game.logText();
    }
}

TEST(LevelIntro, JoystickLevelWalkersWalkFromTheFirstFrame) {
    IntroGame g(levelStart2());
    ASSERT_TRUE(g.load(3));
    // No press happens in this test. Thirty frames are half a second, so a clip that runs on is
    // past 0.4 s, while one restarted by each frame's request would stay near 0.
    g.game.frames(30);
    for (const char* w : {"Armyman2", "Armyman3"}) {
        auto& anim = g.obj(w).require<swim::Animation>();
        EXPECT_EQ(anim.playing, "walk") << w;
        EXPECT_GT(anim.clipTime, 0.4f) << w << ": asked every frame, the walk runs on";
    }
    // Monst1 isn't among this intro's fields, so it must stay untouched.
    EXPECT_EQ(g.obj("Monst1").require<swim::Animation>().playing, "");
}

TEST(LevelIntro, BusCutSceneHidesTheWalkersOneByOneAndHandsOverAt17Point7Seconds) {
    IntroGame g(levelStart());
    ASSERT_TRUE(g.load(3));
    g.game.frames(10);
    EXPECT_FALSE(g.obj("Monst1").require<GlideToTarget>().enabled()) << "nobody walks before the press";
    g.press();
    // All the cut-scene's times below are counted from this press frame.
    long p = g.frame();
    g.game.frames(1);
    for (const char* w : {"Armyman2", "Monst1", "Monst2", "Monst3"}) {
        EXPECT_TRUE(g.obj(w).require<GlideToTarget>().enabled()) << w;
        EXPECT_EQ(g.obj(w).require<swim::Animation>().playing, "walk") << w;
    }
    struct Step {
        double seconds;
        const char* hides;
    };
    // The seconds are totals since the press, not gaps: Monst2 goes 4.5 s after Monst1. Armyman1
    // doesn't walk and goes last, together with the handover to the player.
    const Step steps[] = {{6.0, "Monst1"}, {10.5, "Monst2"}, {14.5, "Monst3"}, {15.7, "Armyman2"}, {17.7, "Armyman1"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.hides);
        // For 6.0 s this gives p + 360, so the object must be shown at p + 358 and gone by p +
        // 361, which leaves a little room for rounding in the summed waits.
        long due = p + static_cast<long>(s.seconds * 60 + 0.5);
        g.toFrame(due - 2);
        EXPECT_TRUE(g.shown(s.hides));
        // This holds before the last step too. As 17.7 s is 1062 frames, the handover has to fall
        // after p + 1060 and no later than p + 1063.
        EXPECT_FALSE(g.shown("PlayerCam"));
        EXPECT_FALSE(g.timerOn());
        g.toFrame(due + 1);
        EXPECT_FALSE(g.shown(s.hides));
    }
    EXPECT_FALSE(g.obj("IntroCam").require<swim::Camera>().enabled());
    for (const char* o : {"PlayerCam", "Destination", "Bus", "Life", "PauseButton", "TimeGame", "Cash", "Kmh", "Rpm"})
        EXPECT_TRUE(g.shown(o)) << o;
    EXPECT_FALSE(g.shown("DummyBus"));
    EXPECT_TRUE(g.imagesOn());
    EXPECT_TRUE(g.timerOn());
    EXPECT_TRUE(g.pauseColliderOn());
    EXPECT_EQ(g.game.countLog("kill"), 1);
    // The hidden walkers are still sent walking every frame.
    g.obj("Monst2").require<GlideToTarget>().setEnabled(false);
    // The sequence is over by now, so a glide that comes back on within one frame must be the work
    // of the per-frame update.
    g.game.frames(1);
    EXPECT_TRUE(g.obj("Monst2").require<GlideToTarget>().enabled());
    EXPECT_FALSE(g.game.logContains("[error]")) << g.game.logText();
}

TEST(LevelIntro, StoppedTimeStretchesTheCutScene) {
    IntroGame g(levelStart());
    ASSERT_TRUE(g.load(3));
    g.press();
    long p = g.frame();
    g.game.rt().setTimeScale(0);
    g.game.frames(60);
    g.game.rt().setTimeScale(1);
    // Sixty stopped frames push the 6 s mark from p + 360 to p + 420, so the checks at p + 418 and
    // p + 421 form the same window as in the cut-scene test.
    g.toFrame(p + 360 + 58);
    EXPECT_TRUE(g.shown("Monst1"));
    g.toFrame(p + 360 + 61);
    EXPECT_FALSE(g.shown("Monst1"));
}

TEST(LevelIntro, BusLevelPressedOnceWalksFromTheFirstFrameOfALaterLoad) {
    IntroGame g(levelStart());
    ASSERT_TRUE(g.load(3));
    g.press();
    EXPECT_TRUE(BusLevelIntro::go);
    g.game.frames(30);
    ASSERT_TRUE(g.load(3));  // the level again, in the same program run
    // The flag is static and outlives the load. The walkers obey the flag and not the press
    // itself, so they set off at once while the panel waits for a new press.
    EXPECT_TRUE(BusLevelIntro::go);
    EXPECT_TRUE(g.shown("Briefing"));
    for (const char* w : {"Armyman2", "Monst1", "Monst2", "Monst3"}) {
        EXPECT_TRUE(g.obj(w).require<GlideToTarget>().enabled()) << w;
        EXPECT_EQ(g.obj(w).require<swim::Animation>().playing, "walk") << w;
    }
    // The cut-scene itself still waits for the press.
    g.game.frames(7 * 60);
    // Monst1 would be hidden 6 s into the sequence, so seven seconds without a press show that it
    // hasn't begun.
    EXPECT_TRUE(g.shown("Monst1"));
    EXPECT_TRUE(g.shown("Briefing"));

    // A fresh program run forgets it.
    g.game.restart();
    // If restart left the flag set, the next load would send the walkers off before any press, as
    // above.
    EXPECT_FALSE(BusLevelIntro::go);
    ASSERT_TRUE(g.load(3));
    EXPECT_FALSE(g.obj("Monst1").require<GlideToTarget>().enabled());
}

TEST(LevelIntro, EachVariantHasItsOwnGoFlag) {
    IntroGame g(levelStart1());
    ASSERT_TRUE(g.load(3));
    g.press();
    EXPECT_TRUE(DrivingLevelIntro::go);
    // A flag shared by the variants would let a press in this level set the bus level's walkers
    // going on its next load.
    EXPECT_FALSE(BusLevelIntro::go);
    EXPECT_FALSE(TwoJoystickIntro::go);
    EXPECT_FALSE(SwimRaceIntro::go);
}

TEST(LevelIntro, AMissingCarEndsTheStepAfterWhatCameBefore) {
    IntroGame g(levelStart1());
    ASSERT_TRUE(g.load(3));
    // The reference is emptied after the load, so the failure comes when the sequence uses it.
    g.obj("Intro").require<DrivingLevelIntro>().racecar2 = {};
    g.press();
    g.game.frames(1);
    // The checks trace the order of the sequence: B2, then the cars from first to third, then the
    // timer and the "kill" line. Failing at the second car leaves all that follows it undone.
    EXPECT_TRUE(g.shown("B2"));
    EXPECT_TRUE(g.obj("Car1").require<PathFollower>().enabled());
    EXPECT_FALSE(g.obj("Car3").require<PathFollower>().enabled());
    EXPECT_FALSE(g.timerOn());
    EXPECT_EQ(g.game.countLog("kill"), 0);
    // The expected text names the component, its object, the sequence and the empty field, so
    // renaming any of these means changing it here too.
    EXPECT_EQ(g.game.countLog("[error] DrivingLevelIntro on \"Intro\", sequence levelStart: field racecar2"), 1)
        << g.game.logText();
}

}  // namespace
