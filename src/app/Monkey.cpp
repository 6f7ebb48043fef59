/*
 * Drives a game frame by frame with input drawn from one seeded generator and gathers counts,
 * memory and timings into a MonkeyReport. runMonkey owns the report, starts the Monkey once and
 * then calls step for each frame, which restarts a game that has quit, lets act write the
 * runtime's raw input and runs the frame. Presses, fingers, keys and the stick are held as
 * countdowns of frames, worked down before new ones start. All draws share the generator, so
 * adding, dropping or reordering one changes the rest of the run for a given seed.
 */
#include "app/Monkey.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

#include "app/GameSetup.hpp"
#include "engine/core/Runtime.hpp"
#include "platform/Camera.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Ui.hpp"
#include "platform/packages/Joystick.hpp"

namespace swim::app {

namespace {

// Resident memory now and at its peak, in kB, from /proc/self/status.
void memoryKb(long& now, long& peak) {
    // If the file cannot be opened, the loop body does not run and both values stay 0.
    std::ifstream in("/proc/self/status");
    std::string line;
    now = peak = 0;
    while (std::getline(in, line)) {
        // The label is six characters long, so atol starts after the colon, skips the blanks and
        // stops at the unit: "VmRSS:  5120 kB" gives 5120.
        if (line.rfind("VmRSS:", 0) == 0) now = std::atol(line.c_str() + 6);
        // This mark belongs to the whole process, so a second run in the same process still sees
        // the peak of the first.
        if (line.rfind("VmHWM:", 0) == 0) peak = std::atol(line.c_str() + 6);
    }
}

class Monkey {
public:
    // Both arguments are kept as references and must outlive the Monkey.
    Monkey(const MonkeyOptions& o, MonkeyReport& r) : opt_(o), report_(r), rng_(o.seed) {}

    bool start() {
        std::string error;
        // The old runtime is destroyed before the new one is made, so the two do not exist side by
        // side.
        rt_.reset();
        // The log callback captures this, so the Monkey must stay at one address while the runtime
        // lives.
        rt_ = startGame(opt_.run, [this](const std::string& line) { onLog(line); }, error);
        if (!rt_) report_.startError = error;
        // The new game has seen no touch begin; countdowns left from the old one would send it
        // moves and ends for touches it does not know.
        held_ = {};
        touches_.clear();
        return rt_ != nullptr;
    }

    // Needs a successful start first. It returns false only when a restart fails; rt_ is then null
    // and startError is set, so it must not be called again.
    bool step() {
        if (rt_->quitRequested()) {
            ++report_.restarts;
            if (!start()) return false;
        }
        act();
        rt_->frame(opt_.run.dt);
        // Read after the frame, so a frame that changes the scene index counts for the new scene.
        report_.scenesVisited.insert(rt_->sceneIndex());
        ++report_.framesIn[rt_->sceneIndex()];
        return true;
    }

private:
    // Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2^-53, which
    // gives 0 up to but not including 1.
    double uniform() { return static_cast<double>(rng_() >> 11) * 0x1.0p-53; }
    // below(6) gives 0 to 5. Zero or less gives 0, which is no valid index into an empty list, so
    // callers test for empty first.
    int below(int n) { return n <= 0 ? 0 : static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
    // The result can be b itself, because a uniform() very close to 1 rounds to 1.0f.
    float between(float a, float b) { return a + static_cast<float>(uniform()) * (b - a); }

    Vec2 randomPoint() {
        return {between(0, static_cast<float>(opt_.run.screenWidth)), between(0, static_cast<float>(opt_.run.screenHeight))};
    }

    void onLog(const std::string& line) {
        if (line.rfind("[scene] loaded", 0) == 0) ++report_.sceneLoads;
        if (line.rfind("[error]", 0) != 0) return;
        ++report_.errors;
        // Bounds the map on long runs: a 21st distinct text raises errors but gets no entry, while
        // repeats of a kept text still count.
        if (report_.errorLines.size() < 20 || report_.errorLines.count(line)) ++report_.errorLines[line];
    }

    // Centres of the buttons a player could press now.
    std::vector<Vec2> buttons() {
        std::vector<Vec2> out;
        if (engine::Scene* s = rt_->scene())
            for (Component* c : s->components())
                if (auto* b = dynamic_cast<UiButton*>(c); b && !b->destroyed() && b->liveAndEnabled() && b->interactable)
                    out.push_back(b->screenRect().centre());
        return out;
    }
    // Screen points of the objects with colliders in front of the main camera.
    std::vector<Vec2> objects() {
        std::vector<Vec2> out;
        Camera* cam = Camera::main();
        engine::Scene* s = rt_->scene();
        if (!cam || !s) return out;
        for (Component* c : s->components()) {
            auto* col = dynamic_cast<Collider*>(c);
            if (!col || col->destroyed() || !col->liveAndEnabled()) continue;
            // The collider's center is in its object's own space, so it goes to world space first
            // and then to the screen.
            Vec3 p = cam->screenPointOf(col->object().transform().transformPoint(col->center));
            if (p.z > 0 && p.x >= 0 && p.y >= 0 && p.x <= opt_.run.screenWidth && p.y <= opt_.run.screenHeight)
                out.push_back({p.x, p.y});
        }
        return out;
    }
    std::vector<std::string> joysticks() {
        std::vector<std::string> out;
        if (engine::Scene* s = rt_->scene())
            for (Component* c : s->components())
                if (auto* j = dynamic_cast<joystick::VirtualJoystick*>(c); j && !j->destroyed() && j->liveAndEnabled())
                    out.push_back(j->joystickName);
        return out;
    }

    Vec2 target() {
        // One draw serves both tests, so a button miss falls through to the objects. With both
        // present the split is 50% buttons, 30% objects and 20% random points; with no buttons,
        // objects get 80%.
        double r = uniform();
        if (r < 0.5) {
            auto b = buttons();
            if (!b.empty()) return b[static_cast<size_t>(below(static_cast<int>(b.size())))];
        }
        if (r < 0.8) {
            auto o = objects();
            if (!o.empty()) return o[static_cast<size_t>(below(static_cast<int>(o.size())))];
        }
        return randomPoint();
    }

    // The pointer (and touch 0): a tap is down for a frame, a drag moves for some frames.
    void pointer(engine::RawInput& raw) {
        if (held_.frames > 0) {
            // A tap starts at 1, so the next call ends it. A drag that starts at 3 moves on two
            // calls and ends on the third.
            if (--held_.frames == 0) {
                raw.buttonsHeld[0] = false;
                raw.touchEvents.push_back({0, raw.pointer, input::TouchPhase::Ended});
            } else if (held_.drag) {
                raw.pointer = {raw.pointer.x + held_.step.x, raw.pointer.y + held_.step.y};
                raw.touchEvents.push_back({0, raw.pointer, input::TouchPhase::Moved});
            }
            // Nothing new starts in the call that releases, so touch 0 does not get Ended and
            // Began in one frame.
            return;
        }
        if (uniform() > 0.12) return;
        Vec2 at = target();
        raw.pointer = at;
        raw.buttonsHeld[0] = true;
        raw.touchEvents.push_back({0, at, input::TouchPhase::Began});
        held_.drag = uniform() < 0.25;
        // A drag lasts 2 to 41 calls, so it moves at least once before its release.
        held_.frames = held_.drag ? 2 + below(40) : 1;
        held_.step = held_.drag ? Vec2{between(-20, 20), between(-20, 20)} : Vec2{};
    }

    // Extra fingers 1..4 that come and go.
    void fingers(engine::RawInput& raw) {
        for (auto it = touches_.begin(); it != touches_.end();) {
            if (--it->second.frames <= 0) {
                raw.touchEvents.push_back({it->first, it->second.at, uniform() < 0.1 ? input::TouchPhase::Cancelled
                                                                                    : input::TouchPhase::Ended});
                // erase returns the next finger, so only the other branch advances the iterator.
                it = touches_.erase(it);
            } else {
                if (uniform() < 0.3) {
                    it->second.at = {it->second.at.x + between(-15, 15), it->second.at.y + between(-15, 15)};
                    raw.touchEvents.push_back({it->first, it->second.at, input::TouchPhase::Moved});
                }
                ++it;
            }
        }
        if (uniform() < 0.02) {
            // Gives 1 to 4, since 0 belongs to the pointer. An id still down is left alone, so no
            // finger begins twice.
            int id = 1 + below(4);
            if (!touches_.count(id)) {
                Finger f{target(), 1 + below(60)};
                touches_[id] = f;
                raw.touchEvents.push_back({id, f.at, input::TouchPhase::Began});
            }
        }
    }

    void act() {
        auto& raw = rt_->input().raw;
        pointer(raw);
        fingers(raw);
        // Keys: one pressed for a few frames now and then; the back key (escape) often enough to
        // open and close the pause.
        for (auto& k : keys_)
            if (k.second > 0 && --k.second == 0) raw.keysHeld[static_cast<size_t>(k.first)] = false;
        if (uniform() < 0.02) {
            constexpr input::Key kKeys[] = {input::Key::Escape, input::Key::Left, input::Key::Right,
                                            input::Key::Up,     input::Key::Down, input::Key::Space};
            // Seven in ten presses take one of the six keys above; the rest rely on 26 consecutive
            // key values starting at A.
            int k = uniform() < 0.7 ? static_cast<int>(kKeys[below(6)]) : static_cast<int>(input::Key::A) + below(26);
            raw.keysHeld[static_cast<size_t>(k)] = true;
            // Pressing a key that is still held restarts its countdown. Released keys stay in the
            // map at 0, which the release loop skips.
            keys_[k] = 1 + below(20);
        }
        // The value stays until a later draw replaces it; about three in ten changes go back to
        // the centre.
        if (uniform() < 0.01) raw.horizontal = uniform() < 0.3 ? 0.0f : between(-1, 1);
        if (uniform() < 0.01) raw.acceleration = {between(-1, 1), between(-1.5f, 0.5f), between(-1, 1)};
        // Joystick pushes held for a while, then let go.
        if (stick_.frames > 0 && --stick_.frames == 0) driveJoystick(*rt_, stick_.name, {}, true);
        // One stick is pushed at a time, because its name is needed again for the release.
        if (stick_.frames == 0 && uniform() < 0.02) {
            auto names = joysticks();
            if (!names.empty()) {
                stick_.name = names[static_cast<size_t>(below(static_cast<int>(names.size())))];
                stick_.frames = 1 + below(120);
                driveJoystick(*rt_, stick_.name, {between(-1, 1), between(-1, 1)}, false);
            }
        }
    }

    struct Held {
        int frames = 0;
        bool drag = false;
        Vec2 step{};
    };
    struct Finger {
        Vec2 at{};
        int frames = 0;
    };
    struct Stick {
        std::string name;
        int frames = 0;
    };

    const MonkeyOptions& opt_;
    MonkeyReport& report_;
    std::mt19937_64 rng_;
    std::unique_ptr<engine::Runtime> rt_;
    Held held_;
    std::map<int, Finger> touches_;
    std::map<int, int> keys_;  // key -> frames until release
    Stick stick_;
};

}  // namespace

MonkeyReport runMonkey(const MonkeyOptions& options) {
    MonkeyReport report;
    Monkey monkey(options, report);
    if (!monkey.start()) return report;
    // Marks the starting scene as visited even if the first frame leaves it; describe then shows
    // it with 0%.
    report.scenesVisited.insert(options.run.scene);
    // Warm-up: the first tenth (at most 100,000 frames); frame time is the mean over a window of
    // a tenth (at most 10,000 frames) just after it and at the very end.
    const long warm = std::min(options.frames / 10, 100000L);
    // With 10000 frames, warm and window are both 1000: the first window covers frames 1000 to
    // 1999 and the last 9000 to 9999. The minimum of 1 keeps the divisions below valid on short
    // runs.
    const long window = std::max(1L, std::min(options.frames / 10, 10000L));
    using Clock = std::chrono::steady_clock;
    Clock::time_point windowStart{};
    long now = 0, peak = 0;
    for (long n = 0; n < options.frames; ++n) {
        if (n == warm) {
            memoryKb(now, peak);
            report.warmKb = now;
            windowStart = Clock::now();
        }
        // Must come before windowStart is set again below: with 2 frames, warm is 0 and window 1,
        // so both tests hold at n = 1.
        if (n == warm + window)
            report.startFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - windowStart).count() / double(window);
        if (n == options.frames - window) windowStart = Clock::now();
        if (!monkey.step()) break;
        ++report.frames;
    }
    // With zero frames the window is still 1, so this is skipped and endFrameMs stays 0.
    if (options.frames >= window)
        report.endFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - windowStart).count() / double(window);
    memoryKb(now, peak);
    report.endKb = now;
    report.peakKb = peak;
    return report;
}

std::string describe(const MonkeyReport& r, int scene) {
    std::string visited;
    for (int s : r.scenesVisited) {
        auto it = r.framesIn.find(s);
        const long frames = it == r.framesIn.end() ? 0 : it->second;
        // Whole percents are rounded down, so 1 frame of 3 shows 33% and the shares can add up to
        // less than 100. A run without frames shows 0% instead of dividing by zero.
        visited += (visited.empty() ? "" : " ") + std::to_string(s) + " (" +
                   std::to_string(r.frames ? frames * 100 / r.frames : 0) + "%)";
    }
    char line[1024];
    // Text beyond 1023 characters is cut off, which a very long list of scenes could reach.
    std::snprintf(line, sizeof line,
                  "scene %d: frames %ld, scenes visited %s, scene loads %ld, restarts %ld, errors %ld, peak memory %.1f MB, "
                  "memory after warm-up %.1f MB -> end %.1f MB, frame time %.4f ms -> %.4f ms",
                  scene, r.frames, visited.c_str(), r.sceneLoads, r.restarts, r.errors, double(r.peakKb) / 1024,
                  double(r.warmKb) / 1024, double(r.endKb) / 1024, r.startFrameMs, r.endFrameMs);
    return line;
}

}  // namespace swim::app
