// Timed sequences: when waits resume, and what stops a sequence.
#include <gtest/gtest.h>

#include <string>

#include "platform/Describe.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Scenes.hpp"
#include "platform/Time.hpp"
#include "support/TestGame.hpp"

namespace {

using swim::test_support::TestGame;

// Drives timed sequences through a small component whose coroutines write a log line at each step,
// stamped with the frame number. The tests load a scene, start sequences by name from outside a
// frame or from start(), advance the game by a chosen number of frames, and then count log lines
// and running sequences. The frame in each line is what proves when a wait resumed, so the texts
// the tests look for must stay in step with those the coroutines write.
class CoreTestSequencer : public swim::Component {
public:
    swim::ObjectRef target;       // left empty by the scenes below: using it throws
    std::string onStart;          // a sequence to start from start()
    // The default -1 matches no frame, so an object destroys itself only when its scene sets this
    // field.
    int destroySelfAtFrame = -1;  // scenes::destroy of its own object from update()

    // The strings are the names that scenes use for fields and that startSequence() and
    // stopSequence() use for coroutines. The error tests also look for them in messages.
    static void describe(swim::ClassBuilder<CoreTestSequencer>& c) {
        c.field("target", &CoreTestSequencer::target);
        c.field("onStart", &CoreTestSequencer::onStart);
        c.field("destroySelfAtFrame", &CoreTestSequencer::destroySelfAtFrame);
        c.sequence("zero", &CoreTestSequencer::zero);
        c.sequence("tenth", &CoreTestSequencer::tenth);
        c.sequence("loop", &CoreTestSequencer::loop);
        c.sequence("throws", &CoreTestSequencer::throws);
        c.sequence("throwsAtOnce", &CoreTestSequencer::throwsAtOnce);
    }
    void start() override {
        if (!onStart.empty()) startSequence(onStart);
    }
    void update() override {
        // Compared for equality, so the destroy is asked for in a single frame. The line noted
        // after it shows that update() still runs to its end.
        if (swim::game_time::frame() == destroySelfAtFrame) {
            swim::scenes::destroy(object());
            note("destroyed itself");
        }
    }

    swim::Sequence zero() {
        note("zero begin");
        co_await swim::wait(0);
        note("zero end");
    }
    swim::Sequence tenth() {
        note("tenth begin");
        co_await swim::wait(0.1f);
        note("tenth end");
    }
    // Never ends by itself, so it shows whether something else stopped it. It writes one line when
    // started and one for each later frame it lives through.
    swim::Sequence loop() {
        for (;;) {
            note("loop");
            co_await swim::wait(0);
        }
    }
    swim::Sequence throws() {
        note("throws begin");
        co_await swim::wait(0);
        note("throws before");
        // The target is empty, so this throws in a resumed step, after the wait, and the note
        // below is never reached.
        target->setActive(false);
        note("throws after");
    }
    swim::Sequence throwsAtOnce() {
        note("throwsAtOnce before");
        target->setActive(false);
        note("throwsAtOnce after");
        // Never reached, but a co_await must stand in the body to make this function a coroutine.
        // The throw above it therefore falls in the very first step.
        co_await swim::wait(0);
    }

private:
    void note(const std::string& what) { swim::log("seq " + what + " f" + std::to_string(swim::game_time::frame())); }
};
SWIM_COMPONENT(CoreTestSequencer);

// The sequencer sits on a child, so tests can hide or destroy its parent too, and errors have a
// full path, "Holder/Seq", to name.
constexpr const char* kOneSequencer = R"({"objects": [
    {"name": "Holder", "children": [{"name": "Seq", "components": [{"type": "CoreTestSequencer"}]}]}
]})";

struct SequencerGame {
    TestGame game{{{0, kOneSequencer}}};
    CoreTestSequencer* seq = nullptr;
    // Fatal gtest assertions cannot be used in a constructor, so a failed load only records a
    // failure here and may leave seq null. Each test therefore asserts seq before using it.
    SequencerGame() {
        EXPECT_TRUE(game.load(0)) << game.logText();
        swim::SceneObject* o = game.find("Holder/Seq");
        seq = o ? o->get<CoreTestSequencer>() : nullptr;
        EXPECT_NE(seq, nullptr);
    }
    long frame() { return game.rt().frameCount(); }
    std::string at(const std::string& what, long frame) { return "seq " + what + " f" + std::to_string(frame); }
};

TEST(CoreSequences, WaitZeroResumesOnTheNextFrameAlsoAtTimeScaleZero) {
    // At scale 0 the scaled time stands still, so the second round passes only if wait(0) goes by
    // frames and not by time.
    for (float scale : {1.0f, 0.0f}) {
        SCOPED_TRACE("time scale " + std::to_string(scale));
        SequencerGame g;
        ASSERT_NE(g.seq, nullptr);
        g.game.frames(2);
        g.game.rt().setTimeScale(scale);
        g.seq->startSequence("zero");
        EXPECT_EQ(g.game.countLog(g.at("zero begin", 2)), 1) << "the first step runs at once";
        EXPECT_EQ(g.game.countLog("zero end"), 0);
        g.game.frames(1);
        EXPECT_EQ(g.game.countLog(g.at("zero end", 3)), 1) << g.game.logText();
        EXPECT_EQ(g.game.rt().runningSequences(), 0u);
    }
}

TEST(CoreSequences, WaitOfATenthResumesOnTheFrameItIsDueNotOneLater) {
    struct Row {
        int framesBefore;
        double dt;
        int framesToWait;
    };
    // Each wait is 0.1 s divided by the step: 6 frames at 1/60, 3 at 1/30, 2 at 0.05, 5 at 0.02.
    // The float 0.1f is slightly more than 0.1, so a strict comparison with five steps of 0.02
    // would resume a frame late. The differing frames before the start let rounding build up in
    // the running time.
    const Row rows[] = {
        {0, 1.0 / 60, 6}, {1, 1.0 / 60, 6}, {7, 1.0 / 60, 6}, {59, 1.0 / 60, 6}, {600, 1.0 / 60, 6},
        {3, 1.0 / 30, 3}, {5, 0.05, 2},     {10, 0.02, 5},    {1000, 0.02, 5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("after " + std::to_string(r.framesBefore) + " frames of " + std::to_string(r.dt) + " s");
        SequencerGame g;
        ASSERT_NE(g.seq, nullptr);
        g.game.frames(r.framesBefore, r.dt);
        g.seq->startSequence("tenth");
        // Starting a sequence does not advance the frame. With 7 frames before at 1/60, begun is
        // 7, the wait still holds after frame 12, and the end is logged on frame 13.
        long begun = g.frame();
        g.game.frames(r.framesToWait - 1, r.dt);
        EXPECT_EQ(g.game.countLog("tenth end"), 0) << "resumed early";
        g.game.frames(1, r.dt);
        EXPECT_EQ(g.game.countLog(g.at("tenth end", begun + r.framesToWait)), 1) << g.game.logText();
    }
}

TEST(CoreSequences, SequenceStartedFromStartCountsFromThatFrame) {
    TestGame game({{0, R"({"objects": [{"name": "S", "components": [{"type": "CoreTestSequencer", "onStart": "tenth"}]}]})"}});
    ASSERT_TRUE(game.load(0)) << game.logText();
    game.frames(10);
    // start() runs in frame 1 and the wait takes six frames from there, so it ends on frame 7, not
    // on frame 6 as it would if counted from the load.
    EXPECT_EQ(game.countLog("seq tenth begin f1"), 1) << game.logText();
    EXPECT_EQ(game.countLog("seq tenth end f7"), 1) << game.logText();
}

TEST(CoreSequences, TimeScaleZeroHoldsTimedWaits) {
    SequencerGame g;
    ASSERT_NE(g.seq, nullptr);
    g.game.frames(1);
    g.seq->startSequence("tenth");
    g.game.rt().setTimeScale(0);
    // These frames raise the frame number but use up none of the wait. The sequence began on frame
    // 1, so it ends on 1 + 100 + 6 = 107.
    g.game.frames(100);
    EXPECT_EQ(g.game.countLog("tenth end"), 0) << g.game.logText();
    EXPECT_EQ(g.game.rt().runningSequences(), 1u);

    g.game.rt().setTimeScale(1);
    g.game.frames(5);
    EXPECT_EQ(g.game.countLog("tenth end"), 0) << "scaled time stood still while paused";
    g.game.frames(1);
    EXPECT_EQ(g.game.countLog(g.at("tenth end", 107)), 1) << g.game.logText();
}

TEST(CoreSequences, DisablingTheComponentDoesNotStopItsSequences) {
    SequencerGame g;
    ASSERT_NE(g.seq, nullptr);
    g.seq->startSequence("loop");
    g.seq->setEnabled(false);
    g.game.frames(3);
    // One line from the start on frame 0 and one from each of the three frames. Disabling the
    // component differs here from hiding its object, which ends the sequences.
    EXPECT_EQ(g.game.countLog("seq loop"), 4) << g.game.logText();
}

TEST(CoreSequences, HidingTheObjectOrAParentEndsItsSequences) {
    for (const char* hide : {"Holder/Seq", "Holder"}) {
        SCOPED_TRACE(std::string("hiding ") + hide);
        SequencerGame g;
        ASSERT_NE(g.seq, nullptr);
        g.game.frames(1);
        g.seq->startSequence("loop");
        g.seq->startSequence("tenth");
        g.game.frames(1);
        // One line from the start and one from the frame after it. This is the count that must not
        // grow once the object is hidden.
        ASSERT_EQ(g.game.countLog("seq loop"), 2);

        g.game.find(hide)->setActive(false);
        // Checked before another frame runs: hiding ends the sequences within the call itself,
        // also when it is the parent that is hidden.
        EXPECT_EQ(g.game.rt().runningSequences(), 0u);
        g.game.frames(10);
        g.game.find(hide)->setActive(true);
        g.game.frames(10);
        EXPECT_EQ(g.game.countLog("seq loop"), 2) << "showing the object again does not bring them back";
        EXPECT_EQ(g.game.countLog("tenth end"), 0);
    }
}

TEST(CoreSequences, StartingASequenceOnAHiddenObjectIsRefused) {
    SequencerGame g;
    ASSERT_NE(g.seq, nullptr);
    g.game.find("Holder")->setActive(false);
    g.seq->startSequence("loop");
    // Not even the first step may run, although startSequence() otherwise runs it at once.
    EXPECT_EQ(g.game.countLog("seq loop"), 0);
    EXPECT_EQ(g.game.rt().runningSequences(), 0u);
    auto errors = g.game.logLines("[error]");
    ASSERT_EQ(errors.size(), 1u) << g.game.logText();
    EXPECT_NE(errors[0].find("\"Holder/Seq\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("loop"), std::string::npos) << errors[0];
}

TEST(CoreSequences, DestroyingTheObjectEndsItsSequencesAtOnce) {
    // From outside a frame.
    {
        SequencerGame g;
        ASSERT_NE(g.seq, nullptr);
        g.seq->startSequence("loop");
        g.seq->startSequence("tenth");
        // Destroys the parent, so the child's sequences must go with it, and the count below is
        // already 0 before the next frame.
        swim::scenes::destroy(*g.game.find("Holder"));
        EXPECT_EQ(g.game.rt().runningSequences(), 0u);
        g.game.frames(10);
        EXPECT_EQ(g.game.countLog("seq loop"), 1) << g.game.logText();
        EXPECT_EQ(g.game.countLog("tenth end"), 0);
        EXPECT_EQ(g.game.find("Holder"), nullptr);
    }
    // From its own update(), before the sequences' turn in that frame.
    {
        TestGame game({{0, R"({"objects": [{"name": "S", "components": [
            {"type": "CoreTestSequencer", "onStart": "loop", "destroySelfAtFrame": 3}]}]})"}});
        ASSERT_TRUE(game.load(0)) << game.logText();
        game.frames(5);
        // The loop starts in frame 1 and resumes in frame 2. In frame 3 update() comes first and
        // destroys the object, so there is no "seq loop f3". The whole list is compared, which
        // also checks the order.
        EXPECT_EQ(game.logLines("seq "), (std::vector<std::string>{"seq loop f1", "seq loop f2", "seq destroyed itself f3"}));
        EXPECT_EQ(game.rt().runningSequences(), 0u);
        EXPECT_FALSE(game.logContains("[error]")) << game.logText();
    }
}

TEST(CoreSequences, StopSequenceStopsEveryRunningCopyOfThatNameOnly) {
    SequencerGame g;
    ASSERT_NE(g.seq, nullptr);
    g.seq->startSequence("loop");
    g.seq->startSequence("loop");
    g.seq->startSequence("tenth");
    EXPECT_EQ(g.game.rt().runningSequences(), 3u);
    g.game.frames(1);
    EXPECT_EQ(g.game.countLog(g.at("loop", 1)), 2) << "two copies run side by side";

    g.seq->stopSequence("loop");
    EXPECT_EQ(g.game.rt().runningSequences(), 1u);
    g.game.frames(10);
    // Two copies wrote one line each on frames 0 and 1, which makes 4. Ten more frames add none
    // after the stop.
    EXPECT_EQ(g.game.countLog("seq loop"), 4) << g.game.logText();
    EXPECT_EQ(g.game.countLog("tenth end"), 1) << "a sequence of another name goes on";
}

TEST(CoreSequences, AStepThatThrowsEndsItsSequenceWithOneErrorLine) {
    struct Row {
        const char* sequence;
        const char* before;
        const char* after;
    };
    // The first row throws in a step resumed by a frame, the second inside the startSequence()
    // call, where the exception must not reach the caller.
    for (const Row& r : {Row{"throws", "seq throws before", "seq throws after"},
                         Row{"throwsAtOnce", "seq throwsAtOnce before", "seq throwsAtOnce after"}}) {
        SCOPED_TRACE(r.sequence);
        SequencerGame g;
        ASSERT_NE(g.seq, nullptr);
        g.seq->startSequence(r.sequence);
        // Several frames, to show that a failed sequence is neither resumed nor reported again.
        g.game.frames(5);
        EXPECT_EQ(g.game.countLog(r.before), 1) << g.game.logText();
        EXPECT_EQ(g.game.countLog(r.after), 0);
        auto errors = g.game.logLines("[error]");
        ASSERT_EQ(errors.size(), 1u) << g.game.logText();
        // The one line must be enough to find the mistake: component type, object path, field,
        // sequence and reason.
        for (const std::string& part :
             {std::string("CoreTestSequencer"), std::string("\"Holder/Seq\""), std::string("field target"),
              std::string("sequence ") + r.sequence, std::string("empty reference")})
            EXPECT_NE(errors[0].find(part), std::string::npos) << "missing \"" << part << "\" in " << errors[0];
        EXPECT_EQ(g.game.rt().runningSequences(), 0u);
    }
}

TEST(CoreSequences, UnknownSequenceNameLogsAnError) {
    SequencerGame g;
    ASSERT_NE(g.seq, nullptr);
    g.seq->startSequence("nosuchsequence");
    EXPECT_EQ(g.game.rt().runningSequences(), 0u);
    auto errors = g.game.logLines("[error]");
    ASSERT_EQ(errors.size(), 1u) << g.game.logText();
    EXPECT_NE(errors[0].find("CoreTestSequencer"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("\"nosuchsequence\""), std::string::npos) << errors[0];
    // More frames must not repeat the error: the unknown name is reported at the call and nothing
    // is kept to retry.
    g.game.frames(2);
    EXPECT_EQ(g.game.countLog("[error]"), 1);
}

}  // namespace
