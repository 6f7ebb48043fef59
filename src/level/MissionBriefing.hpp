#pragma once
// The level's briefing: types the scene's mission text onto a 3D label, one character every
// 0.1 s of scaled time, with a typing sound for every step, while the level waits for its start
// button.
#include <string>

#include "platform/Audio.hpp"
#include "platform/Describe.hpp"
#include "platform/Ui.hpp"

class MissionBriefing : public swim::Component {
public:
    std::string clip;  // the typing sound
    std::string mission1;
    std::string mission2 = "Criminal is Breaking Out his Gang Members";
    int l = 0;  // the next character to type, shared by both texts and never reset
    swim::Ref<swim::TextLabel> missionLabel;
    swim::Ref<swim::AudioSource> audioSource;
    bool isMissionTyping = false;  // true once the text is complete

    static void describe(swim::ClassBuilder<MissionBriefing>& c);
    void start() override;

    // Types `str` from character l on, waiting `showtime` before each character; stops any
    // typing that runs.
    void StartMissionMessage(float showtime, const std::string& str);
    // Types the second text at 0.1 s a character, beside whatever else runs.
    void StartMissionMessage();
    void missionOne(std::string st);
    void missionTwo(std::string st);

    swim::Sequence MissionCorutine();
    swim::Sequence MissionCorutine2();

private:
    // The typing sound; a briefing without one ends its typing step with a logged error.
    const std::string& clipOrThrow() const;
    // The wait and text of the typing chain MissionCorutine.
    float chainWait_ = 0.1f;
    std::string chainText_;
};
