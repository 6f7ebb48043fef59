#pragma once
// The player car's contact rules: what the first touch of the car's body with something means.
// An ordinary obstacle costs one of the lives shown as icons; the last life, a pedestrian
// ("civilian") or water fails the level 4.02 s later with the car frozen; touching one of the
// four named opponent vehicles stops it on its path (a level that leaves the vehicle's field empty
// lets it drive on). No success rule of its own.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/Describe.hpp"
#include "platform/Physics.hpp"

class CarCollisionRules : public swim::Component {
public:
    std::vector<swim::ObjectRef> playerLife;  // element 0 is the icon of the last life
    int lifeCount = 3;
    bool isCollided = false;  // the last life is lost: contacts cost no more lives
    swim::ObjectRef carcamera;
    // Optional: a camera left where `carcamera` was when the level fails, so that the crash stays
    // in view (still) until the dialog, where nothing else would show the world.
    swim::ObjectRef crashView;
    swim::ObjectRef cartitlecontrolbutton;
    swim::ObjectRef hummercar1, hummercar2, carfinal1, carfinal2;
    swim::ObjectRef hummercar1tyres, hummercar2tyres, carfinal1tyres, carfinal2tyres;
    swim::ObjectRef hummercar1wheels, hummercar2wheels, carfinal1wheels, carfinal2wheels;
    // After a lost life, contacts cost no further life for this many scaled seconds, so that one
    // crash (a bounce off an opponent into the wall) costs one life. 0: every contact counts.
    float graceTime = 0;
    // Kept for the parking missions and the target markers; these rules do not use them.
    static int parkingcounter, parkingcounter2;

    static void describe(swim::ClassBuilder<CarCollisionRules>& c);
    void contactBegan(const swim::Contact& contact) override;
    swim::Sequence levelFailed();

    // The delays of the failure: the car freezes after the first, the dialog opens after both.
    static constexpr float kFreezeDelay = 0.02f;
    static constexpr float kDialogDelay = 4.0f;
    // A touch of the same object again within this many seconds of the last one is the same
    // scrape (a car sliding along a wall keeps losing and finding its contact): it costs no life.
    static constexpr double kSameScrape = 1.0;

private:
    void loseLife(const std::string& colliderName);
    static void stopVehicle(swim::ObjectRef& vehicle, swim::ObjectRef& tyres, swim::ObjectRef& wheels);
    void fail();
    // A failure is under way: later causes (the water after the last life, a pedestrian hit in
    // the same touch) join it instead of running the failure and its dialog again.
    bool failing_ = false;
    // When each touched object (by its handle's slot and generation) was last touched, in scaled seconds.
    std::unordered_map<uint64_t, double> lastTouch_;
    double graceUntil_ = -1;  // scaled seconds: no life is lost before then
    bool sameScrape(const swim::SceneObject& touched);
};
