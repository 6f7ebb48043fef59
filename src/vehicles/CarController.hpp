#pragma once
// The player's own car: turns presses on three pads (gas, brake, gear) seen by a HUD camera into
// drive torque, braking torque and steering on the wheels, plays the engine loop whose pitch
// rises while the gas is held, spins the wheel models by the wheels' turning speed, and offers a
// horn and an interior-camera toggle. The steering angle comes from the on-screen steering wheel
// (SteeringWheel), which writes `steer`, already divided by `divider`.
//
// On a phone the pads are touched (any finger; gas and brake latch until released); in the
// editor the mouse presses them; on a desktop the mouse works as a finger and the keys drive
// too: Up or W gas, Down or S brake, G gear, Space horn, C interior camera (Left/Right or A/D turn
// the steering wheel).
#include <string>
#include <vector>

#include "platform/Audio.hpp"
#include "platform/Camera.hpp"
#include "platform/Describe.hpp"
#include "platform/Physics.hpp"
#include "platform/Ui.hpp"
#include "platform/Wheels.hpp"

class CarController : public swim::Component {
public:
    // Wheel objects: 0 and 1 front (steered), 2 and 3 rear (driven), 4 and 5 the extra wheels.
    std::vector<swim::ObjectRef> wheels;
    std::vector<swim::ObjectRef> frdisks;  // front wheel models that turn with the steering
    std::vector<swim::ObjectRef> tyre;     // wheel models that spin
    // Where each wheel's model hangs (one per element of `wheels`, or none): placed every frame
    // on the wheel's hub, so the models ride the suspension.
    std::vector<swim::ObjectRef> wheelModels;
    swim::Vec3 Center_of_Mass{};
    swim::Vec3 Center_of_Mass_Break{};
    float enginePower = 0;
    float power = 0;
    float brake = 0;
    float steer = 0;
    float divider = 30;
    bool isForwardGear = true;
    bool isjoystickup = true;
    swim::ObjectRef GasPad, BreakPad, GearPad;
    swim::ObjectRef joystick;
    std::string gearForward, gearReverse;  // gear pad faces (sprite names)
    swim::Ref<swim::TextLabel> gearLabel;  // the gear pad's letter: "D" forward, "R" reverse (none: the face alone)
    std::string joyForward, joyReverse;
    swim::Ref<swim::Camera> hcamera;
    swim::ObjectRef hornButton;
    std::string hornSound;
    bool StartTheCar = false;
    bool EngineStart = true;
    swim::ObjectRef cameraS;
    swim::ObjectRef inerCam;
    bool camS = false;
    std::string sound_carIdle;
    swim::Ref<swim::AudioSource> carIdle_audio;
    // Holding a straight: with the wheel let go and the car rolling forward, a heading within
    // `straightenWithin` degrees of a multiple of `straightenStep` degrees (the directions of the
    // level's roads) is steered onto it, by at most `straightenSteer` degrees of steering, so a
    // straight taken by keys or a rough thumb runs true. 0: off (the car steers as the wheel says).
    float straightenWithin = 0;
    float straightenStep = 90;
    float straightenSteer = 4;
    float assistSteer = 0;  // this frame's steering added by the above (for the dump)
    bool isFourWheelDrive = false;
    bool isGameHasMoreTires = false;
    bool isGameStart = true;
    bool isPaused = false;
    bool isGameFinished = false;
    bool isGameOver = false;
    int platform = 0;

    static bool apply_gas, apply_brakes, touchDown;

    // The engine loop starts this long after start-up.
    static constexpr float kEngineDelay = 2.0f;

    static void describe(swim::ClassBuilder<CarController>& c);
    // At load: the body, the wheels, the models and the pads the driving frame uses.
    void checkLoaded(swim::LoadCheck& check) const;
    void start() override;
    void update() override;
    // Shown again (the helicopter level's DRIVE, say): the engine hums again, unless a script
    // silenced it on purpose.
    void onEnabled() override;

    void Default();
    void Pause(bool val);
    void SetGameOverWithCrash(bool val);
    void isGameStarted(bool temp);
    void stopAllSounds();
    void SoundStop();
    void ApplyBreaks();
    swim::CarWheel* GetCollider(int n) const;
    void RotateTyres();
    bool isTouchDown() const;
    bool isTouchMoved() const;
    bool isTouchEnded() const;

    // Whether the engine loop is heard (not while it waits out its start delay).
    bool engineLoopPlaying() const;

private:
    void release();
    void placeWheelModels();
    void touchPath();
    void mousePath();
    void desktopKeys();
    void applyForces();
    float straighteningSteer() const;
    void placePad(const swim::ObjectRef& pad, float fromRightEdge);
    void switchGear();
    void showGearLetter();
    void toggleInteriorCamera();
    void playHorn();
    bool castPointer(swim::Vec2 screen);
    bool hitIs(const swim::ObjectRef& pad) const;
    void setPadSprite(const swim::ObjectRef& pad, const std::string& sprite);
    swim::CarWheel* wheel(size_t n) const;
    swim::RigidBody* body() const;

    swim::RayHit hit;
    double engineStartsAt_ = 0;
    bool engineOn_ = false;  // started at start-up and not silenced by a script since
};
