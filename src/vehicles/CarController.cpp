/*
 * Each driving frame clears the demand for power and braking, reads the pads by casting a ray from
 * the HUD camera, and turns the result into torque and steering on the wheels. Input and force
 * stay apart: mousePath(), touchPath() and desktopKeys() mostly set the static latches apply_gas
 * and apply_brakes, and applyForces() reads them afterwards. The latches outlive the frame, while
 * power and brake are rebuilt in it. castPointer() fills the shared `hit` that hitIs() compares,
 * so a cast has to come before its tests. start() must run before update(), as it creates the
 * engine's audio source.
 */
#include "vehicles/CarController.hpp"

#include <algorithm>
#include <cmath>

#include "platform/Device.hpp"
#include "platform/Input.hpp"
#include "platform/LoadChecks.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Store.hpp"
#include "platform/Time.hpp"
#include "platform/Ui.hpp"
#include "vehicles/DrivingShared.hpp"

using namespace swim;

// One set of latches serves every CarController, so start() on one car, or Pause(), also drops the
// gas and brake of another.
bool CarController::apply_gas = false;
bool CarController::apply_brakes = false;
bool CarController::touchDown = false;

void CarController::describe(ClassBuilder<CarController>& c) {
    c.field("wheels", &CarController::wheels);
    c.field("frdisks", &CarController::frdisks);
    c.field("tyre", &CarController::tyre);
    c.field("wheelModels", &CarController::wheelModels);
    c.field("Center_of_Mass", &CarController::Center_of_Mass);
    c.field("Center_of_Mass_Break", &CarController::Center_of_Mass_Break);
    c.field("enginePower", &CarController::enginePower);
    c.field("power", &CarController::power);
    c.field("brake", &CarController::brake);
    c.field("steer", &CarController::steer);
    c.field("divider", &CarController::divider);
    c.field("isForwardGear", &CarController::isForwardGear);
    c.field("isjoystickup", &CarController::isjoystickup);
    c.field("GasPad", &CarController::GasPad);
    c.field("BreakPad", &CarController::BreakPad);
    c.field("GearPad", &CarController::GearPad);
    c.field("joystick", &CarController::joystick);
    c.field("gearForward", &CarController::gearForward);
    c.field("gearReverse", &CarController::gearReverse);
    c.field("gearLabel", &CarController::gearLabel);
    c.field("joyForward", &CarController::joyForward);
    c.field("joyReverse", &CarController::joyReverse);
    c.field("hcamera", &CarController::hcamera);
    c.field("hornButton", &CarController::hornButton);
    c.field("hornSound", &CarController::hornSound);
    c.field("StartTheCar", &CarController::StartTheCar);
    c.field("EngineStart", &CarController::EngineStart);
    c.field("cameraS", &CarController::cameraS);
    c.field("inerCam", &CarController::inerCam);
    c.field("camS", &CarController::camS);
    c.field("sound_carIdle", &CarController::sound_carIdle);
    c.field("carIdle_audio", &CarController::carIdle_audio);
    c.field("straightenWithin", &CarController::straightenWithin);
    c.field("straightenStep", &CarController::straightenStep);
    c.field("straightenSteer", &CarController::straightenSteer);
    c.field("assistSteer", &CarController::assistSteer);
    c.field("isFourWheelDrive", &CarController::isFourWheelDrive);
    c.field("isGameHasMoreTires", &CarController::isGameHasMoreTires);
    c.field("isGameStart", &CarController::isGameStart);
    c.field("isPaused", &CarController::isPaused);
    c.field("isGameFinished", &CarController::isGameFinished);
    c.field("isGameOver", &CarController::isGameOver);
    c.field("platform", &CarController::platform);
    // Operations are reached by these strings: DiggerToDumperHandover calls "ApplyBreaks" by its
    // text. A changed name still compiles but no longer answers such a call.
    c.operation("Default", &CarController::Default);
    c.operation("Pause", &CarController::Pause);
    c.operation("SetGameOverWithCrash", &CarController::SetGameOverWithCrash);
    c.operation("isGameStarted", &CarController::isGameStarted);
    c.operation("stopAllSounds", &CarController::stopAllSounds);
    c.operation("SoundStop", &CarController::SoundStop);
    c.operation("ApplyBreaks", &CarController::ApplyBreaks);
    c.operation("RotateTyres", &CarController::RotateTyres);
    c.staticField("apply_gas", &apply_gas, false);
    c.staticField("apply_brakes", &apply_brakes, false);
    c.staticField("touchDown", &touchDown, false);
    c.loadCheck(&CarController::checkLoaded);
}
SWIM_COMPONENT(CarController);

// Everything here is used in every driving frame: a hole would end each frame with an error.
void CarController::checkLoaded(LoadCheck& check) const {
    namespace lc = load_checks;
    if (!object().get<RigidBody>()) check.fail("", "the car's object \"" + object().path() + "\" has no RigidBody");
    const size_t wheelCount = isGameHasMoreTires ? 6 : 4;
    const char* wheelsWhy = isGameHasMoreTires ? "front, rear and the two extra wheels" : "two front, two rear";
    lc::objects(check, "wheels", wheels, wheelCount, wheelsWhy);
    lc::eachHas<CarWheel>(check, "wheels", wheels, "CarWheel");
    lc::objects(check, "frdisks", frdisks, 0);
    lc::objects(check, "tyre", tyre, isGameHasMoreTires ? 6 : 0, "isGameHasMoreTires spins tyres 4 and 5");
    lc::objects(check, "wheelModels", wheelModels, 0);
    lc::wheelModels(check, wheelModels, object(), wheels);
    // These three are dereferenced without a test in start() or update(), so they are required.
    // hornButton, joystick and cameraS are not asked for, because hitIs() treats an empty
    // reference as not pressed.
    lc::object(check, "GasPad", GasPad);
    lc::object(check, "BreakPad", BreakPad);
    lc::object(check, "GearPad", GearPad);
    if (!hcamera.get()) check.fail("hcamera", "is empty; the pads are placed and pressed through it");
    // The steering wheel divides its turn by it (start-up sets it again from the stored "steer").
    check.positive("divider", divider);
}

namespace {

bool touchPlatform(int p) {
    return p == static_cast<int>(device::Platform::Android) || p == static_cast<int>(device::Platform::IPhone);
}

bool eitherHeld(input::Key a, input::Key b) { return input::keyHeld(a) || input::keyHeld(b); }
bool eitherUp(input::Key a, input::Key b) { return input::keyWentUp(a) || input::keyWentUp(b); }

}  // namespace

// For the driving code, which cannot go on without its wheels: an index past the end throws
// instead of returning null, so callers use the result untested. GetCollider() is the lenient
// counterpart and answers null for a bad index, an empty slot or an object without a CarWheel.
CarWheel* CarController::wheel(size_t n) const {
    if (n >= wheels.size()) throw MissingReference(&wheels, "wheels has no element " + std::to_string(n));
    return &wheels[n]->require<CarWheel>();
}

CarWheel* CarController::GetCollider(int n) const {
    if (n < 0 || static_cast<size_t>(n) >= wheels.size()) return nullptr;
    SceneObject* o = wheels[static_cast<size_t>(n)].get();
    return o ? o->get<CarWheel>() : nullptr;
}

RigidBody* CarController::body() const { return &object().require<RigidBody>(); }

void CarController::start() {
    isGameStart = true;
    camS = false;
    RigidBody* rb = body();
    rb->interpolate = true;
    rb->centerOfMass = Center_of_Mass;
    isForwardGear = true;
    showGearLetter();
    isjoystickup = true;
    apply_gas = apply_brakes = false;
    platform = static_cast<int>(device::platform());
    // Distances are from the right edge in 800-pixel layout units. On a screen 1600 pixels wide 70
    // becomes 140, which puts the gas pad at x = 1460, and 180 becomes 360, which puts the brake
    // at 1240.
    placePad(GasPad, driving::unitsX(70));
    placePad(BreakPad, driving::unitsX(180));
    placePad(GearPad, driving::unitsX(100));
    int fullLock = store::getInt("steer", 15);
    if (fullLock <= 0) {
        // 0 would make the car unsteerable (an endless divisor), a negative value steer it the
        // wrong way round: keep the default.
        logError("CarController on \"" + object().path() + "\": stored setting \"steer\" is " +
                 std::to_string(fullLock) + ", not a steering angle; steering with 15");
        fullLock = 15;
    }
    // Degrees of steering-wheel turn for one degree of road-wheel steering. With the default 15
    // this is 270 / 15 = 18, so a 270 degree turn steers by 15 degrees; a stored 30 gives 9 and a
    // quicker car.
    divider = 270.0f / static_cast<float>(fullLock);
    isFourWheelDrive = store::getInt("fourwheeldrive", 0) == 1;
    AudioSource& engine = object().add<AudioSource>();
    engine.clip = sound_carIdle;
    engine.playOnStart = false;
    engine.spatial = true;  // falls off linearly with distance
    engine.volume = 1;
    engine.loop = true;
    engine.playDelayed(kEngineDelay);
    // Kept beside the source because engineLoopPlaying() has to tell a loop that is waiting out
    // its delay from one that is heard.
    engineStartsAt_ = game_time::unscaledNow() + kEngineDelay;
    carIdle_audio = engine.refAs<AudioSource>();
    engineOn_ = true;
}

// Hiding the car silences its sources; showing it again starts the engine loop at once.
void CarController::onEnabled() {
    AudioSource* src = carIdle_audio.get();
    // engineOn_ is false before start() and after stopAllSounds(), so neither an early enabling
    // nor showing a silenced car starts the loop.
    if (!engineOn_ || !src || src->isPlaying()) return;
    src->play();
    // Brings the start time forward to now; with the old one, a car hidden and shown within the
    // first two seconds would count as silent although its loop runs.
    engineStartsAt_ = game_time::unscaledNow();
}

void CarController::placePad(const ObjectRef& pad, float fromRightEdge) {
    driving::placeAtScreenX(*hcamera, pad->transform(), static_cast<float>(device::screenWidth()) - fromRightEdge);
}

bool CarController::engineLoopPlaying() const {
    AudioSource* src = carIdle_audio.get();
    // The small tolerance keeps rounding in the clock sum from reporting the loop as silent at the
    // very moment it is due.
    return src && src->isPlaying() && game_time::unscaledNow() + 1e-6 >= engineStartsAt_;
}

void CarController::RotateTyres() {
    // Turns per minute times 360 / 60 is degrees per second, hence the 6. At 60 turns a minute and
    // a frame of 0.02 s each tyre turns 7.2 degrees. Wheel 0 sets the pace for the whole list.
    float degrees = wheel(0)->turnsPerMinute() * 6.0f * game_time::delta();
    for (auto& t : tyre) t->transform().rotate({degrees, 0, 0});
}

void CarController::placeWheelModels() {
    // Stops at the shorter list, so an empty wheelModels places nothing. Only the hub's position
    // is used; `turn` is there because hubPose() fills it, and the model keeps its own rotation.
    for (size_t i = 0; i < wheelModels.size() && i < wheels.size(); ++i) {
        Vec3 hub;
        Quat turn;
        wheel(i)->hubPose(hub, turn);
        wheelModels[i]->transform().setPosition(hub);
    }
}

void CarController::update() {
    RotateTyres();
    placeWheelModels();
    // Spinning and placing the models come before this return, so a held or finished car that
    // still rolls looks right. Past it nothing is written to the wheels, which keep the torque and
    // steering they were last given.
    if (isPaused || isGameOver || !isGameStart || driving::levelHeld()) return;

    RigidBody* rb = body();
    // Undoes last frame's braking pose: applyForces() moves the centre of mass while braking and
    // tilts the pressed pad, and relies on both being put back here.
    rb->centerOfMass = Center_of_Mass;
    GasPad->transform().setLocalRotation(Quat{});
    BreakPad->transform().setLocalRotation(Quat{});
    power = 0;
    brake = 0;
    // A finger that slides off a pad before lifting never ends on it, so the latches are dropped
    // once no finger is left. Phones only: on a desktop a zero count would also cancel what the
    // keys hold. It must come before the input is read, or it would wipe this frame's presses.
    if (touchPlatform(platform) && input::touchCount() == 0) release();
    touchDown = false;
    if (platform == static_cast<int>(device::Platform::Editor))
        mousePath();
    else
        touchPath();
    applyForces();

    // This setting changes only how the front models look: they follow the device's tilt, 10
    // degrees for an acceleration of 0.5, while the wheels themselves still steer by `steer` in
    // applyForces().
    if (store::getInt("steering", 0) != 0) {
        float yaw = 20.0f * input::acceleration().x;
        for (size_t i = 0; i < 2 && i < frdisks.size(); ++i) frdisks[i]->transform().setLocalEulerAngles({0, yaw, 0});
    } else {
        for (size_t i = 0; i < 2 && i < frdisks.size(); ++i)
            frdisks[i]->transform().setLocalEulerAngles({0, wheel(i)->steering, 0});
    }
    if (isGameHasMoreTires) {
        float dt = game_time::delta();
        // at() throws when the list is too short; checkLoaded() asks for six tyres whenever this
        // flag is set.
        tyre.at(4)->transform().rotate({wheel(4)->turnsPerMinute() * 6.0f * dt, 0, 0});
        tyre.at(5)->transform().rotate({wheel(5)->turnsPerMinute() * 6.0f * dt, 0, 0});
    }
}

void CarController::release() {
    power = 0;
    brake = 0;
    apply_brakes = false;
    apply_gas = false;
}

bool CarController::castPointer(Vec2 screen) {
    // Cleared first, so that a ray that meets nothing cannot leave the previous pointer's object
    // for hitIs() to match.
    hit = RayHit{};
    return physics::raycast(hcamera->rayThroughScreenPoint(screen), hit);
}

bool CarController::hitIs(const ObjectRef& pad) const {
    SceneObject* o = pad.get();
    // The null test matters for optional pads: without it an unassigned pad would equal a hit that
    // has no object.
    return o && hit.object == o;
}

void CarController::setPadSprite(const ObjectRef& pad, const std::string& sprite) {
    if (auto* s = pad->get<SpriteRenderer>()) s->sprite = sprite;
}

void CarController::switchGear() {
    // The face is picked from the gear being left, so this line must stay ahead of the flip; the
    // letter is drawn after it, from the new gear.
    setPadSprite(GearPad, isForwardGear ? gearReverse : gearForward);
    isForwardGear = !isForwardGear;
    showGearLetter();
}

void CarController::toggleInteriorCamera() {
    // camS mirrors whether inerCam is active. start() sets it to false without touching the
    // object, so the interior camera is expected to begin inactive.
    if (camS) {
        inerCam->setActive(false);
        camS = false;
    } else {
        inerCam->setActive(true);
        camS = true;
    }
}

void CarController::playHorn() { object().require<AudioSource>().playOnce(hornSound); }

void CarController::touchPath() {
    int n = input::touchCount();
    for (int i = 0; i < n; ++i) {
        input::Touch t = input::touch(i);
        if (!castPointer(t.position)) continue;
        if (t.phase == input::TouchPhase::Began) {
            if (hitIs(hornButton) && StartTheCar) playHorn();
            if (hitIs(GasPad)) {
                apply_gas = true;
                apply_brakes = false;
                touchDown = true;
            }
            if (hitIs(BreakPad)) {
                apply_brakes = true;
                apply_gas = false;
            }
            if (hitIs(joystick)) {
                setPadSprite(joystick, isjoystickup ? joyReverse : joyForward);
                isjoystickup = !isjoystickup;
            }
            if (hitIs(GearPad)) switchGear();
            if (hitIs(cameraS)) toggleInteriorCamera();
        }
        // Lifting any finger over either pad drops both latches, whichever pad that finger first
        // pressed.
        if (t.phase == input::TouchPhase::Ended && (hitIs(GasPad) || hitIs(BreakPad))) release();
    }
    // Worked out anew from where all fingers are now, not from where they began, so a finger that
    // slid onto the gas pad counts and one that slid off does not.
    touchDown = false;
    for (int i = 0; i < n; ++i) {
        if (castPointer(input::touch(i).position) && hitIs(GasPad)) {
            touchDown = true;
            break;
        }
    }
    // Has to sit between the finger scan, which would overwrite the touchDown set by the keys, and
    // the pitch step, which reads it.
    if (platform == static_cast<int>(device::Platform::Desktop)) desktopKeys();
    if (engineLoopPlaying()) {
        AudioSource& loop = *carIdle_audio;
        if (touchDown) {
            // Besides the sound, this block corrects the gas latch: a finger that slid onto the
            // pad latches it while the pitch climbs, and one that slid off loses it while the
            // pitch falls. Steps are per frame, 0.01 up until just past 1.4 and 0.02 down until
            // just under 1.0.
            if (loop.pitch <= 1.4f) {
                loop.pitch += 0.01f;
                apply_gas = true;
                apply_brakes = false;
            }
        } else if (loop.pitch >= 1.0f) {
            loop.pitch -= 0.02f;
            power = 0;
            brake = 0;
            apply_gas = false;
        }
    }
}

// A keyboard beside the mouse: the keys hold the pads as a finger would, and letting go of a
// key lets go of its pad (a desktop has no "all fingers lifted" to do it).
void CarController::desktopKeys() {
    using input::Key;
    bool braking = eitherHeld(Key::Down, Key::S);
    // The brake keys win over the gas keys. With W still held, letting go of S first releases both
    // latches, and the next test then latches the gas again in the same frame. Release waits until
    // neither key of a pair is held.
    if (braking) {
        apply_brakes = true;
        apply_gas = false;
    } else if (eitherUp(Key::Down, Key::S)) {
        release();
    }
    if (!braking && eitherHeld(Key::Up, Key::W)) {
        apply_gas = true;
        apply_brakes = false;
        touchDown = true;
    } else if (eitherUp(Key::Up, Key::W)) {
        release();
    }
    if (input::keyWentDown(Key::G)) switchGear();
    if (input::keyWentDown(Key::Space) && StartTheCar) playHorn();
    if (input::keyWentDown(Key::C)) toggleInteriorCamera();
}

void CarController::mousePath() {
    // The gas is read while the button is held, the brake, gear and camera only on the press
    // itself, so that holding the button does not flip gear or camera every frame.
    if (castPointer(input::pointerPosition())) {
        if (input::pointerHeld(0)) {
            if (hitIs(hornButton) && !EngineStart) playHorn();
            if (hitIs(GasPad)) {
                apply_gas = true;
                apply_brakes = false;
                touchDown = true;
            }
        }
        if (input::pointerWentDown(0)) {
            if (hitIs(BreakPad)) {
                log(BreakPad->name());
                apply_brakes = true;
                apply_gas = false;
            }
            if (hitIs(cameraS)) toggleInteriorCamera();
            if (hitIs(GearPad)) {
                log(GearPad->name());
                switchGear();
            }
        }
        if (input::pointerWentUp(0) && castPointer(input::pointerPosition()) && (hitIs(GasPad) || hitIs(BreakPad)))
            release();
    }
    AudioSource& loop = *carIdle_audio;
    // Here the pitch only follows touchDown and never changes the latches, unlike in touchPath().
    if (!touchDown) {
        if (loop.pitch > 1.0f)
            loop.pitch -= 0.02f;
        else if (loop.pitch < 0)
            loop.pitch = 0;
    } else if (loop.pitch <= 1.4f) {
        loop.pitch += 0.01f;
    }
}

void CarController::applyForces() {
    RigidBody* rb = body();
    if (apply_gas) {
        GasPad->transform().setLocalEulerAngles({30, 0, 0});
        // A share of enginePower with the gear's sign: for an enginePower of 1000 the wheels get
        // 600 forward or -600 in reverse. The gas is tested first, but the input code clears one
        // latch whenever it sets the other.
        power = isForwardGear ? 0.6f : -0.6f;
    } else if (apply_brakes) {
        BreakPad->transform().setLocalEulerAngles({30, 0, 0});
        rb->centerOfMass = Center_of_Mass_Break;
        // Grows with the body's mass, so heavy and light cars slow alike: a mass of 1500 gives 750
        // on each of the four wheels.
        brake = 0.5f * rb->mass;
    }
    // Scaling in place does not build up over frames, because update() sets power to 0 before each
    // call.
    power = power * enginePower;
    assistSteer = straighteningSteer();
    wheel(0)->steering = steer + assistSteer;
    wheel(1)->steering = steer + assistSteer;
    if (brake > 0) {
        for (size_t i = 0; i < 4; ++i) wheel(i)->brakingTorque = brake;
        wheel(2)->driveTorque = 0;
        wheel(3)->driveTorque = 0;
    } else {
        // Also lifts the holding torque that Pause() left on the wheels, in the first driven frame
        // after a pause.
        for (size_t i = 0; i < 4; ++i) wheel(i)->brakingTorque = 0;
        wheel(2)->driveTorque = power;
        wheel(3)->driveTorque = power;
        if (isFourWheelDrive) {
            wheel(0)->driveTorque = power;
            wheel(1)->driveTorque = power;
        }
    }
}

// Steering of one degree for each degree off the road's direction, up to `straightenSteer`.
float CarController::straighteningSteer() const {
    // Written as "not greater than" so that NaN switches the help off too. A steer beyond half a
    // degree either way means the driver is steering, and the help gives way.
    if (!(straightenWithin > 0) || !(straightenStep > 0) || std::fabs(steer) > 0.5f) return 0;
    Vec3 fwd = transform().forward();
    // Length of the forward direction seen from above: 1 on level ground, and below 0.5 once the
    // nose points more than 60 degrees up or down, where a heading means little.
    float flat = std::hypot(fwd.x, fwd.z);
    if (flat < 0.5f || dot(body()->velocity(), fwd) < 2.0f) return 0;  // tipped, stopped or backing
    float heading = std::atan2(fwd.x, fwd.z) * kRad2Deg;  // clockwise from +z, as the steering
    // Nearest road direction. With a step of 90, a heading of 87 rounds to 90 and leaves 3 degrees
    // to steer; a heading of 75 is 15 off, which a straightenWithin of 10 rejects.
    float road = std::round(heading / straightenStep) * straightenStep;
    float off = std::remainder(road - heading, 360.0f);
    if (std::fabs(off) > straightenWithin) return 0;
    // straightenSteer must not be negative, as clamp needs its lower bound to be no greater than
    // the upper.
    return std::clamp(off, -straightenSteer, straightenSteer);
}

void CarController::Default() { setPadSprite(GearPad, gearForward); }

// The lamp's shape alone did not say which way the car goes: the letter does.
void CarController::showGearLetter() {
    if (TextLabel* l = gearLabel.get()) l->text = isForwardGear ? "D" : "R";
}

void CarController::Pause(bool val) {
    power = 0;
    brake = 0;
    isGameFinished = val;
    isPaused = val;
    apply_brakes = false;
    apply_gas = false;
    // Firmer than the driving brake: 900 against 500 for a mass of 1000. The hold is applied for
    // false as well as true; after false, the next driven update() replaces it.
    float hold = 0.9f * body()->mass;
    for (size_t i = 0; i < 4; ++i) wheel(i)->brakingTorque = hold;
    wheel(2)->driveTorque = 0;
    wheel(3)->driveTorque = 0;
}

void CarController::SetGameOverWithCrash(bool val) { isGameOver = val; }
void CarController::isGameStarted(bool temp) { isGameStart = temp; }

void CarController::stopAllSounds() {
    // Without this, onEnabled() would start the loop again the next time the car is shown.
    engineOn_ = false;
    if (auto* s = carIdle_audio.get()) s->stop();
}
void CarController::SoundStop() { stopAllSounds(); }

void CarController::ApplyBreaks() { log(object().name() + " breaks"); }

bool CarController::isTouchDown() const {
    // This and the next two look at the first finger only; the count is tested first so that
    // touch(0) is never asked for when there is none.
    return input::touchCount() > 0 && input::touch(0).phase == input::TouchPhase::Began;
}
bool CarController::isTouchMoved() const {
    return input::touchCount() > 0 && input::touch(0).phase == input::TouchPhase::Moved;
}
bool CarController::isTouchEnded() const {
    return input::touchCount() > 0 && input::touch(0).phase == input::TouchPhase::Ended;
}
