/*
 * Runs the player's race from trigger volumes. Entering the pool starts the opponents and, a
 * second later, the race view; the lap markers raise Lap and bring up the next target; the finish
 * stops the swimmer, fixes the board and starts the win or loss sequence. Until then update()
 * redraws the board each frame from Result, a static count that decides both the standings and the
 * outcome. The dialogs are reached through cam's object, of which only the Camera component is
 * switched off during the race.
 */
#include "missions/SwimmingRace.hpp"

#include <string>
#include <vector>

#include "level/GameDialogs.hpp"
#include "level/LevelTables.hpp"
#include "level/CarRaceCountdown.hpp"
#include "level/SwimRaceCountdown.hpp"
#include "missions/PathFollower.hpp"
#include "platform/Animation.hpp"
#include "platform/Camera.hpp"
#include "platform/Log.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Scenes.hpp"

using namespace swim;

int SwimmingRace::Result = 0;

void SwimmingRace::describe(ClassBuilder<SwimmingRace>& c) {
    c.field("cam", &SwimmingRace::cam);
    c.field("joy", &SwimmingRace::joy);
    c.field("pcam", &SwimmingRace::pcam);
    c.field("C1", &SwimmingRace::C1);
    c.field("C2", &SwimmingRace::C2);
    c.field("C3", &SwimmingRace::C3);
    c.field("WP", &SwimmingRace::WP);
    c.field("WP1", &SwimmingRace::WP1);
    c.field("WP2", &SwimmingRace::WP2);
    c.field("WP3", &SwimmingRace::WP3);
    c.field("WP4", &SwimmingRace::WP4);
    c.field("lapdestination", &SwimmingRace::lapdestination);
    c.field("lapdestination1", &SwimmingRace::lapdestination1);
    c.field("finalcube", &SwimmingRace::finalcube);
    c.field("Text1", &SwimmingRace::Text1);
    c.field("Text2", &SwimmingRace::Text2);
    c.field("Text3", &SwimmingRace::Text3);
    c.field("Text4", &SwimmingRace::Text4);
    c.field("Lap", &SwimmingRace::Lap);
    c.field("LapText", &SwimmingRace::LapText);
    c.sequence("levelon", &SwimmingRace::levelon);
    c.sequence("levelup", &SwimmingRace::levelup);
    c.sequence("levelFail", &SwimmingRace::levelFail);
    c.staticField("Result", &Result, 0);
}
SWIM_COMPONENT(SwimmingRace);

// The table gives the highest finish count that still wins: with 1, counts 0 and 1 succeed and 2
// fails. A negative entry means the scene has no outcome here, and the finish then starts no
// sequence.
SwimmingRace::Outcome SwimmingRace::outcomeFor(int sceneIndex, int finished) {
    int lastWinning = level_tables::lastWinningFinish(sceneIndex);
    if (lastWinning < 0) return Outcome::None;
    if (finished < 0) return Outcome::None;  // the counter only grows from 0
    return finished <= lastWinning ? Outcome::Success : Outcome::Failure;
}

const char* const* SwimmingRace::standingsFor(int finished) {
    static const char* const boards[4][4] = {
        {"P l a y e r", "M a x", "C e i l", "B u d"},
        {"M a x", "P l a y e r", "C e i l", "B u d"},
        {"C e i l", "B u d", "M a x", "P l a y e r"},
        {"B u d", "M a x", "C e i l", "P l a y e r"},
    };
    if (finished < 0 || finished > 3) return nullptr;
    return boards[finished];
}

// Collects the others in board order, then fills the places around the player. For 2 the running
// board is Ceil, Bud, Max, player, so the result is Ceil, Bud, player, Max. For 0, 1 and 3 the
// player already stands at that index and the board comes out unchanged.
std::array<std::string, 4> SwimmingRace::finishedBoard(int finished) {
    std::array<std::string, 4> out;
    const char* const* board = standingsFor(finished);
    // The four strings stay empty; update() tests the first and then leaves the labels alone.
    if (!board) return out;
    const std::string player = "P l a y e r";
    std::vector<std::string> others;
    for (int i = 0; i < 4; ++i)
        if (board[i] != player) others.push_back(board[i]);
    size_t next = 0;
    for (int place = 0; place < 4; ++place) out[static_cast<size_t>(place)] = place == finished ? player : others[next++];
    return out;
}

void SwimmingRace::start() {
    // Being static, the count outlives this component, so without the reset an earlier race's
    // finishers would carry over.
    Result = 0;
    finished_ = false;
}

void SwimmingRace::update() {
    // Written before the finished_ check, so the lap added at the finish still reaches the label.
    LapText->text = " " + std::to_string(Lap);
    if (finished_) {
        // The player's place was settled at the wall; opponents coming in later do not move it.
        if (!finalBoard_[0].empty()) {
            Text1->text = finalBoard_[0];
            Text2->text = finalBoard_[1];
            Text3->text = finalBoard_[2];
            Text4->text = finalBoard_[3];
        }
        return;
    }
    // A count above 3 has no board, and the labels keep their last text.
    if (const char* const* board = standingsFor(Result)) {
        Text1->text = board[0];
        Text2->text = board[1];
        Text3->text = board[2];
        Text4->text = board[3];
    }
}

void SwimmingRace::triggerEntered(SceneObject& other) {
    // Every case whose tag matches applies, in this order.
    if (other.hasTag("helidesti")) reachFinish();
    if (other.hasTag("suface")) cam->require<GameDialogs>().Dia_Failed();
    if (other.hasTag("start")) object().require<CarRaceCountdown>().setEnabled(false);
    if (other.hasTag("pool")) landInPool();
    // Lap starts at 0 by default, so passing this marker, the next one and the finish once each
    // shows 1, 2 and 3.
    if (other.hasTag("Lapdesti1")) {
        ++Lap;
        lapdestination1->setActive(false);
        lapdestination->setActive(true);
    }
    if (other.hasTag("Lapdesti")) {
        ++Lap;
        lapdestination->setActive(false);
        finalcube->setActive(true);
    }
}

void SwimmingRace::reachFinish() {
    ++Lap;
    log("com");
    // The first touch of the wall settles the place; a second one changes nothing on the board.
    if (!finished_) {
        finished_ = true;
        finalBoard_ = finishedBoard(Result);
    }
    // A kinematic body is not moved by forces or gravity, so physics does not carry the swimmer
    // away from the wall.
    object().require<RigidBody>().setKinematic(true);
    object().require<Animator>().play("swimedge");
    cam->require<Camera>().setEnabled(true);
    setClassStatic("SmoothFollow.changecam1", false);  // the race camera follows no more
    pcam->setActive(false);
    joy->setActive(false);
    switch (outcomeFor(scenes::currentIndex(), Result)) {
        case Outcome::Success: startSequence("levelup"); break;
        case Outcome::Failure: startSequence("levelFail"); break;
        case Outcome::None: break;
    }
}

// The sequence begins with a one-second wait, so the joystick and the opponents' path following
// are on before the view changes and the swimming clips start.
void SwimmingRace::landInPool() {
    startSequence("levelon");
    joy->setActive(true);
    object().require<SwimRaceCountdown>().setEnabled(false);
    C1->require<PathFollower>().setEnabled(true);
    C2->require<PathFollower>().setEnabled(true);
    C3->require<PathFollower>().setEnabled(true);
    WP->setActive(true);
}

Sequence SwimmingRace::levelon() {
    co_await wait(1);
    pcam->setActive(true);
    cam->require<Camera>().setEnabled(false);
    WP1->setActive(true);
    WP2->setActive(true);
    WP3->setActive(true);
    WP4->setActive(true);
    object().require<Animator>().play("swimming");
    C1->require<Animator>().play("swimming");
    C2->require<Animator>().play("swimming");
    C3->require<Animator>().play("swimming");
}

// The wait leaves the edge pose in view before the dialog opens.
Sequence SwimmingRace::levelup() {
    co_await wait(3);
    cam->require<GameDialogs>().Dia_Success();
}

Sequence SwimmingRace::levelFail() {
    co_await wait(3);
    cam->require<GameDialogs>().Dia_Failed();
    log("kill");
}
