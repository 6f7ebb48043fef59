#pragma once
// The guide of a mission: it names the player's next step on a hint label, turns an arrow to
// that step's goal and shows the things that belong to that step (the pizza the walker carries,
// the worker who waits by the excavator until he climbs in). The steps are listed with the
// object whose being shown means the step is the current one; the current step is the first in
// the list whose object is shown, and the last step (its object may be left empty) when none is.
// A level lists triggers that switch themselves off when used in the order they are met (the
// first one still there is the next goal), or objects the mission shows as it goes on, the
// latest first (the newest one shown is the step the player is at).
#include <string>
#include <vector>

#include "platform/Describe.hpp"
#include "platform/Ui.hpp"

class MissionGuide : public swim::Component {
public:
    std::vector<swim::ObjectRef> steps;
    std::vector<std::string> hints;        // the label's text at each step; empty: no label
    swim::Ref<swim::TextLabel> label;
    std::vector<swim::ObjectRef> goals;    // where the arrow points at each step (empty: it stays)
    swim::ObjectRef arrow;
    std::vector<swim::ObjectRef> props;  // shown while its step is current, hidden at the others
    int current = -1;                      // the step shown now; -1 before the first frame

    static void describe(swim::ClassBuilder<MissionGuide>& c);
    void checkLoaded(swim::LoadCheck& check) const;
    void update() override;

private:
    int stepNow() const;
};
