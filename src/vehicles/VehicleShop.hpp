#pragma once
// The vehicle shop: two vehicles on show, stepped through with two arrow pads. Vehicle 1 is
// free; vehicle 2 costs 2500 $ and may be taken only while the stored cash is at least that. The
// cash is compared, never spent. The pad named "select" goes on to the next scene when the
// vehicle on show may be taken; the phone's back key returns to the previous scene. Every frame
// stores "choice" = 1, whichever vehicle is on show.
#include "platform/Describe.hpp"
#include "platform/Physics.hpp"
#include "platform/Ui.hpp"

class VehicleShop : public swim::Component {
public:
    int exnumber = 1;  // the vehicle on show, 1 or 2
    swim::ObjectRef textLocked;
    swim::ObjectRef prizeObj;
    swim::Ref<swim::TextLabel> prices;
    swim::Ref<swim::TextLabel> totalSCore;
    swim::ObjectRef yellow, red;  // vehicle 1 and vehicle 2
    swim::ObjectRef three, four;  // further models, always hidden
    swim::ObjectRef left, right;  // left steps 1 -> 2, right 2 -> 1

    static bool sel;  // the vehicle on show may be taken
    static int bus;   // the number of the vehicle on show

    static constexpr int kPrice = 2500;

    static void describe(swim::ClassBuilder<VehicleShop>& c);
    void start() override;
    void update() override;

private:
    void showAffordability();
    void showVehicle();
    void watchPointer();

    swim::RayHit hit;
};
