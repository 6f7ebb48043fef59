/*
 * Types text onto a label through a chain of short sequence runs: each waits, plays the sound,
 * adds one character and starts the next run under the same name. start() begins MissionCorutine
 * with the scene's text; the StartMissionMessage without arguments begins MissionCorutine2 for
 * mission2. Both chains share l, the label and isMissionTyping, which ends them once true.
 */
#include "level/MissionBriefing.hpp"

#include "level/LevelTables.hpp"
#include <stdexcept>

#include "platform/SceneObject.hpp"
#include "platform/Scenes.hpp"

using namespace swim;

void MissionBriefing::describe(ClassBuilder<MissionBriefing>& c) {
    c.field("clip", &MissionBriefing::clip);
    c.field("mission1", &MissionBriefing::mission1);
    c.field("mission2", &MissionBriefing::mission2);
    c.field("l", &MissionBriefing::l);
    c.field("missionLabel", &MissionBriefing::missionLabel);
    c.field("audioSource", &MissionBriefing::audioSource);
    c.field("isMissionTyping", &MissionBriefing::isMissionTyping);
    // The cast picks the overload without parameters, as the bare name would be ambiguous.
    c.operation("StartMissionMessage", static_cast<void (MissionBriefing::*)()>(&MissionBriefing::StartMissionMessage));
    c.operation("missionOne", &MissionBriefing::missionOne);
    c.operation("missionTwo", &MissionBriefing::missionTwo);
    c.sequence("MissionCorutine", &MissionBriefing::MissionCorutine);
    c.sequence("MissionCorutine2", &MissionBriefing::MissionCorutine2);
}
SWIM_COMPONENT(MissionBriefing);

void MissionBriefing::start() {
    std::string briefing = level_tables::briefing(scenes::currentIndex());
    if (briefing.empty()) return;
    mission1 = briefing;
    StartMissionMessage(0.1f, mission1);
}

void MissionBriefing::StartMissionMessage(float showtime, const std::string& str) {
    // Both chains stop before the state changes, so no pending run can type into the new message.
    stopSequence("MissionCorutine");
    stopSequence("MissionCorutine2");
    missionLabel->object().setActive(true);
    isMissionTyping = false;
    // The sequence is started by name and takes no arguments, so its wait and text travel through
    // these members.
    chainWait_ = showtime;
    chainText_ = str;
    startSequence("MissionCorutine");
}

void MissionBriefing::StartMissionMessage() {
    missionLabel->object().setActive(true);
    isMissionTyping = false;
    startSequence("MissionCorutine2");
}

void MissionBriefing::missionOne(std::string st) {
    // With "abc" and l at 0, three calls add a letter each; the fourth adds none and sets the
    // flag, which makes the following run return at once.
    if (l < static_cast<int>(st.size())) {
        missionLabel->text += st[static_cast<size_t>(l)];
        ++l;
    } else {
        isMissionTyping = true;
    }
}

void MissionBriefing::missionTwo(std::string st) { missionOne(std::move(st)); }

const std::string& MissionBriefing::clipOrThrow() const {
    if (clip.empty()) throw std::runtime_error("field clip: no typing sound set");
    return clip;
}

Sequence MissionBriefing::MissionCorutine() {
    if (isMissionTyping) co_return;
    // Each run keeps its own wait and text; the next run is started with the same ones.
    float t = chainWait_;
    std::string str = chainText_;
    co_await wait(t);
    // Comes before the typing and the restart, so an empty clip ends the chain with no character
    // added.
    audioSource->playOnce(clipOrThrow());
    missionOne(str);
    chainWait_ = t;
    chainText_ = str;
    startSequence("MissionCorutine");
}

Sequence MissionBriefing::MissionCorutine2() {
    if (isMissionTyping) co_return;
    co_await wait(0.1f);
    audioSource->playOnce(clipOrThrow());
    missionTwo(mission2);
    startSequence("MissionCorutine2");
}
