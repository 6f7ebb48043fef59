// The car race driven by a hand that watches the road: a driver who sees where the car is a
// fifth to a third of a second late, decides again only every few frames, presses and lets go of
// the arrow keys (no half presses), aims at a line round the circuit and slows before the bends,
// as a person at a keyboard does. Each seed draws another reaction time, decision rhythm, top
// speed and sloppiness; the shipped level must be won by at least 8 of 10 such drivers, and the
// drivers who take the bends far too fast must crash out (the race is not won by holding Up).
// The game is the real one, from the shipped build manifest, in this process, so the driver can
// look at it between frames.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/GameSetup.hpp"
#include "app/RunnerOptions.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Scene.hpp"
#include "missions/CarCollisionRules.hpp"
#include "platform/Input.hpp"
#include "platform/SceneObject.hpp"
#include "vehicles/SteeringWheel.hpp"

#ifndef SWIM_SOURCE_DIR
#error "SWIM_SOURCE_DIR must name the repository root"
#endif

namespace fs = std::filesystem;
using namespace swim;

namespace {

struct P2 {
    float x, z;
};

// The line a driver follows: out of the grid, round the four cut corners, under the gantry.
const std::vector<P2> kLine = {{-4, 40},  {-4, 56},  {0, 80},   {0, 176}, {10, 190}, {22, 200},
                               {78, 200}, {90, 190}, {100, 178}, {100, 22}, {90, 10}, {78, 0},
                               {22, 0},   {10, 10},  {2, 22},    {0, 32},    {0, 60}};

struct Seen {
    P2 pos, heading;
    float speed;
    std::vector<P2> others;
};

// What kind of driver a seed makes.
struct Driver {
    int reaction;     // frames between what happens and what the driver sees
    int rhythm;       // frames between decisions
    float topSpeed;   // on the straights, units a second
    float bendSpeed;  // into the bends
    float sloppy;     // how far off the wheel may be before the driver corrects it
};

Driver driverFor(unsigned seed, bool reckless) {
    std::mt19937 rng(seed);
    auto pick = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    Driver d;
    d.reaction = static_cast<int>(pick(12, 20));  // 0.2 to 0.33 s
    d.rhythm = static_cast<int>(pick(3, 7));
    d.topSpeed = pick(13, 15);
    d.bendSpeed = reckless ? 16 : pick(6, 7.5f);
    d.sloppy = pick(6, 20);
    return d;
}

class Follower {
public:
    // The closest point on the line from segment `seg_` on, never going back.
    void project(P2 p) {
        float best = 1e9f;
        int bestSeg = seg_;
        float bestT = 0;
        for (int i = seg_; i < std::min<int>(seg_ + 3, static_cast<int>(kLine.size()) - 1); ++i) {
            P2 a = kLine[static_cast<size_t>(i)], b = kLine[static_cast<size_t>(i) + 1];
            float dx = b.x - a.x, dz = b.z - a.z;
            float t = std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / (dx * dx + dz * dz), 0.0f, 1.0f);
            float d = std::hypot(p.x - (a.x + dx * t), p.z - (a.z + dz * t));
            if (d < best) best = d, bestSeg = i, bestT = t;
        }
        seg_ = bestSeg;
        t_ = bestT;
    }
    // The point `dist` further along the line and the line's direction there.
    void along(float dist, P2& at, P2& dir) const {
        int i = seg_;
        float t = t_;
        while (true) {
            P2 a = kLine[static_cast<size_t>(i)], b = kLine[static_cast<size_t>(i) + 1];
            float L = std::hypot(b.x - a.x, b.z - a.z);
            float rest = (1 - t) * L;
            if (dist <= rest || i + 2 >= static_cast<int>(kLine.size())) {
                float tt = std::min(1.0f, t + dist / L);
                at = {a.x + (b.x - a.x) * tt, a.z + (b.z - a.z) * tt};
                dir = {(b.x - a.x) / L, (b.z - a.z) / L};
                return;
            }
            dist -= rest;
            ++i;
            t = 0;
        }
    }

private:
    int seg_ = 0;
    float t_ = 0;
};

struct Keys {
    bool up = false, down = false, left = false, right = false;
};

// One decision from what the driver saw: the keys to hold until the next.
Keys decide(const Driver& d, const Seen& s, float wheel, Follower& f, float& shift) {
    f.project(s.pos);
    float look = std::max(6.0f, s.speed * 0.55f);
    P2 target, dir;
    f.along(look, target, dir);
    // Pass a car ahead on the side away from it.
    float wantShift = 0;
    for (P2 q : s.others) {
        float rx = q.x - s.pos.x, rz = q.z - s.pos.z;
        float ahead = rx * dir.x + rz * dir.z;
        if (ahead > -3 && ahead < 30) {
            P2 c, cd;
            f.along(std::max(0.0f, ahead), c, cd);
            float lat = -((q.x - c.x) * dir.z - (q.z - c.z) * dir.x);
            if (std::abs(lat - shift) < 3.6f) wantShift = lat > 0 ? -5.5f : 5.5f;
        }
    }
    shift += std::clamp(wantShift - shift, -0.6f, 0.6f);
    target.x += dir.z * shift;
    target.z += -dir.x * shift;
    float dx = target.x - s.pos.x, dz = target.z - s.pos.z;
    float alpha = std::atan2(s.heading.z * dx - s.heading.x * dz, s.heading.x * dx + s.heading.z * dz);
    float dist = std::hypot(dx, dz);
    float want = std::clamp(std::atan2(2 * 2.6f * std::sin(alpha), dist) * 57.3f * 18, -270.0f, 270.0f);
    Keys k;
    k.right = wheel < want - d.sloppy;
    k.left = wheel > want + d.sloppy;
    P2 far, farDir;
    f.along(look + std::max(12.0f, s.speed * 1.6f), far, farDir);
    float bend = std::abs(std::remainder(std::atan2(farDir.x, farDir.z) - std::atan2(dir.x, dir.z), 6.2831853f));
    float speed = bend > 0.35f || std::abs(alpha) > 0.6f ? d.bendSpeed : d.topSpeed;
    k.up = s.speed < speed - 0.5f;
    k.down = s.speed > speed + 2.0f;
    return k;
}

enum class Ending { Won, Failed, TimeUp, Undecided };

const char* name(Ending e) {
    switch (e) {
        case Ending::Won: return "won";
        case Ending::Failed: return "crashed out";
        case Ending::TimeUp: return "ran out of time";
        default: return "undecided";
    }
}

Ending race(const Driver& d, std::string& account) {
    app::RunnerOptions o;
    o.headless = true;
    o.scene = 19;
    o.ads = app::AdsMode::None;
    o.manifest = (fs::path(SWIM_SOURCE_DIR) / "assets/build.json").string();
    fs::path store = fs::temp_directory_path() / ("swim-race-driver-" + std::to_string(::getpid()) + ".txt");
    fs::remove(store);
    o.store = store.string();
    std::vector<std::string> log;
    std::string error;
    auto rt = app::startGame(o, [&](const std::string& line) { log.push_back(line); }, error);
    if (!rt) {
        account = "the game did not start: " + error;
        return Ending::Undecided;
    }
    auto find = [&](const char* path) { return rt->scene()->find(path); };
    SceneObject* car = find("CarRig/PlayerCar");
    auto* wheel = car ? car->get<SteeringWheel>() : nullptr;
    if (!car || !wheel) {
        account = "the race has no player car with a wheel";
        return Ending::Undecided;
    }
    std::deque<Seen> seen;  // the last frames, newest at the back
    Follower follower;
    float shift = 0;
    Keys keys;
    P2 last{0, 0};
    Ending ending = Ending::Undecided;
    auto* rules = car->get<CarCollisionRules>();
    int livesBefore = rules->lifeCount;
    std::string livesLost;
    const int lastFrame = 60 * 100;
    for (long f = 0; f < lastFrame && ending == Ending::Undecided; ++f) {
        Vec3 p = car->transform().position();
        Vec3 fw = car->transform().forward();
        float n = std::hypot(fw.x, fw.z);
        Seen now{{p.x, p.z}, {fw.x / n, fw.z / n}, f == 0 ? 0 : std::hypot(p.x - last.x, p.z - last.z) * 60, {}};
        last = now.pos;
        for (const char* other : {"Opponents/carfinal1", "Opponents/carfinal2", "Opponents/carfinal3"})
            if (SceneObject* q = find(other)) now.others.push_back({q->transform().position().x, q->transform().position().z});
        seen.push_back(now);
        if (static_cast<int>(seen.size()) > d.reaction + 1) seen.pop_front();
        // The lights go green at 10 s; before that the driver waits.
        if (f >= 600 && f % d.rhythm == 0) keys = decide(d, seen.front(), wheel->total, follower, shift);
        auto& held = rt->input().raw.keysHeld;
        held[static_cast<size_t>(input::Key::Up)] = keys.up;
        held[static_cast<size_t>(input::Key::Down)] = keys.down;
        held[static_cast<size_t>(input::Key::Left)] = keys.left;
        held[static_cast<size_t>(input::Key::Right)] = keys.right;
        rt->frame(1.0 / 60);
        if (find("UI/Success")->activeSelf()) ending = Ending::Won;
        if (find("UI/Failed")->activeSelf()) ending = Ending::Failed;
        if (find("UI/TimesUp")->activeSelf()) ending = Ending::TimeUp;
        if (ending != Ending::Undecided) account = "at frame " + std::to_string(f);
        int left = rules->lifeCount - (rules->isCollided ? 1 : 0);
        if (left != livesBefore) {
            livesLost += " " + std::to_string(f) + " (" + std::to_string(static_cast<int>(p.x)) + ", " +
                         std::to_string(static_cast<int>(p.z)) + ")";
            livesBefore = left;
        }
    }
    int lives = rules->lifeCount - (rules->isCollided ? 1 : 0);
    account += ", " + std::to_string(lives) + " lives left, lost at frames" + livesLost + "; touched:";
    for (const std::string& line : log)
        if (line.starts_with("Bus Takra with Cone ")) account += " " + line.substr(20, line.find("jjj") - 20);
    rt.reset();
    fs::remove(store);
    return ending;
}

std::string describe(unsigned seed, const Driver& d) {
    return "driver " + std::to_string(seed) + " (reaction " + std::to_string(d.reaction) + " frames, every " +
           std::to_string(d.rhythm) + ", top " + std::to_string(d.topSpeed) + ", bends " +
           std::to_string(d.bendSpeed) + ", slack " + std::to_string(d.sloppy) + ")";
}

TEST(RaceDriver, DriversWhoWatchTheRoadWinTheRace) {
    int wins = 0;
    std::string lost;
    for (unsigned seed = 1; seed <= 10; ++seed) {
        Driver d = driverFor(seed, false);
        std::string account;
        Ending e = race(d, account);
        if (e == Ending::Won) ++wins;
        else lost += describe(seed, d) + ": " + name(e) + " " + account + "\n";
    }
    EXPECT_GE(wins, 8) << "won " << wins << " of 10; the others:\n" << lost;
}

TEST(RaceDriver, DriversWhoTakeTheBendsFlatOutCrashOut) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
        Driver d = driverFor(seed, true);
        std::string account;
        Ending e = race(d, account);
        EXPECT_NE(e, Ending::Won) << describe(seed, d) << ": " << account;
    }
}

}  // namespace
