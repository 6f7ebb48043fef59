/*
 * Works out the current step afresh each frame from which step objects are shown, so no other code
 * has to report progress. Props and label are rewritten only when the step changes, while the
 * arrow is turned every frame because goals may move. The load check guards the list lengths that
 * the indexing by step relies on.
 */
#include "missions/MissionGuide.hpp"

#include "platform/SceneObject.hpp"

using namespace swim;

void MissionGuide::describe(ClassBuilder<MissionGuide>& c) {
    c.field("steps", &MissionGuide::steps);
    c.field("hints", &MissionGuide::hints);
    c.field("label", &MissionGuide::label);
    c.field("goals", &MissionGuide::goals);
    c.field("arrow", &MissionGuide::arrow);
    c.field("props", &MissionGuide::props);
    c.field("current", &MissionGuide::current);
    c.loadCheck(&MissionGuide::checkLoaded);
}
SWIM_COMPONENT(MissionGuide);

// Every list the guide reads by step has one entry a step (or none at all).
void MissionGuide::checkLoaded(LoadCheck& check) const {
    // Without steps stepNow would return -1, which is no valid index.
    if (steps.empty()) check.fail("steps", "a guide needs at least one step");
    auto sameLength = [&](const char* field, size_t n) {
        if (n != 0 && n != steps.size())
            check.fail(field, std::to_string(n) + " entries for " + std::to_string(steps.size()) + " steps");
    };
    sameLength("hints", hints.size());
    sameLength("goals", goals.size());
    sameLength("props", props.size());
    if (!hints.empty() && !label) check.fail("label", "hints need a label to show them on");
    if (!goals.empty() && !arrow) check.fail("arrow", "goals need an arrow to point at them");
}

// The last step's object is never looked at: with three steps, only 0 and 1 are tested, and 2 is
// the answer when neither is shown.
int MissionGuide::stepNow() const {
    int last = static_cast<int>(steps.size()) - 1;
    for (int i = 0; i < last; ++i)
        if (steps[static_cast<size_t>(i)] && steps[static_cast<size_t>(i)]->activeInTree()) return i;
    return last;
}

void MissionGuide::update() {
    int step = stepNow();
    auto at = [step](const auto& list) -> const auto& { return list[static_cast<size_t>(step)]; };
    // `current` starts at -1, so the first frame always sets up props and label.
    if (step != current) {
        for (size_t i = 0; i < props.size(); ++i)
            if (props[i]) props[i]->setActive(static_cast<int>(i) == step);
        if (!hints.empty()) label->text = at(hints);
        current = step;
    }
    // The arrow turns on the ground, at its own height, so a goal close below it does not tip it over.
    if (!goals.empty() && at(goals)) {
        Vec3 goal = at(goals)->transform().position();
        Vec3 from = arrow->transform().position();
        arrow->transform().lookAt({goal.x, from.y, goal.z});
    }
}
