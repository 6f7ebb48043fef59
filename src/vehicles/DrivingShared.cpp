/*
 * Scales reference-screen lengths to the real screen and reads other scripts' static flags through
 * the class registry; levelHeld combines two such flags into one answer.
 */
#include "vehicles/DrivingShared.hpp"

#include <variant>

#include "platform/Device.hpp"
#include "platform/Log.hpp"

namespace driving {

// On a screen 1600 pixels wide, 30 becomes 30 / 800 * 1600 = 60.
float unitsX(float valX) {
    return valX / 800.0f * 100.0f / 100.0f * static_cast<float>(swim::device::screenWidth());
}

float unitsY(float valY) {
    return valY / 480.0f * 100.0f / 100.0f * static_cast<float>(swim::device::screenHeight());
}

bool ClassFlag::get() {
    if (!looked_) {
        // Marked before the search, so a failed lookup is remembered too and get keeps answering
        // false without searching again.
        looked_ = true;
        size_t dot = name_.find('.');
        if (const swim::ClassInfo* c = swim::findClass(name_.substr(0, dot)))
            for (const auto& s : c->statics)
                if (s.name == name_) info_ = &s;
    }
    if (!info_) return false;
    swim::StaticValue v = info_->read();
    const bool* b = std::get_if<bool>(&v);
    return b && *b;
}

void ClassFlag::set(bool on) { swim::setClassStatic(name_, on); }

bool levelHeld() {
    static ClassFlag timeOver("TimeController.isTimeOver");
    static ClassFlag paused("TimeController.isGamePaused");
    return timeOver.get() || paused.get();
}

}  // namespace driving
