// The vehicle swap buttons (CarToHelicopterSwap: car to helicopter, HelicopterToCarSwap: back) as
// mirrors of each other, and the interior-camera button (InteriorCameraButton) with its faces, in step with the car's own
// view pad and C key.
#include <gtest/gtest.h>

#include <string>

#include "platform/Audio.hpp"
#include "platform/Camera.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Ui.hpp"
#include "support/CarScene.hpp"
#include "support/TestGame.hpp"
#include "vehicles/CarToHelicopterSwap.hpp"
#include "vehicles/HelicopterToCarSwap.hpp"
#include "vehicles/InteriorCameraButton.hpp"

namespace {

using swim::Vec3;
using swim::test_support::TestGame;

// Builds a scene that starts in driving mode: the helicopter, its sticks, its camera and
// DriveButton are inactive, so expectMode(game, false) already holds before the first press. Both
// swap components sit on the one object "Swap" and share the same field text; only player and
// Target differ, which lets the tests treat them as mirrors. Text passed in swapFieldsExtra lands
// straight after the last field, so it must begin with a comma to keep the JSON valid.
std::string swapScene(const std::string& swapFieldsExtra = "") {
    // AMissingReferenceEndsTheSwapAtThatStepWithWhatCameBeforeDone searches this text for the cam2
    // pair character by character. Respacing or renaming that pair makes the search fail, and the
    // replace that follows then throws std::out_of_range.
    const std::string fields = R"("Playercar": "Car", "flycar": "Heli", "joy1": "Sticks/joy1", "joy2": "Sticks/joy2",
        "control": "Controls", "cam1": "CarCam", "cam2": "HeliCam", "button1": "FlyButton", "butten2": "DriveButton")" +
                               swapFieldsExtra;
    // Takeoff and CarPark differ from the vehicles' starting places in both position and heading,
    // so expectAt cannot pass unless the swap really moved the vehicle. C5 starts disabled so that
    // a swap which enables every child of Controls is caught.
    return R"({"objects": [
      {"name": "Car", "position": [1, 0, 1], "components": [{"type": "VehicleCameraSettings"}]},
      {"name": "Heli", "active": false, "position": [9, 9, 9],
       "components": [{"type": "VehicleCameraSettings", "enabled": false}]},
      {"name": "Sticks", "children": [{"name": "joy1", "active": false}, {"name": "joy2", "active": false}]},
      {"name": "Controls", "components": [{"type": "Canvas"}], "children": [
        {"name": "C0", "components": [{"type": "UiImage"}]}, {"name": "C1", "components": [{"type": "UiImage"}]},
        {"name": "C2", "components": [{"type": "UiImage"}]}, {"name": "C3", "components": [{"type": "UiImage"}]},
        {"name": "C4", "components": [{"type": "UiImage"}]},
        {"name": "C5", "components": [{"type": "UiImage", "enabled": false}]}]},
      {"name": "CarCam"}, {"name": "HeliCam", "active": false},
      {"name": "FlyButton"}, {"name": "DriveButton", "active": false},
      {"name": "Takeoff", "position": [3, 4, 5], "rotation": [0, 90, 0]},
      {"name": "CarPark", "position": [-6, 0.5, 2], "rotation": [0, 180, 0]},
      {"name": "Swap", "components": [
        {"type": "CarToHelicopterSwap", "player": "Heli", "Target": "Takeoff", )" +
           fields + R"(},
        {"type": "HelicopterToCarSwap", "player": "Car", "Target": "CarPark", )" +
           fields + R"(}]}
    ]})";
}

// What shows in which mode: each row is shown (or enabled) in one mode only.
struct ModeRow {
    const char* path;
    const char* component;  // empty: the object is shown; else that component is enabled
    // True means on in flight and off on the road; false means the reverse.
    bool whileFlying;
};
// The Car and Heli objects appear twice, once for being shown and once for their
// VehicleCameraSettings, because a component's enabled flag is separate from its object's active
// flag.
const ModeRow kModeRows[] = {
    {"Car", "", false},          {"Heli", "", true},
    {"Sticks/joy1", "", true},   {"Sticks/joy2", "", true},
    {"CarCam", "", false},       {"HeliCam", "", true},
    {"FlyButton", "", false},    {"DriveButton", "", true},
    {"Controls/C0", "UiImage", false}, {"Controls/C1", "UiImage", false}, {"Controls/C2", "UiImage", false},
    {"Controls/C3", "UiImage", false}, {"Controls/C4", "UiImage", false},
    {"Car", "VehicleCameraSettings", false}, {"Heli", "VehicleCameraSettings", true},
};

// A missing object records a failure of its own, because the returned false could pass for a
// correct "off": while driving, a lost Heli would give false where false is expected.
bool isOn(TestGame& game, const ModeRow& r) {
    swim::SceneObject* o = game.find(r.path);
    if (!o) {
        ADD_FAILURE() << "no " << r.path;
        return false;
    }
    // Reads the object's own flag, so a hidden parent would not show up here.
    if (std::string(r.component).empty()) return o->activeSelf();
    return o->requireByTypeName(r.component).enabled();
}

void expectMode(TestGame& game, bool flying) {
    // A row must be on exactly when its mode is the current one. For Car, whileFlying is false:
    // with flying false the two are equal and it must be on, with flying true they differ and it
    // must be off.
    for (const ModeRow& r : kModeRows)
        EXPECT_EQ(isOn(game, r), r.whileFlying == flying) << r.path << " " << r.component;
    // Only the first five children of the controls are the driving controls.
    EXPECT_FALSE(game.find("Controls/C5")->get<swim::UiImage>()->enabled());
}

// Compares position and forward direction only, so a roll about the forward axis would go
// unnoticed.
void expectAt(TestGame& game, const char* moved, const char* target) {
    const swim::Transform& m = game.find(moved)->transform();
    const swim::Transform& t = game.find(target)->transform();
    EXPECT_NEAR((m.position() - t.position()).length(), 0.0f, 1e-5f) << moved;
    EXPECT_NEAR((m.forward() - t.forward()).length(), 0.0f, 1e-5f) << moved;
}

TEST(VehiclesSwap, FlyAndFlyupAreMirrorsOfEachOther) {
    TestGame game({{0, swapScene()}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    game.frames(1);
    expectMode(game, false);

    auto* toAir = game.find("Swap")->get<CarToHelicopterSwap>();
    auto* toRoad = game.find("Swap")->get<HelicopterToCarSwap>();
    // The second round starts from what the first swap back left behind, so anything that
    // Changecar fails to restore shows up when Policecar runs again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        toAir->Policecar();
        game.frames(1);
        expectMode(game, true);
        expectAt(game, "Heli", "Takeoff");
        toRoad->Changecar();
        game.frames(1);
        expectMode(game, false);
        expectAt(game, "Car", "CarPark");
    }
    // Pressed twice the same way: the same mode, nothing toggles back.
    toAir->Policecar();
    // No frame runs between the two calls, so the second meets the state exactly as the first left
    // it.
    toAir->Policecar();
    game.frames(1);
    expectMode(game, true);
    EXPECT_FALSE(game.logContains("[error]")) << game.logText();
}

TEST(VehiclesSwap, AMissingReferenceEndsTheSwapAtThatStepWithWhatCameBeforeDone) {
    // No helicopter camera: the swap stops where it would show it, after hiding the car's.
    std::string scene = swapScene();
    const std::string cam2 = R"("cam2": "HeliCam")";
    // Replaces the first match only. That one belongs to CarToHelicopterSwap, whose component is
    // written first; HelicopterToCarSwap keeps its camera.
    scene.replace(scene.find(cam2), cam2.size(), R"("cam2": null)");
    TestGame game({{0, scene}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    game.frames(1);
    // Called by name, the method still reports true although it stops partway; the stop is seen in
    // the single logged error, which names the field.
    EXPECT_TRUE(game.find("Swap")->get<CarToHelicopterSwap>()->call("Policecar"));
    EXPECT_FALSE(game.find("Car")->activeSelf());
    EXPECT_TRUE(game.find("Heli")->activeSelf());
    EXPECT_TRUE(game.find("Sticks/joy2")->activeSelf());
    EXPECT_FALSE(game.find("CarCam")->activeSelf());
    EXPECT_TRUE(game.find("FlyButton")->activeSelf()) << "the steps after it are not made";
    // The car is already hidden here, yet its component is still enabled: switching the camera
    // settings comes after the camera step.
    EXPECT_TRUE(game.find("Car")->requireByTypeName("VehicleCameraSettings").enabled());
    EXPECT_EQ(game.countLog("[error]"), 1) << game.logText();
    EXPECT_TRUE(game.logContains("cam2")) << game.logText();
}

// ---- the interior-camera button ----

// The car prefab's rig with a VIEW button of this script in front of the main camera.
struct CameraButton {
    // The text is spliced in after the rig's own objects, hence the leading comma. It leaves out
    // cam1 and UpperCamera, which the first camera test expects to be filled from the starting
    // sprite and the main camera. Here cam2 is a sprite name, not a camera as in the swap scene.
    car_test::CarGame car{swim::device::Platform::Desktop, {}, 800, 480, R"(,
      {"name": "CamButton", "position": [0, 6, -10],
       "components": [{"type": "BoxCollider", "size": [1, 1, 0.2]},
                      {"type": "SpriteRenderer", "sprite": "button"},
                      {"type": "AudioSource"},
                      {"type": "InteriorCameraButton", "clip": "click", "cam2": "circle",
                       "InsideCamera": "CarRig/Car/InteriorCam"}]})"};
    TestGame& game() { return *car.game; }
    InteriorCameraButton* button() { return game().find("CamButton")->get<InteriorCameraButton>(); }
    swim::SceneObject* inside() { return game().find("CarRig/Car/InteriorCam"); }
    std::string face() { return game().find("CamButton")->get<swim::SpriteRenderer>()->sprite; }
    // Projects the button's position through the main camera at each press. The tests check the
    // result right after it without running a frame themselves, so tapAt has to carry the whole
    // press through.
    void tapButton() {
        Vec3 s = swim::Camera::main()->screenPointOf(game().find("CamButton")->transform().position());
        game().tapAt({s.x, s.y});
    }
};

TEST(VehiclesCameraSwitch, EachPressOnTheButtonSwitchesTheInteriorCameraAndItsFace) {
    CameraButton b;
    b.game().frames(1);
    ASSERT_NE(b.button(), nullptr);
    EXPECT_EQ(b.button()->InsideCamera.get(), b.inside()) << "hidden, so the scene's own";
    EXPECT_EQ(b.button()->UpperCamera.get(), swim::Camera::main());
    EXPECT_EQ(b.button()->cam1, "button") << "the face it started with";
    EXPECT_FALSE(b.inside()->activeSelf());

    const struct {
        bool shown;
        const char* face;
    } presses[] = {{true, "circle"}, {false, "button"}, {true, "circle"}};
    for (const auto& p : presses) {
        b.tapButton();
        EXPECT_EQ(b.inside()->activeSelf(), p.shown);
        EXPECT_EQ(b.button()->FlagForCameraChange, p.shown);
        EXPECT_EQ(b.face(), p.face);
        EXPECT_EQ(b.car.car->camS, p.shown) << "the car's own flag in step";
    }
    // A press beside the button changes nothing.
    b.game().tapAt({20, 20});
    // The third press left the view shown, so a miss that still toggled would hide it.
    EXPECT_TRUE(b.inside()->activeSelf());
    EXPECT_FALSE(b.game().logContains("[error]")) << b.game().logText();
}

TEST(VehiclesCameraSwitch, TheCarsKeyAndTheButtonSwitchTheSameViewTurnAbout) {
    using swim::input::Key;
    CameraButton b;
    b.game().frames(1);
    // The frame with the key up separates one press from the next; the steps below press C twice
    // in a row, which would otherwise be one long hold.
    auto pressC = [&] {
        b.game().holdKey(Key::C, true);
        b.game().frames(1);
        b.game().holdKey(Key::C, false);
        b.game().frames(1);
    };
    // Each line: the switch used, then whether the driver's view shows and the button's face.
    const struct {
        const char* by;
        bool shown;
        const char* face;
    } steps[] = {{"C", true, "circle"}, {"button", false, "button"}, {"button", true, "circle"},
                 {"C", false, "button"}, {"C", true, "circle"},    {"button", false, "button"}};
    // The steps cover every succession of the two switches: key then button, button twice, button
    // then key, key twice. A button toggling a private flag would fail at the second step: C has
    // shown the view, the flag would go from false to true, and the view would stay shown where
    // hidden is expected.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.by);
        if (std::string(s.by) == "C")
            pressC();
        else
            b.tapButton();
        EXPECT_EQ(b.inside()->activeSelf(), s.shown) << "every switch switches";
        EXPECT_EQ(b.face(), s.face);
    }
}

// The interior camera is looked up by its tag at creation; the tag finds only what is shown, so a
// hidden camera is the one the scene names.
TEST(VehiclesCameraSwitch, TheInteriorCameraIsTheShownTaggedOneElseTheScenes) {
    const struct {
        const char* what;
        bool taggedShown;
        // nullptr leaves InsideCamera out of the JSON altogether.
        const char* field;
        const char* found;  // path, or "" for none
    } rows[] = {
        {"a shown tagged camera wins over the field", true, "Named", "Tagged"},
        {"a shown tagged camera without a field", true, nullptr, "Tagged"},
        {"hidden tagged camera: the field's", false, "Named", "Named"},
        {"hidden and no field: none", false, nullptr, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // For "Named" this yields a comma followed by the InsideCamera pair, ready to follow the
        // component's type.
        std::string field = r.field ? std::string(R"(, "InsideCamera": ")") + r.field + "\"" : "";
        // Named is inactive in every row and carries no tag, so only the field can lead to it.
        std::string scene = R"({"objects": [
          {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
          {"name": "Tagged", "tag": "innerCamera", "active": )" +
                            std::string(r.taggedShown ? "true" : "false") + R"(},
          {"name": "Named", "active": false},
          {"name": "Button", "components": [{"type": "InteriorCameraButton")" + field + "}]}]}";
        TestGame game({{0, scene}});
        ASSERT_TRUE(game.load(0)) << game.logText();
        game.frames(1);
        // An empty path stands for no camera, so the expected pointer is null and no lookup is
        // made.
        swim::SceneObject* want = std::string(r.found).empty() ? nullptr : game.find(r.found);
        EXPECT_EQ(game.find("Button")->get<InteriorCameraButton>()->InsideCamera.get(), want);
    }
}

TEST(VehiclesCameraSwitch, TheOperationShowsAndHidesTheView) {
    CameraButton b;
    b.game().frames(1);
    // The repeated true shows that the call sets the state and does not toggle it. No frame runs
    // between call and checks, so view, face and the car's flag must all change within the call.
    for (bool a : {true, true, false, true}) {
        b.button()->CameraEnableDisable(a);
        EXPECT_EQ(b.inside()->activeSelf(), a);
        EXPECT_EQ(b.face(), a ? "circle" : "button");
        EXPECT_EQ(b.car.car->camS, a);
    }
}

}  // namespace
