// The cars driven by the real program, headless, from input scripts on the driving test ground
// (tests/scenes/car_playground.json: scene 3 the car, scene 4 the bus): the keys of a desktop,
// the fingers of a phone on the pads and the steering wheel, and the same keys ignored on a phone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/GameRun.hpp"

namespace {

using namespace swim::test_support;

const fs::path kBuild = fs::path(SWIM_SOURCE_DIR) / "tests/scenes/car_playground_build.json";

double at(const json& dump, const std::string& path, int axis) {
    const json& o = objectAt(dump, path);
    return o.is_object() && o.contains("position") ? o["position"][static_cast<size_t>(axis)].get<double>() : -1e9;
}

class Driving : public Scenario {
protected:
    Outcome drive(int scene, const std::string& platform, const std::string& script) {
        fs::path input = write("drive.input", script);
        return run({"--manifest", kBuild.string(), "--scene", std::to_string(scene), "--platform", platform, "--ads",
                    "none", "--input", input.string()});
    }
};

// Keys: 4 s of gas with a right turn in the middle, then 2.5 s of brake (held on at a standstill
// the bus would reverse).
const char* kKeys = R"(at 0.5 key-down w
at 2.0 key-down d
at 2.6 key-up d
at 4.4 dump moving.json
at 4.5 key-up w
at 4.5 dump moving2.json
at 4.5 key-down s
at 7.0 key-up s
at 7.4 dump stopped.json
at 7.5 dump stopped2.json
at 7.6 quit
)";

TEST_F(Driving, KeysDriveTheCarAndTheBusOnADesktopOnly) {
    struct Row {
        int scene;
        const char* body;
        const char* platform;
        bool moves;
    };
    for (const Row& r : {Row{3, "CarRig/Car", "desktop", true}, Row{4, "Bus", "desktop", true},
                         Row{3, "CarRig/Car", "android", false}, Row{4, "Bus", "iphone", false}}) {
        SCOPED_TRACE(std::string(r.body) + " on " + r.platform);
        Outcome o = drive(r.scene, r.platform, kKeys);
        ASSERT_EQ(o.status, 0) << joined(o.log) << o.err;
        json moving = o.dump("moving.json"), stopped = o.dump("stopped.json");
        double z = at(moving, r.body, 2);
        // Distance covered in 0.1 s, at full speed and after the brake.
        auto planar = [&](const json& a, const json& b) {
            return std::hypot(at(b, r.body, 0) - at(a, r.body, 0), at(b, r.body, 2) - at(a, r.body, 2));
        };
        double fast = planar(moving, o.dump("moving2.json"));
        double slow = planar(stopped, o.dump("stopped2.json"));
        if (r.moves) {
            EXPECT_GT(z, 15.0) << "forward";
            EXPECT_GT(at(moving, r.body, 0), 0.3) << "turned right";
            EXPECT_GT(fast, 0.5) << "at speed";
            // The bus, braked to a standstill with the brake still held, backs off a little.
            EXPECT_LT(slow, 0.3 * fast) << "the brake stopped it";
            EXPECT_LT(at(stopped, r.body, 2) - z, 25.0) << "within a short way";
        } else {
            EXPECT_LT(z, 1.0);
        }
        EXPECT_EQ(o.countStartingWith("[error]"), 0) << joined(o.log);
    }
}

// A phone: one finger holds GAS (at the right edge, 70 reference pixels in), another turns the
// steering wheel clockwise from 12 to 3 o'clock round its centre (108, 378 from the top-left).
const char* kFingers = R"(at 0.5 touch 0 began 730 402
at 1.5 touch 1 began 108 318
at 1.55 touch 1 moved 138 326
at 1.6 touch 1 moved 160 348
at 1.65 touch 1 moved 168 378
at 2.0 dump turning.json
at 3.5 touch 1 ended 168 378
at 4.0 touch 0 ended 730 402
at 4.1 dump lifted.json
at 4.2 quit
)";

TEST_F(Driving, FingersOnThePadsAndTheWheelDriveTheCarOnAPhone) {
    Outcome o = drive(3, "android", kFingers);
    ASSERT_EQ(o.status, 0) << joined(o.log) << o.err;
    json turning = o.dump("turning.json"), lifted = o.dump("lifted.json");
    EXPECT_GT(fieldOf(turning, "CarRig/Car", "SteeringWheel", "total").get<double>(), 30.0);
    EXPECT_GT(fieldOf(turning, "CarRig/Car", "CarController", "steer").get<double>(), 1.0);
    EXPECT_TRUE(staticFlag(turning, "CarController.apply_gas"));
    EXPECT_GT(at(lifted, "CarRig/Car", 2), 3.0);
    EXPECT_GT(at(lifted, "CarRig/Car", 0), 0.1) << "turned right";
    EXPECT_FALSE(staticFlag(lifted, "CarController.apply_gas")) << "the gas finger ended on the pad";
    EXPECT_EQ(o.countStartingWith("[error]"), 0) << joined(o.log);
}

}  // namespace
