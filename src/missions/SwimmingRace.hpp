#pragma once
// The swimming race, on the player's swimmer: reacts to the tagged volumes the swimmer enters
// (the pool after the jump, two lap markers, the finish, a failing zone, the car countdown's stop
// zone), counts laps, keeps the standings board from the finish counter `Result` that the
// opponents raise, and at the finish decides win or loss by the level's table.
#include <array>
#include <string>

#include "platform/Describe.hpp"
#include "platform/Ui.hpp"

class SwimmingRace : public swim::Component {
public:
    swim::ObjectRef cam;
    swim::ObjectRef joy;
    swim::ObjectRef pcam;
    swim::ObjectRef C1, C2, C3;
    swim::ObjectRef WP;
    swim::ObjectRef WP1, WP2, WP3, WP4;
    swim::ObjectRef lapdestination;
    swim::ObjectRef lapdestination1;
    swim::ObjectRef finalcube;
    swim::Ref<swim::TextLabel> Text1, Text2, Text3, Text4;
    int Lap = 0;
    swim::Ref<swim::TextLabel> LapText;
    static int Result;  // opponents that have reached the finish

    static void describe(swim::ClassBuilder<SwimmingRace>& c);
    void start() override;
    void update() override;
    void triggerEntered(swim::SceneObject& other) override;

    swim::Sequence levelon();
    swim::Sequence levelup();
    swim::Sequence levelFail();

    enum class Outcome { None, Success, Failure };
    // What arriving at the finish means in a scene with `finished` opponents already in.
    static Outcome outcomeFor(int sceneIndex, int finished);
    // The standings board, first to fourth place, for a finish count; null for a count the board
    // does not show.
    static const char* const* standingsFor(int finished);
    // The board once the player has touched the wall with `finished` opponents in: the race's
    // board for that count with the player in the place they finished in, the others in the
    // order that board gives them. Empty for a count the board does not show.
    static std::array<std::string, 4> finishedBoard(int finished);

private:
    // Once the player has finished, the board keeps the place they finished in.
    bool finished_ = false;
    std::array<std::string, 4> finalBoard_;
    void reachFinish();
    void landInPool();
};
