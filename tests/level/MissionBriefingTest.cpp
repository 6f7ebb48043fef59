// The typed mission briefing: which text each level types, the pace of the typing and its sound.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/audio/AudioBackend.hpp"
#include "level/MissionBriefing.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Ui.hpp"
#include "support/TestGame.hpp"

namespace {

using swim::test_support::FileText;
using swim::test_support::TestGame;

// Builds a one-scene JSON with the three objects the briefing works across: an inactive label, a
// speaker and the component itself. Both arguments are pasted in unescaped, so a quote or
// backslash in them would break the JSON. The speaker's own clip is "click", which keeps its plays
// apart from the briefing's "typing" ones in the log.
std::string briefingScene(const std::string& labelText = "", const std::string& clip = "typing") {
    return R"({"objects": [
      {"name": "Panel", "children": [{"name": "Label", "active": false,
        "components": [{"type": "TextLabel", "text": ")" + labelText + R"("}]}]},
      {"name": "Speaker", "components": [{"type": "AudioSource", "clip": "click"}]},
      {"name": "Briefing", "components": [{"type": "MissionBriefing", "clip": ")" + clip + R"(",
        "missionLabel": "Panel/Label", "audioSource": "Speaker"}]}
    ]})";
}

// Runs one game and reads back what the briefing did. The accessors look their objects up again on
// each call, so they still work after a test loads another scene.
struct BriefingGame {
    TestGame game;
    explicit BriefingGame(std::map<int, FileText> scenes) : game(std::move(scenes)) {
        // The play log is reached through free functions rather than through the game, so it is
        // cleared on both sides of a test to keep one test's sounds out of another's counts.
        swim::engine::audio::reset();
    }
    ~BriefingGame() { swim::engine::audio::reset(); }
    std::string label() { return game.find("Panel/Label")->require<swim::TextLabel>().text; }
    MissionBriefing& missions() { return game.find("Briefing")->require<MissionBriefing>(); }
    int typingSounds() {
        int n = 0;
        for (const auto& r : swim::engine::audio::playLog())
            if (r.oneShot && r.clip == "typing" && r.object == "Speaker") ++n;
        return n;
    }
    // Frame of the latest typing sound, or -1 when none was played.
    long lastSoundFrame() {
        long f = -1;
        for (const auto& r : swim::engine::audio::playLog())
            if (r.oneShot && r.clip == "typing") f = r.frame;
        return f;
    }
};

TEST(LevelBriefing, TypesOneCharacterATenthWithASoundForEachStepAndOneMore) {
    BriefingGame g({{3, briefingScene()}});
    ASSERT_TRUE(g.game.load(3)) << g.game.logText();
    const std::string text = "Jump into pool, and swimmng fast to win.";
    ASSERT_EQ(text.size(), 40u);
    // The briefing starts in frame 1; every 0.1 s (6 frames) one more character.
    g.game.frames(6);
    EXPECT_EQ(g.label(), "");
    EXPECT_TRUE(g.game.find("Panel/Label")->activeSelf()) << "the label is shown when the typing starts";
    g.game.frames(1);  // 0.1 s after the start
    EXPECT_EQ(g.label(), "J");
    EXPECT_EQ(g.typingSounds(), 1);
    g.game.frames(6 * 19);
    EXPECT_EQ(g.label(), text.substr(0, 20));
    g.game.frames(6 * 20 - 1);
    EXPECT_EQ(g.label(), text.substr(0, 39));
    g.game.frames(1);  // 4.0 s after the start
    EXPECT_EQ(g.label(), text);
    EXPECT_EQ(g.typingSounds(), 40);
    // Despite its name, this flag stays false while characters are still coming and turns true at
    // the step after the last one.
    EXPECT_FALSE(g.missions().isMissionTyping);
    g.game.frames(6);  // 4.1 s: the step that finds the text complete
    EXPECT_TRUE(g.missions().isMissionTyping);
    EXPECT_EQ(g.typingSounds(), 41);
    EXPECT_EQ(g.lastSoundFrame(), 1 + 41 * 6);
    g.game.frames(300);
    EXPECT_EQ(g.typingSounds(), 41);
    EXPECT_EQ(g.label(), text);
    EXPECT_EQ(g.missions().mission1, text);
    EXPECT_EQ(g.missions().l, 40);
    EXPECT_FALSE(g.game.logContains("[error]")) << g.game.logText();
}

TEST(LevelBriefing, EachLevelTypesItsOwnBriefing) {
    // Texts are compared character for character, so the spelling and the spaces around each \n
    // must match what the level types.
    const std::map<int, std::string> briefings = {
        {3, "Jump into pool, and swimmng fast to win."},
        {4, "Go to the other side and complete one lap \n and complete race fast."},
        {5, "Don't breath fast, and swimm and \n won the race."},
        {6, "Our mission is to swimming pool race and complete all the laps first."},
        {7, "Jump into pool, and swimmng fast to win."},
        {8, "Go to the other side and complete one lap \n and complete race fast."},
        {9, "Don't breath fast, and swimm and \n won the race."},
        {10, "Our mission is to swimming pool race and complete all the laps first."},
        {11, "Go to the other side and complete one lap \n and complete race fast."},
        {12, "Our mission is to swimming pool race and complete all the laps first."},
        {13, "Don't breath fast, and swimm and \n won the race."},
        {15, "Drive car to the restaurant and enter the drive \nthru path, order the pizza, take the hot pizza\n from "
             "counter, pay your bill and enjoy hot\n pizza."},
        {16, "Our mission is to deliver three large pizzas to \n street # 7, house # 5."},
        {17, "Go to the restaurant and walk toward the \n highlighted table to order the pizza"},
    };
    std::map<int, FileText> scenes;
    // The scenes are identical apart from their index, so the index alone selects the text.
    for (const auto& [index, text] : briefings) scenes.emplace(index, briefingScene());
    BriefingGame g(std::move(scenes));
    for (const auto& [index, text] : briefings) {
        SCOPED_TRACE("scene " + std::to_string(index));
        ASSERT_TRUE(g.game.load(index));
        // The completing step falls in frame 6n + 7 for n characters; this runs 6n + 14, leaving
        // seven frames to spare. For 40 characters that is 247 against 254.
        g.game.frames(static_cast<int>(text.size() + 2) * 6 + 2);
        EXPECT_EQ(g.label(), text);
        EXPECT_TRUE(g.missions().isMissionTyping);
    }
}

TEST(LevelBriefing, LevelsWithoutABriefingTypeNothing) {
    std::map<int, FileText> scenes;
    // The label starts with text so that clearing it would be noticed as well as typing into it.
    for (int i : {0, 2, 14, 18}) scenes.emplace(i, briefingScene("Keep this"));
    BriefingGame g(std::move(scenes));
    for (int i : {0, 2, 14, 18}) {
        SCOPED_TRACE("scene " + std::to_string(i));
        ASSERT_TRUE(g.game.load(i));
        g.game.frames(120);
        EXPECT_EQ(g.label(), "Keep this");
        EXPECT_FALSE(g.game.find("Panel/Label")->activeSelf());
        EXPECT_EQ(g.typingSounds(), 0);
        EXPECT_EQ(g.missions().mission1, "");
    }
}

TEST(LevelBriefing, TypingAppendsToTheLabelAndStopsWithTime) {
    BriefingGame g({{3, briefingScene("> ")}});
    ASSERT_TRUE(g.game.load(3));
    // Frame 19, exactly when the third character lands, so a whole 0.1 s interval is still ahead
    // when time stops.
    g.game.frames(1 + 3 * 6);
    EXPECT_EQ(g.label(), "> Jum");
    g.game.rt().setTimeScale(0);
    g.game.frames(120);
    EXPECT_EQ(g.label(), "> Jum");
    EXPECT_EQ(g.typingSounds(), 3);
    g.game.rt().setTimeScale(1);
    g.game.frames(6);
    EXPECT_EQ(g.label(), "> Jump");
}

TEST(LevelBriefing, ANewMessageReplacesTheTypingAndGoesOnFromTheSameCharacter) {
    BriefingGame g({{3, briefingScene()}});
    ASSERT_TRUE(g.game.load(3));
    g.game.frames(1 + 3 * 6);
    ASSERT_EQ(g.label(), "Jum");
    // Three characters are typed, so the shared index is 3 and the new text continues at its
    // fourth letter, D. The label is not cleared.
    g.missions().StartMissionMessage(0.05f, "ABCDEFG");
    g.game.frames(3 * 4);  // a character every 3 frames now
    EXPECT_EQ(g.label(), "JumDEFG");
    // One more step, with nothing left to type, marks the message as complete.
    g.game.frames(3);
    EXPECT_TRUE(g.missions().isMissionTyping);
    // Long enough for ten steps of the first text, which would add characters if its sequence were
    // still running.
    g.game.frames(60);
    EXPECT_EQ(g.label(), "JumDEFG") << "the first text was stopped";
}

TEST(LevelBriefing, TheSecondTextTypesFromTheSharedIndex) {
    BriefingGame g({{14, briefingScene()}});
    ASSERT_TRUE(g.game.load(14));
    // The briefing's start is over before the index is changed by hand.
    g.game.frames(1);
    g.missions().l = 35;
    g.missions().StartMissionMessage();
    // Seven steps of six frames and one to spare: six letters from index 35 on, then the step that
    // finds the text complete, which also sounds.
    g.game.frames(6 * 7 + 1);
    EXPECT_EQ(g.label(), "embers");
    EXPECT_TRUE(g.missions().isMissionTyping);
    EXPECT_EQ(g.typingSounds(), 7);
}

TEST(LevelBriefing, WithoutATypingSoundTheChainStops) {
    BriefingGame g({{3, briefingScene("", "")}});
    ASSERT_TRUE(g.game.load(3));
    // Nine steps would fit in this time, yet the label stays empty and the error appears once: the
    // failure comes before the first character is added and ends the sequence, with no retry.
    g.game.frames(60);
    EXPECT_EQ(g.label(), "");
    EXPECT_EQ(g.game.countLog("[error] MissionBriefing on \"Briefing\", sequence MissionCorutine"), 1) << g.game.logText();
}

}  // namespace
