/*
 * Reads and writes another class's boolean statics by name, so vehicle drivers can follow the
 * level's hold flags and steering requests. Each flag searches the class registry once, then reads
 * the live value through the entry found. The flag objects are shared by all callers, so a request
 * cleared for one driver is gone for the next.
 */
#include "platform/DrivingModes.hpp"

#include <algorithm>
#include <variant>

namespace swim::driving_modes {

bool ClassFlag::get() {
    if (!looked_) {
        // Set before the search, so a failed lookup is final too.
        looked_ = true;
        size_t dot = name_.find('.');
        if (const ClassInfo* c = findClass(name_.substr(0, dot)))
            for (const auto& s : c->statics)
                if (s.name == name_) info_ = &s;
    }
    if (!info_) return false;
    StaticValue v = info_->read();
    const bool* b = std::get_if<bool>(&v);
    return b && *b;
}

void ClassFlag::set(bool on) { setClassStatic(name_, on); }

bool levelHeld() {
    static ClassFlag timeOver("TimeController.isTimeOver");
    static ClassFlag paused("TimeController.isGamePaused");
    return timeOver.get() || paused.get();
}

void takeRequests(bool& accelerometerSteering, bool& steeringWheel) {
    static ClassFlag tilt("TimeController.controlltilt");
    static ClassFlag arrows("TimeController.controllbutton");
    static ClassFlag wheel("TimeController.controllsteer");
    if (tilt.get()) {
        if (!accelerometerSteering) {
            accelerometerSteering = true;
            steeringWheel = false;
        }
        tilt.set(false);
    }
    if (arrows.get()) {
        accelerometerSteering = false;
        steeringWheel = false;
        arrows.set(false);
    }
    // Handled last, so with tilt also pending the wheel wins.
    if (wheel.get()) {
        if (!steeringWheel) {
            steeringWheel = true;
            accelerometerSteering = false;
        }
        wheel.set(false);
    }
}

const char* styleName(bool accelerometerSteering, bool steeringWheel) {
    if (accelerometerSteering) return "tilt";
    if (steeringWheel) return "wheel";
    return "buttons";
}

float tiltShare(float sidewaysG, float fullLockG) {
    // The negated test also catches a NaN full lock.
    if (!(fullLockG > 0)) return 0;
    float share = sidewaysG / fullLockG;
    // Clamping would let NaN through; 0.8 g at 0.5 g full lock gives 1.6, held to 1.
    return share != share ? 0.0f : std::clamp(share, -1.0f, 1.0f);
}

}  // namespace swim::driving_modes
