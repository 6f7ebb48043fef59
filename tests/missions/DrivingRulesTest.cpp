// The driving levels' rules: the player car's contact rules (lives and their icons, the harmless
// tags, the opponent vehicles that stop when touched, pedestrians, water, the 4.02 s failure),
// the bus level's cut-scene, the destination, and the wooden object's contact component.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "missions/PathFollower.hpp"
#include "missions/BusCutScene.hpp"
#include "missions/LevelDestination.hpp"
#include "missions/CarCollisionRules.hpp"
#include "missions/WoodenContact.hpp"
#include "platform/Animation.hpp"
#include "platform/Camera.hpp"
#include "platform/Handle.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Time.hpp"
#include "support/TestGame.hpp"

namespace {

using swim::SceneObject;
using swim::test_support::TestGame;

// The dialogs on the main camera, with the panels and pads they switch.
constexpr const char* kDialogs = R"(
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 20, -20], "rotation": [40, 0, 0],
       "components": [{"type": "Camera"},
         {"type": "GameDialogs", "success": "UI/Success", "failed": "UI/Failed", "timesup": "UI/TimesUp",
          "gameover": "UI/GameOver", "paused": "UI/Paused", "allBG": "UI/BG", "loading": "UI/Loading",
          "gearpad": "Pads/Gear", "breakpad": "Pads/Brake", "racepad": "Pads/Gas",
          "joycontrol1": "Pads/J1", "joycontrol2": "Pads/J2", "joystickcontrols": "Pads/Joysticks",
          "tmcash": "UI/Cash"}]},
      {"name": "UI", "children": [
        {"name": "Success", "active": false}, {"name": "Failed", "active": false}, {"name": "TimesUp", "active": false},
        {"name": "GameOver", "active": false}, {"name": "Paused", "active": false}, {"name": "BG", "active": false},
        {"name": "Loading", "active": false}, {"name": "Cash", "components": [{"type": "TextLabel"}]}]},
      {"name": "Pads", "children": [{"name": "Gear"}, {"name": "Brake"}, {"name": "Gas"}, {"name": "J1"}, {"name": "J2"},
                                    {"name": "Joysticks"}]},)";

// An opponent vehicle on a short path, its collider named after it, with the wheel models it
// shows while driving (Tyres) and once stopped (Wheels).
std::string vehicle(const std::string& name, float x, const std::string& tag = "") {
    std::string xs = std::to_string(x);
    return R"(
      {"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [)" + xs + R"(, 0, 30],
       "components": [{"type": "BoxCollider", "size": [2, 1.5, 4]},
                      {"type": "PathFollower", "speed": 3, "pathsGiven": ")" + name + R"(Path"}],
       "children": [{"name": "Tyres"}, {"name": "Wheels", "active": false}]},
      {"name": ")" + name + R"(Path", "children": [{"name": "A", "position": [)" + xs + R"(, 0, 60]},
                                                   {"name": "B", "position": [)" + xs + R"(, 0, 30]}]},)";
}

// The player car with three life icons, the opponent vehicles, a pedestrian, and things to touch;
// with `crashView`, a hidden camera the rules leave in the car camera's place when the level fails.
std::string carScene(int lives, bool crashView = false) {
    return R"({"objects": [)" + std::string(kDialogs) + R"(
      {"name": "HUD", "children": [{"name": "Life0"}, {"name": "Life1"}, {"name": "Life2"}]},
      {"name": "CarCamera", "position": [1, 6, -12], "rotation": [12, 5, 0]}, {"name": "TiltButton"},
      {"name": "CrashView", "active": false},
      {"name": "Car", "position": [0, 1, 0],
       "components": [{"type": "BoxCollider", "size": [2, 1, 4]}, {"type": "RigidBody", "mass": 1000, "useGravity": false},
         {"type": "CarCollisionRules", "playerLife": ["HUD/Life0", "HUD/Life1", "HUD/Life2"], "lifeCount": )" +
           std::to_string(lives) + R"(,
          "carcamera": "CarCamera", "cartitlecontrolbutton": "TiltButton",)" +
           std::string(crashView ? R"("crashView": "CrashView",)" : "") + R"(
          "hummercar1": "hummercar1", "hummercar2": "hummercar2", "carfinal1": "carfinal1", "carfinal2": "carfinal2",
          "hummercar1tyres": "hummercar1/Tyres", "hummercar2tyres": "hummercar2/Tyres",
          "carfinal1tyres": "carfinal1/Tyres", "carfinal2tyres": "carfinal2/Tyres",
          "hummercar1wheels": "hummercar1/Wheels", "hummercar2wheels": "hummercar2/Wheels",
          "carfinal1wheels": "carfinal1/Wheels", "carfinal2wheels": "carfinal2/Wheels"}]},)" +
           vehicle("hummercar1", -20, "hummer") + vehicle("hummercar2", -10, "hummer") + vehicle("carfinal1", 10) +
           vehicle("carfinal2", 20) + R"(
      {"name": "Walker", "tag": "civilian", "position": [30, 0, 0],
       "components": [{"type": "BoxCollider", "size": [0.6, 1.8, 0.6]},
                      {"type": "Animation", "clips": [{"name": "walk", "length": 1, "loop": true}, {"name": "death", "length": 1}]},
                      {"type": "PathFollower", "speed": 1, "pathsGiven": "WalkerPath"}]},
      {"name": "WalkerPath", "children": [{"name": "A", "position": [30, 0, 10]}, {"name": "B", "position": [30, 0, 0]}]},
      {"name": "Things", "position": [0, 0, -40], "children": [
        {"name": "wall", "components": [{"type": "BoxCollider"}]},
        {"name": "cone", "components": [{"type": "BoxCollider"}]},
        {"name": "River", "tag": "water", "components": [{"type": "BoxCollider"}]},
        {"name": "Road", "tag": "ground", "components": [{"type": "BoxCollider"}]},
        {"name": "Finish", "tag": "destination", "components": [{"type": "BoxCollider"}]},
        {"name": "Bay", "tag": "parkref", "components": [{"type": "BoxCollider"}]},
        {"name": "Stand", "tag": "hurdlestand", "components": [{"type": "BoxCollider"}]},
        {"name": "Van", "tag": "ground", "children": [{"name": "door", "tag": "", "components": [{"type": "BoxCollider"}]}]},
        {"name": "Truck", "children": [{"name": "cone", "tag": "ground", "components": [{"type": "BoxCollider"}]}]},
        {"name": "Float", "children": [{"name": "Hull", "tag": "water", "components": [{"type": "BoxCollider"}]}]}]}
    ]})";
}

struct CarGame {
    TestGame game;
    CarCollisionRules* rules = nullptr;
    explicit CarGame(int lives, bool crashView = false) : game({{0, carScene(lives, crashView)}}) {
        EXPECT_TRUE(game.load(0)) << game.logText();
        game.frames(1);
        rules = game.find("Car")->get<CarCollisionRules>();
    }
    // A touch of the car's body: `part` is the touched collider's object, `body` the touched
    // object (the part's own where it belongs to no body).
    void touch(const std::string& part, const std::string& body = "") {
        SceneObject* p = game.find(part);
        ASSERT_NE(p, nullptr) << part;
        swim::Contact c;
        c.collider = p->get<swim::Collider>();
        c.colliderObject = p;
        c.object = body.empty() ? p : game.find(body);
        rules->contactBegan(c);
    }
    int iconsOn() const {
        int n = 0;
        for (const char* icon : {"HUD/Life0", "HUD/Life1", "HUD/Life2"}) n += game.find(icon)->activeSelf() ? 1 : 0;
        return n;
    }
    bool failedShown() const { return game.find("UI/Failed")->activeSelf(); }
    bool moving(const std::string& v) const { return game.find(v)->get<PathFollower>()->enabled(); }
};

// One contact and what must follow from it. The icon that goes is the one at index lives - 1: with
// 3 lives it is Life2, with 2 it is Life1 and with 1 it is Life0. collided and fails are separate
// because a pedestrian or water fails the level while lives remain, and then isCollided stays
// false.
struct ContactCase {
    const char* what;
    const char* part;  // the touched collider's object
    const char* body;  // the touched object, "" for the part itself
    int lives;         // lifeCount at the start
    int livesAfter;
    int iconOff;       // the life icon switched off, -1 for none
    bool collided;     // isCollided after
    bool fails;        // the failure dialog follows
    const char* stops; // the opponent vehicle stopped, "" for none
    const char* conesLine;  // the cone line of a lost life appears
};

// The rows are filled by position, so the two neighbouring flags are easy to swap: collided comes
// first, then fails. The last life reads 1, 1, 0, true, true, since lifeCount stays at 1 instead
// of dropping to 0, and the loss shows in the icon and in isCollided. In the last column a text
// that is not empty means yes.
const ContactCase kContacts[] = {
    {"an ordinary wall costs a life", "Things/wall", "", 3, 2, 2, false, false, "", ""},
    {"a cone costs a life and says so", "Things/cone", "", 3, 2, 2, false, false, "", "yes"},
    {"the road costs nothing", "Things/Road", "", 3, 3, -1, false, false, "", ""},
    {"the destination costs nothing", "Things/Finish", "", 3, 3, -1, false, false, "", ""},
    {"a parking reference costs nothing", "Things/Bay", "", 3, 3, -1, false, false, "", ""},
    {"a hurdle stand costs nothing", "Things/Stand", "", 3, 3, -1, false, false, "", ""},
    {"the harmless tag is the touched object's: a part of a ground body costs nothing", "Things/Van/door",
     "Things/Van", 3, 3, -1, false, false, "", ""},
    {"a part tagged ground on an untagged body still costs", "Things/Truck/cone", "Things/Truck", 3, 2, 2, false,
     false, "", "yes"},
    {"the last life fails the level", "Things/wall", "", 1, 1, 0, true, true, "", ""},
    {"the last of two lives", "Things/wall", "", 2, 1, 1, false, false, "", ""},
    {"hummercar1, tagged hummer: stops and costs nothing", "hummercar1", "", 3, 3, -1, false, false, "hummercar1", ""},
    {"hummercar2, tagged hummer: stops and costs nothing", "hummercar2", "", 3, 3, -1, false, false, "hummercar2", ""},
    {"carfinal1, untagged: stops and costs a life", "carfinal1", "", 3, 2, 2, false, false, "carfinal1", ""},
    {"carfinal2 on the last life: stops and fails", "carfinal2", "", 1, 1, 0, true, true, "carfinal2", ""},
    {"a pedestrian costs a life and fails", "Walker", "", 3, 2, 2, false, true, "", ""},
    {"water costs a life and fails", "Things/River", "", 3, 2, 2, false, true, "", ""},
    {"water on a part of a body: the part's tag counts", "Things/Float/Hull", "Things/Float", 3, 2, 2, false, true,
     "", ""},
};

TEST(DrivingContactRules, EachContactByTheTable) {
    for (const ContactCase& k : kContacts) {
        SCOPED_TRACE(k.what);
        // A new level for each row keeps lives, icons and log lines of one contact out of the next
        // row's counts.
        CarGame g(k.lives);
        ASSERT_NE(g.rules, nullptr);
        // The vibrations are counted before the touch and subtracted later, so only those of the
        // contact itself are judged.
        int vibrations = g.game.countLog("[device] vibrate");
        g.touch(k.part, k.body);
        // lifeCount alone can't show the loss of the last life, because it stays at 1. In the row
        // that goes from 1 to 1 with collided true, the second half of the condition is what makes
        // lost true.
        bool lost = k.livesAfter != k.lives || k.collided;
        EXPECT_EQ(g.rules->lifeCount, k.livesAfter);
        // With iconOff at -1 the comparison holds for 0, 1 and 2, so the same loop also checks
        // that a harmless contact leaves the three icons on.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(g.game.find("HUD/Life" + std::to_string(i))->activeSelf(), i != k.iconOff) << "icon " << i;
        EXPECT_EQ(g.rules->isCollided, k.collided);
        EXPECT_EQ(g.game.countLog("[device] vibrate") - vibrations, lost ? 1 : 0) << "a lost life vibrates once";
        // This line is written once for a lost life and not for a harmless contact, which makes it
        // a second witness beside the vibration.
        EXPECT_EQ(g.game.countLog("col.collider.name"), lost ? 1 : 0);
        // The shorter text also matches the line that names the touched collider, which goes on
        // after a space. Subtracting the matches with the space leaves the cone's own line: a cone
        // gives 2 - 1 = 1, a wall 1 - 1 = 0.
        EXPECT_EQ(g.game.countLog("Bus Takra with Cone") - g.game.countLog("Bus Takra with Cone "),
                  std::string(k.conesLine).empty() ? 0 : 1);
        // The four vehicles are checked in every row, so a contact that stops the wrong one, or
        // one too many, is caught as well.
        for (const char* v : {"hummercar1", "hummercar2", "carfinal1", "carfinal2"}) {
            // Building a std::string makes this compare the text. Two const char pointers would
            // compare addresses.
            bool stopped = std::string(k.stops) == v;
            EXPECT_EQ(g.moving(v), !stopped) << v;
            // A stop swaps the models: Tyres goes off and Wheels comes on, so exactly one of the
            // two is shown at a time.
            EXPECT_EQ(g.game.find(std::string(v) + "/Tyres")->activeSelf(), !stopped) << v;
            EXPECT_EQ(g.game.find(std::string(v) + "/Wheels")->activeSelf(), stopped) << v;
        }
        // Of the four stops only carfinal1's writes this line, so the rows for the other three
        // vehicles expect 0.
        EXPECT_EQ(g.game.countLog("ssssssssss"), std::string(k.stops) == "carfinal1" ? 1 : 0);
        // The failure needs 4.02 s, so 5 s is enough for it to open, and for a harmless contact to
        // prove that none is on its way.
        g.game.frames(300);  // 5 s
        EXPECT_EQ(g.failedShown(), k.fails);
        EXPECT_EQ(g.game.countLog("Bhai g dobara start karo"), k.fails ? 1 : 0);
        // The dialog stops game time. A row that fails is followed by rows that expect a scale of
        // 1 again, so the check also needs a new game not to inherit the stopped time.
        EXPECT_EQ(swim::game_time::scale(), k.fails ? 0.0f : 1.0f);
        // The freeze goes with the failure and not with the lost life: a wall at 3 lives leaves
        // the body moving freely.
        EXPECT_EQ(g.game.find("Car")->get<swim::RigidBody>()->isKinematic, k.fails) << "the car freezes on failure";
        EXPECT_EQ(g.game.find("CarCamera")->activeSelf(), !k.fails);
        EXPECT_EQ(g.game.find("TiltButton")->activeSelf(), !k.fails);
        EXPECT_FALSE(g.game.logContains("[error]")) << g.game.logText();
    }
}

TEST(DrivingContactRules, TheFirstLineNamesTheTouchedColliderAndItsTag) {
    CarGame g(3);
    // The cone is tagged ground but its truck has no tag, so the line shows which of the two
    // objects was read. This touch writes the cone's own line too.
    g.touch("Things/Truck/cone", "Things/Truck");
    g.touch("Walker");
    // The space at the end of the prefix keeps the cone's own line out of the list, which leaves
    // one line for each of the two touches.
    std::vector<std::string> lines = g.game.logLines("Bus Takra with Cone ");
    // This has to be a fatal check, as the lines below index into the list.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Bus Takra with Cone conejjjground");
    EXPECT_EQ(lines[1], "Bus Takra with Cone Walkerjjjcivilian");
}

TEST(DrivingContactRules, RulesRunInTheirOrderWithinOneContact) {
    // carfinal1 on the last life: the name line, the lost life, the stop, then the failure.
    CarGame g(1);
    // carfinal1 is the touch that reaches the most rules at once: it has no tag, so it costs the
    // life, and it is also a vehicle that has to stop.
    g.touch("carfinal1");
    int name = g.game.logIndex("Bus Takra with Cone carfinal1jjj");
    int life = g.game.logIndex("col.collider.name");
    int vibrate = g.game.logIndex("[device] vibrate");
    int stop = g.game.logIndex("ssssssssss");
    // Only the first index is checked against 0. Each later one must be greater than the one
    // before, so a line that was not found can't pass with a negative index.
    ASSERT_GE(name, 0);
    EXPECT_LT(name, life);
    EXPECT_LT(life, vibrate);
    EXPECT_LT(vibrate, stop);
    EXPECT_FALSE(g.moving("carfinal1"));
}

TEST(DrivingContactRules, ThreeLivesRunDownAndAFourthContactChangesNothing) {
    CarGame g(3);
    // The lives go from the highest icon down: Life2 with the count falling to 2, then Life1 with
    // the count falling to 1.
    g.touch("Things/wall");
    EXPECT_FALSE(g.game.find("HUD/Life2")->activeSelf());
    EXPECT_EQ(g.rules->lifeCount, 2);
    g.touch("Things/cone");
    EXPECT_FALSE(g.game.find("HUD/Life1")->activeSelf());
    EXPECT_EQ(g.rules->lifeCount, 1);
    EXPECT_FALSE(g.rules->isCollided);
    // 70 frames are about 1.17 s, just over the second within which touches of the same object
    // count as one scrape.
    g.game.frames(70);  // the wall again, a new crash rather than the same scrape
    g.touch("Things/wall");
    EXPECT_FALSE(g.game.find("HUD/Life0")->activeSelf());
    // The count stays at 1 although the last icon is gone. isCollided, still false two touches
    // earlier, is what tells "one life left" from "none left".
    EXPECT_EQ(g.rules->lifeCount, 1);
    EXPECT_TRUE(g.rules->isCollided);
    int vibrations = g.game.countLog("[device] vibrate");
    // Three lives lost, three vibrations. The number is kept so that the next touch can be shown
    // to add none.
    EXPECT_EQ(vibrations, 3);
    g.touch("Things/wall");
    EXPECT_EQ(g.game.countLog("[device] vibrate"), vibrations) << "no life is left to lose";
    EXPECT_EQ(g.game.countLog("col.collider.name"), 3);
    // The failure began with the third loss, and the extra touch after it must not keep the dialog
    // from opening within these 5 s.
    g.game.frames(300);
    EXPECT_TRUE(g.failedShown());
}

// A car sliding along a wall keeps losing and finding its touch: touches of the same object less
// than a second apart are one scrape and cost one life; another object, or the same one later,
// costs again.
TEST(DrivingContactRules, OneScrapeCostsOneLife) {
    // A touch and the pause before it. framesBefore counts from the previous step, whatever that
    // step touched, not from the start.
    struct Step {
        int framesBefore;
        const char* part;
        int livesAfter;
    };
    // Counted from the crash, the touches fall on frames 0, 20, 60, 60 and 130. The wall at frame
    // 60 is a full second after the crash but only 40 frames after the last touch, so the second
    // must be measured from the latest touch. At frame 130 the wall was last touched 70 frames
    // ago, and it costs again.
    const Step steps[] = {
        {0, "Things/wall", 2},   // the crash
        {20, "Things/wall", 2},  // the same scrape, a third of a second on
        {40, "Things/wall", 2},  // still scraping: each touch carries the scrape on
        {0, "Things/cone", 1},   // something else at once is a crash of its own
        {70, "Things/wall", 1},  // the wall, more than a second after its last touch: the last life
    };
    // The steps share one level on purpose, since the rule depends on what was touched before and
    // when.
    CarGame g(3);
    for (const Step& s : steps) {
        g.game.frames(s.framesBefore);
        g.touch(s.part);
        EXPECT_EQ(g.rules->lifeCount, s.livesAfter) << s.part << " after " << s.framesBefore << " frames";
    }
    EXPECT_TRUE(g.rules->isCollided) << "the last touch took the last life";
    // Five touches give three losses: the first wall, the cone and the last wall.
    EXPECT_EQ(g.game.countLog("col.collider.name"), 3);
}

// The failure opens 4.02 s after the contact: the car freezes and its camera goes after 0.02 s.
TEST(DrivingContactRules, TheFailureDialogOpensFourPointZeroTwoSecondsAfterTheContact) {
    // With a single life the wall fails the level too, so the three causes must show the same
    // timing.
    for (const char* cause : {"Things/wall", "Walker", "Things/River"}) {
        SCOPED_TRACE(cause);
        CarGame g(1);
        g.touch(cause);
        auto* body = g.game.find("Car")->get<swim::RigidBody>();
        // Steps of 0.01 s are used because the default 1/60 s can't land on 0.02 s. After one step
        // nothing may have frozen yet.
        g.game.frames(1, 0.01);
        EXPECT_FALSE(body->isKinematic);
        EXPECT_TRUE(g.game.find("CarCamera")->activeSelf());
        g.game.frames(1, 0.01);  // 0.02 s
        EXPECT_TRUE(body->isKinematic);
        EXPECT_FALSE(g.game.find("CarCamera")->activeSelf());
        EXPECT_FALSE(g.game.find("TiltButton")->activeSelf());
        // 2 + 399 = 401 steps make 4.01 s, the last step at which the dialog must still be closed.
        g.game.frames(399, 0.01);  // 4.01 s
        EXPECT_FALSE(g.failedShown());
        // Game time has to run on during the wait. Only the dialog itself stops it.
        EXPECT_EQ(swim::game_time::scale(), 1.0f);
        g.game.frames(1, 0.01);  // 4.02 s
        EXPECT_TRUE(g.failedShown());
        EXPECT_EQ(swim::game_time::scale(), 0.0f);
        EXPECT_TRUE(g.game.logContains("Bhai g dobara start karo"));
    }
}

// With a grace time (the race's 1.5 s), one crash costs one life: contacts of other objects soon
// after a lost life cost nothing; once the grace is over they count again.
TEST(DrivingContactRules, AGraceTimeAfterALostLifeSparesTheRestOfTheCrash) {
    struct Row {
        float grace;
        int framesBetween;  // at 60 a second
        int livesAfter;
    };
    for (const Row& r : {Row{0, 30, 1}, Row{1.5f, 30, 2}, Row{1.5f, 85, 2}, Row{1.5f, 95, 1}}) {
        SCOPED_TRACE("grace " + std::to_string(r.grace) + ", " + std::to_string(r.framesBetween) + " frames apart");
        CarGame g(3);
        g.rules->graceTime = r.grace;
        g.touch("Things/wall");
        EXPECT_EQ(g.rules->lifeCount, 2);
        g.game.frames(r.framesBetween);
        g.touch("Things/cone");  // another object: not the same scrape
        EXPECT_EQ(g.rules->lifeCount, r.livesAfter);
        EXPECT_EQ(g.iconsOn(), r.livesAfter);
    }
    // The grace spares lives only: a pedestrian in it still fails the level.
    CarGame g(3);
    g.rules->graceTime = 1.5f;
    g.touch("Things/wall");
    g.touch("Walker");
    g.game.frames(250, 0.02);
    EXPECT_TRUE(g.failedShown());
}

// A level that leaves an opponent's field empty lets that opponent drive on when touched (the
// race's cars), at the cost of a life and without an error.
TEST(DrivingContactRules, AnOpponentWithoutItsFieldDrivesOnWhenTouched) {
    CarGame g(3);
    g.rules->carfinal1 = {};
    g.touch("carfinal1");
    g.game.frames(2);
    EXPECT_TRUE(g.moving("carfinal1"));
    EXPECT_TRUE(g.game.find("carfinal1/Tyres")->activeSelf());
    EXPECT_EQ(g.rules->lifeCount, 2);
    g.touch("carfinal2");
    EXPECT_FALSE(g.moving("carfinal2")) << "the one the level names still stops";
    EXPECT_FALSE(g.game.logContains("[error]")) << g.game.logText();
}

// Where the scene gives a crash view, the crash stays in view until the dialog: the view is shown
// in the car camera's place, still, as the car camera goes (without one, whatever camera is under
// the car camera shows, as before).
TEST(DrivingContactRules, TheCrashViewTakesTheCarCamerasPlaceWhenTheLevelFails) {
    for (bool withView : {true, false}) {
        SCOPED_TRACE(withView ? "with a crash view" : "without");
        CarGame g(3, withView);
        g.touch("Walker");
        g.game.frames(3, 0.01);
        EXPECT_FALSE(g.game.find("CarCamera")->activeSelf());
        SceneObject* view = g.game.find("CrashView");
        EXPECT_EQ(view->activeSelf(), withView);
        if (withView) {
            swim::Transform& car = g.game.find("CarCamera")->transform();
            swim::Vec3 d = view->transform().position() - car.position();
            EXPECT_LT(d.length(), 1e-4f);
            swim::Quat a = view->transform().rotation(), b = car.rotation();
            EXPECT_GT(std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w), 0.99999f);
        }
        g.game.frames(400, 0.01);
        EXPECT_TRUE(g.failedShown());
        EXPECT_EQ(view->activeSelf(), withView) << "until the dialog, and under it";
        EXPECT_FALSE(g.game.logContains("[error]")) << g.game.logText();
    }
}

// A contact that takes the last life and is also a pedestrian or water, and water after the last
// life was lost, each ask for the failure again: it runs once, with one dialog, from the first.
TEST(DrivingContactRules, SeveralCausesOfFailureFailTheLevelOnce) {
    CarGame g(1);
    // The pedestrian at 1 life meets two rules that each ask for the failure, in a single call.
    g.touch("Walker");  // the last life and a pedestrian in one touch
    EXPECT_TRUE(g.rules->isCollided);
    // The number of running sequences shows at once that the second request started nothing,
    // without waiting for the dialogs.
    EXPECT_EQ(g.game.rt().runningSequences(), 1u);
    g.game.frames(60);
    g.touch("Things/River");  // water after the last life: still a failure, the same one
    EXPECT_EQ(g.game.rt().runningSequences(), 1u);
    // The wait is 2 frames for the 0.02 s and 240 for the 4 s, 242 in all. 60 have passed, so 182
    // remain. Had the river restarted the wait, the dialog would still be closed here.
    g.game.frames(3 * 60 + 2);  // 4.02 s after the first touch (the 0.02 s take two frames)
    EXPECT_TRUE(g.failedShown());
    EXPECT_EQ(g.game.countLog("Bhai g dobara start karo"), 1);
    swim::game_time::setScale(1);  // a failure copy still waiting would open a second dialog now
    // 600 frames are 10 s, more than twice a whole failure, so even one started by the river would
    // have ended by now.
    g.game.frames(600);
    EXPECT_EQ(g.game.countLog("Bhai g dobara start karo"), 1);
}

TEST(DrivingContactRules, APedestrianFallsStopsAndCanBeDrivenThrough) {
    CarGame g(3);
    g.game.frames(30);
    swim::Vec3 at = g.game.find("Walker")->transform().position();
    g.touch("Walker");
    auto* walker = g.game.find("Walker");
    EXPECT_EQ(walker->get<swim::Animation>()->playing, "death");
    EXPECT_FALSE(walker->get<PathFollower>()->enabled());
    EXPECT_FALSE(walker->get<swim::BoxCollider>()->enabled());
    g.game.frames(60);
    EXPECT_LT(swim::distance(walker->transform().position(), at), 0.05f) << "it walks no more";
}

TEST(DrivingContactRules, AStoppedVehicleStaysWhereItIs) {
    CarGame g(3);
    g.game.frames(30);
    g.touch("hummercar2");
    // The position is taken after the touch, so the distance below counts only movement that
    // happens once the vehicle is stopped.
    swim::Vec3 at = g.game.find("hummercar2")->transform().position();
    g.game.frames(120);
    EXPECT_LT(swim::distance(g.game.find("hummercar2")->transform().position(), at), 1e-4f);
    // hummercar1 is measured from its place in the scene, so the 30 frames before the touch count
    // as well as the 120 after it.
    EXPECT_GT(swim::distance(g.game.find("hummercar1")->transform().position(), swim::Vec3{-20, 0, 30}), 1.0f)
        << "the others drive on";
}

// A missing reference ends the contact's handling at that rule; the rules before it stay done.
TEST(DrivingContactRules, AMissingReferenceEndsTheContactAtThatRule) {
    CarGame g(3);
    // Only the tyres reference is emptied. The stop before it and the wheels after it are still
    // set, so they mark how far the contact got.
    g.rules->hummercar1tyres = swim::ObjectRef();
    // The exception comes out because touch calls the rule directly, with no runtime in between to
    // catch it.
    EXPECT_THROW(g.touch("hummercar1"), swim::MissingReference);
    EXPECT_FALSE(g.moving("hummercar1")) << "the stop came before the tyres";
    EXPECT_FALSE(g.game.find("hummercar1/Wheels")->activeSelf()) << "the wheels come after the tyres";

    // A lifeCount the icons do not cover is bad scene data: the contact ends before any life goes.
    CarGame h(5);
    // Five lives would need the icon at index 4, and the list ends at 2. The kind of exception is
    // left open: what counts is that the contact ends with the count and the icons unchanged.
    EXPECT_ANY_THROW(h.touch("Things/wall"));
    EXPECT_EQ(h.rules->lifeCount, 5);
    EXPECT_EQ(h.iconsOn(), 3);
}

TEST(DrivingContactRules, ParkingCountersAreClassWideAndStartAtZero) {
    CarGame g(3);
    EXPECT_EQ(CarCollisionRules::parkingcounter, 0);
    EXPECT_EQ(CarCollisionRules::parkingcounter2, 0);
    CarCollisionRules::parkingcounter = 4;
    ASSERT_TRUE(g.game.load(0));
    g.game.frames(2);
    EXPECT_EQ(CarCollisionRules::parkingcounter, 4) << "kept across level loads";
}

// --- The bus level's cut-scene -------------------------------------------------------------

std::string walker(const std::string& name) {
    // The single track moves the object itself, as its path is empty, from z 0 to z 30 in 30 s:
    // one unit a second. The clip does not loop, and at 30 s it outlasts the 25 s that the longest
    // test runs.
    return R"({"name": ")" + name + R"(", "components": [{"type": "Animation", "clips": [
        {"name": "walk", "length": 30, "tracks": [{"path": "", "property": "position", "keys": [[0, 0, 0, 0], [30, 0, 0, 30]]}]}]}]})";
}

std::string cutScene() {
    return R"({"objects": [
      {"name": "Cut", "components": [{"type": "BusCutScene", "Armyman1": "Walkers/Armyman1", "Armyman2": "Walkers/Armyman2",
        "monst1": "Walkers/monst1", "monst2": "Walkers/monst2", "monst3": "Walkers/monst3", "control": "Controls",
        "cam": "CutCamera", "Pcam": "PlayerCamera", "destination": "Destination", "bus": "Bus",
        "dummybus": "DummyBus", "bar": "Bar"}]},
      {"name": "Walkers", "children": [{"name": "Armyman1"}, )" + walker("Armyman2") + ", " + walker("monst1") + ", " +
           walker("monst2") + ", " + walker("monst3") + R"(]},
      {"name": "CutCamera", "components": [{"type": "Camera"}]},
      {"name": "PlayerCamera", "active": false}, {"name": "Controls", "active": false},
      {"name": "Destination", "active": false}, {"name": "Bus", "active": false}, {"name": "DummyBus"},
      {"name": "Bar", "active": false}]})";
}

TEST(BusCutScene, CharactersVanishAtTheirTimesAndTheBusIsDrivableAtSeventeenPointSeven) {
    // With and without a pause of 2 s (time scale 0) during the cut-scene, which stretches it.
    for (double pause : {0.0, 2.0}) {
        SCOPED_TRACE(pause);
        TestGame game({{0, cutScene()}});
        ASSERT_TRUE(game.load(0));
        // The expected times are whole multiples of 0.05 s, for example 15.7 s = 314 steps, so
        // each event can fall exactly on a frame.
        const double dt = 0.05;
        std::map<std::string, double> gone;
        double t = 0;  // seconds since the level's first frame
        // 500 frames are 25 s. The last event of the paused run comes at 17.7 + 2 = 19.7 s, which
        // leaves time for an unwanted second run to show.
        for (int f = 0; f < 500; ++f) {
            if (pause > 0 && f == 40) swim::game_time::setScale(0);
            // 2 s / 0.05 s = 40 frames, so time stands still for frames 40 to 79 and runs again
            // from frame 80.
            if (pause > 0 && f == 40 + static_cast<int>(pause / dt)) swim::game_time::setScale(1);
            game.frames(1, dt);
            // The first frame only starts the level, so it adds nothing. t goes on during the
            // pause, which is why the expected times below are shifted by the pause.
            if (f > 0) t += dt;
            for (const char* o : {"Walkers/monst1", "Walkers/monst2", "Walkers/monst3", "Walkers/Armyman2", "Walkers/Armyman1",
                                  "DummyBus"})
                if (!game.find(o)->activeSelf() && !gone.count(o)) gone[o] = t;
            if (game.find("Bus")->activeSelf() && !gone.count("bus shown")) gone["bus shown"] = t;
            // 340 frames are 17 s, short of the end at 17.7 s even without a pause. The clip must
            // still read as playing on characters that have already vanished.
            if (f < 340) {
                for (const char* w : {"Walkers/Armyman2", "Walkers/monst1", "Walkers/monst2", "Walkers/monst3"}) {
                    ASSERT_EQ(game.find(w)->get<swim::Animation>()->playing, "walk") << w << " at frame " << f;
                }
            }
        }
        const std::map<std::string, double> expected = {
            {"Walkers/monst1", 6.0},    {"Walkers/monst2", 10.5},   {"Walkers/monst3", 14.5},
            {"Walkers/Armyman2", 15.7}, {"Walkers/Armyman1", 17.7}, {"DummyBus", 17.7}, {"bus shown", 17.7}};
        for (const auto& [what, at] : expected) {
            // The fatal check comes first because indexing the map with a missing name would add
            // it with time 0 and hide that the event never came.
            ASSERT_TRUE(gone.count(what)) << what;
            EXPECT_NEAR(gone[what], at + pause, 1e-6) << what;
        }
        // The cut-scene's camera is switched off as a component, so this reads the Camera's own
        // flag. The others are judged by their objects.
        EXPECT_FALSE(game.find("CutCamera")->get<swim::Camera>()->enabled());
        for (const char* o : {"PlayerCamera", "Controls", "Destination", "Bar"}) EXPECT_TRUE(game.find(o)->activeSelf()) << o;
        EXPECT_EQ(game.countLog("kill"), 1) << "the cut-scene runs once";
        EXPECT_FALSE(game.logContains("[error]")) << game.logText();
    }
}

TEST(BusCutScene, TheWalkGoesOnRatherThanStartingOverEachFrame) {
    TestGame game({{0, cutScene()}});
    ASSERT_TRUE(game.load(0));
    game.frames(60);
    // The walk covers one unit a second, so after 60 frames z is close to 1. A clip begun anew on
    // each frame would stay near 0.
    EXPECT_GT(game.find("Walkers/monst1")->transform().position().z, 0.9f);
}

// --- The destination -----------------------------------------------------------------------

std::string destinationScene() {
    return R"({"objects": [)" + std::string(kDialogs) + R"(
      {"name": "PlayerCamera"}, {"name": "Controls"}, {"name": "Marker"},
      {"name": "Destination", "position": [0, 1, 20],
       "components": [{"type": "BoxCollider", "isTrigger": true, "size": [10, 4, 2]},
                      {"type": "LevelDestination", "Pcam": "PlayerCamera", "cam": "Main Camera", "control": "Controls",
                       "destination": "Marker", "bus": "Bus"}]},
      {"name": "Bus", "position": [0, 1, 10], "components": [{"type": "RigidBody", "mass": 5000, "useGravity": false}],
       "children": [{"name": "Front", "position": [0, 0, 3], "components": [{"type": "BoxCollider", "size": [2, 2, 1]}]},
                    {"name": "Middle", "position": [0, 0, 0], "components": [{"type": "BoxCollider", "size": [2, 2, 1]}]},
                    {"name": "Rear", "position": [0, 0, -3], "components": [{"type": "BoxCollider", "size": [2, 2, 1]}]}]},
      {"name": "Ball", "position": [30, 1, 20], "components": [{"type": "SphereCollider"}, {"type": "RigidBody", "useGravity": false}]}
    ]})";
}

// Several colliders entering within a second: the dialog still opens 1 s after the first entry.
TEST(Destination, ArrivalOfSeveralCollidersWithinASecondWinsOneSecondAfterTheFirst) {
    TestGame game({{0, destinationScene()}});
    ASSERT_TRUE(game.load(0));
    game.frames(1);
    auto* fin = game.find("Destination")->get<LevelDestination>();
    SceneObject& bus = *game.find("Bus");
    fin->triggerEntered(bus);
    EXPECT_FALSE(game.find("Controls")->activeSelf()) << "the controls go on arrival";
    for (int f = 0; f < 59; ++f) {
        if (f == 20 || f == 45) fin->triggerEntered(bus);  // more of the bus comes in
        game.frames(1);
        ASSERT_FALSE(game.find("UI/Success")->activeSelf()) << "frame " << f;
    }
    game.frames(1);  // 1 s after the first entry
    EXPECT_TRUE(game.find("UI/Success")->activeSelf());
    EXPECT_EQ(swim::game_time::scale(), 0.0f);
    for (const char* o : {"PlayerCamera", "Marker", "Bus"}) EXPECT_FALSE(game.find(o)->activeSelf()) << o;
    game.frames(120);
    EXPECT_EQ(game.countLog("kill"), 1) << "the later runs wait with time stopped";
}

// The same through the physics: a bus of three colliders drives in.
TEST(Destination, ABusOfSeveralCollidersDrivingInWinsOnce) {
    TestGame game({{0, destinationScene()}});
    ASSERT_TRUE(game.load(0));
    game.frames(1);
    // The front collider's face is at z 13.5 and the trigger begins at 19, so at 8 units a second
    // it enters after about 0.69 s. The middle follows 3 / 8 = 0.375 s later and the rear 0.75 s
    // later, both before the first entry's second is over.
    game.find("Bus")->get<swim::RigidBody>()->setVelocity({0, 0, 8});
    int arrived = -1;
    // The loop ends at the dialog or after 4 s, so a win that never comes ends in a failed check
    // and not in an endless run.
    for (int f = 0; f < 240 && !game.find("UI/Success")->activeSelf(); ++f) {
        game.frames(1);
        // The controls going off mark the arrival. Only the first such frame is kept, and -1 means
        // that the bus never got there.
        if (arrived < 0 && !game.find("Controls")->activeSelf()) arrived = f;
    }
    ASSERT_GE(arrived, 0) << game.logText();
    EXPECT_TRUE(game.find("UI/Success")->activeSelf());
    game.frames(60);
    EXPECT_EQ(game.countLog("kill"), 1);
}

TEST(Destination, AnythingRollingInWins) {
    TestGame game({{0, destinationScene()}});
    ASSERT_TRUE(game.load(0));
    game.frames(1);
    // The ball has 25 units to go to the trigger's edge at x 5, at most 2.5 s at this speed. The 4
    // s below leave enough for the one second of waiting.
    game.find("Ball")->get<swim::RigidBody>()->setVelocity({-10, 0, 0});
    game.frames(240);
    EXPECT_TRUE(game.find("UI/Success")->activeSelf()) << game.logText();
}

// --- The wooden object ---------------------------------------------------------------------

TEST(WoodenObject, FindsTheMainCameraAndFailsOnlyThroughItsSequence) {
    std::string scene = R"({"objects": [)" + std::string(kDialogs) + R"(
      {"name": "Ground", "tag": "ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
      {"name": "Crate", "position": [0, 2, 0], "components": [{"type": "BoxCollider"}, {"type": "RigidBody"},
        {"type": "WoodenContact", "b": true}]}]})";
    TestGame game({{0, scene}});
    ASSERT_TRUE(game.load(0));
    game.frames(120);  // the crate falls onto the ground
    auto* wood = game.find("Crate")->get<WoodenContact>();
    EXPECT_EQ(wood->cam.get(), game.find("Main Camera")->get<swim::Camera>());
    EXPECT_FALSE(wood->b) << "cleared at its start";
    EXPECT_FALSE(game.find("UI/Failed")->activeSelf()) << "touching the ground fails nothing";
    EXPECT_EQ(swim::game_time::scale(), 1.0f);
    wood->startSequence("anim");
    game.frames(29);
    EXPECT_FALSE(game.find("UI/Failed")->activeSelf());
    game.frames(1);
    EXPECT_TRUE(game.find("UI/Failed")->activeSelf());
    EXPECT_EQ(swim::game_time::scale(), 0.0f);
    EXPECT_TRUE(wood->b);
    EXPECT_TRUE(game.logContains("level failed"));
}

}  // namespace

namespace {

// The rules as the physics delivers them: a car body (switched off, which changes nothing) runs
// into a wall, then into a van whose touched part is its door.
TEST(DrivingContactRules, ThePhysicsDeliversTouchesToTheRulesEvenWhenSwitchedOff) {
    std::string scene = R"({"objects": [)" + std::string(kDialogs) + R"(
      {"name": "HUD", "children": [{"name": "Life0"}, {"name": "Life1"}, {"name": "Life2"}]},
      {"name": "CarCamera"}, {"name": "TiltButton"},
      {"name": "Car", "position": [0, 1, 0],
       "components": [{"type": "RigidBody", "mass": 1000, "useGravity": false},
         {"type": "CarCollisionRules", "enabled": false, "playerLife": ["HUD/Life0", "HUD/Life1", "HUD/Life2"],
          "lifeCount": 3, "carcamera": "CarCamera", "cartitlecontrolbutton": "TiltButton"}],
       "children": [{"name": "Hull", "components": [{"type": "BoxCollider", "size": [2, 1, 4]}]},
                    {"name": "Cabin", "position": [0, 0.8, -0.5], "components": [{"type": "BoxCollider", "size": [1.8, 0.6, 2]}]}]},
      {"name": "Wall", "position": [0, 1, 6], "components": [{"type": "BoxCollider", "size": [10, 4, 1]}]},
      {"name": "Van", "tag": "ground", "position": [0, 1, -8], "components": [{"type": "RigidBody", "mass": 500, "useGravity": false}],
       "children": [{"name": "door", "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]}]}
    ]})";
    TestGame game({{0, scene}});
    ASSERT_TRUE(game.load(0));
    game.frames(1);
    auto* rules = game.find("Car")->get<CarCollisionRules>();
    auto* body = game.find("Car")->get<swim::RigidBody>();
    body->setVelocity({0, 0, 6});
    game.frames(60);
    EXPECT_EQ(rules->lifeCount, 2) << game.logText();
    EXPECT_EQ(game.countLog("Bus Takra with Cone Walljjj"), 1) << "hull and cabin on one wall make one touch";
    body->setVelocity({0, 0, -8});
    game.frames(120);
    EXPECT_EQ(game.countLog("Bus Takra with Cone doorjjj"), 1) << game.logText();
    EXPECT_EQ(rules->lifeCount, 2) << "the van is tagged ground: its door costs nothing";
    EXPECT_FALSE(game.logContains("[error]")) << game.logText();
}

}  // namespace
