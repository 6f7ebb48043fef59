// The OpenAL Soft layer, heard through a loopback device that mixes on demand: what the game
// plays is really mixed, stops, follows volume, distance and direction.
#ifdef SWIM_WINDOW
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/Clips.hpp"
#include "engine/audio/openal/OpenAlBackend.hpp"
#include "platform/Audio.hpp"
#include "platform/SceneObject.hpp"
#include "support/TestGame.hpp"

namespace swim::engine::audio {
namespace {

constexpr int kRate = 44100;
// Silence, as OpenAL Soft writes it: its 16-bit output is dithered by one step.
constexpr int kSilent = 2;
// A stopped sound fades out over about a millisecond instead of clicking.
constexpr int kFadeFrames = 256;

struct Loudness {
    double left = 0, right = 0;
    int peak = 0;
    double both() const { return (left + right) / 2; }
};

Loudness measure(const std::vector<int16_t>& stereo) {
    Loudness l;
    double sl = 0, sr = 0;
    size_t frames = stereo.size() / 2;
    for (size_t i = 0; i < frames; ++i) {
        sl += double(stereo[2 * i]) * stereo[2 * i];
        sr += double(stereo[2 * i + 1]) * stereo[2 * i + 1];
        l.peak = std::max({l.peak, std::abs(int(stereo[2 * i])), std::abs(int(stereo[2 * i + 1]))});
    }
    if (frames) {
        l.left = std::sqrt(sl / double(frames));
        l.right = std::sqrt(sr / double(frames));
    }
    return l;
}

class OpenAlLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        al = OpenAlBackend::openLoopback(kRate, why);
        if (!al && why.find("ALC_SOFT_loopback") != std::string::npos) GTEST_SKIP() << why;
        ASSERT_TRUE(al) << why;
        std::string problem;
        engineClip = findClip("engine", problem);
        clickClip = findClip("click", problem);
        ASSERT_TRUE(engineClip && clickClip) << problem;
        al->update(ListenerPose{}, 0);
    }
    Sound sound(std::shared_ptr<const Clip> clip, bool loop = false) {
        Sound s;
        s.clip = std::move(clip);
        s.loop = loop;
        return s;
    }
    Sound spatialAt(Vec3 p) {
        Sound s = sound(engineClip, true);
        s.spatial = true;
        s.minDistance = 1;
        s.maxDistance = 20;
        s.position = p;
        return s;
    }
    // The loudness of a looping sound at a place, alone on voice 1.
    Loudness loopAt(const Sound& s) {
        al->start(1, s);
        al->render(1024);  // let the start settle
        Loudness l = measure(al->render(8192));
        al->stop(1);
        return l;
    }
    std::unique_ptr<OpenAlBackend> al;
    std::shared_ptr<const Clip> engineClip, clickClip;
};

TEST_F(OpenAlLoopback, AClickIsHeardAndThenSilence) {
    EXPECT_LE(measure(al->render(2048)).peak, kSilent) << "nothing plays yet";
    al->start(1, sound(clickClip));
    EXPECT_TRUE(al->playing(1));
    Loudness heard = measure(al->render(2048));
    EXPECT_GT(heard.peak, 3000);
    EXPECT_LE(measure(al->render(4096)).peak, kSilent) << "12 ms of click are long over";
    EXPECT_FALSE(al->playing(1));
}

TEST_F(OpenAlLoopback, StopAndVolumeZeroSilence) {
    al->start(1, sound(engineClip, true));
    EXPECT_GT(measure(al->render(4096)).both(), 1000);
    al->stop(1);
    EXPECT_FALSE(al->playing(1));
    al->render(kFadeFrames);
    EXPECT_LE(measure(al->render(4096)).peak, kSilent);

    Sound quiet = sound(engineClip, true);
    quiet.volume = 0;
    al->start(2, quiet);
    EXPECT_TRUE(al->playing(2));
    al->render(1024);
    EXPECT_LE(measure(al->render(4096)).peak, kSilent);
    // Turning it up while it plays.
    quiet.volume = 1;
    al->follow(2, quiet);
    al->render(1024);
    EXPECT_GT(measure(al->render(4096)).both(), 1000);
}

TEST_F(OpenAlLoopback, DistanceRollsOffLinearlyToSilenceAtMaxDistance) {
    Loudness near = loopAt(spatialAt({0, 0, 0.5f}));
    Loudness half = loopAt(spatialAt({0, 0, 10.5f}));  // halfway from 1 to 20
    Loudness atMax = loopAt(spatialAt({0, 0, 20}));
    Loudness beyond = loopAt(spatialAt({0, 0, 60}));
    Sound flat = sound(engineClip, true);
    Loudness everywhere = loopAt(flat);
    EXPECT_GT(near.both(), 1000);
    EXPECT_NEAR(half.both() / near.both(), 0.5, 0.08);
    EXPECT_LE(atMax.peak, kSilent);
    EXPECT_LE(beyond.peak, kSilent);
    EXPECT_NEAR(everywhere.both() / near.both(), 1.0, 0.1) << "within minDistance is full volume";
}

TEST_F(OpenAlLoopback, DirectionsFollowTheGamesAxes) {
    // The listener at the origin looking along +z: +x is to its right.
    Loudness right = loopAt(spatialAt({3, 0, 0}));
    EXPECT_GT(right.right, 2 * right.left);
    // Turned around, the same place is on its left.
    ListenerPose back;
    back.forward = {0, 0, -1};
    al->update(back, 0);
    Loudness left = loopAt(spatialAt({3, 0, 0}));
    EXPECT_GT(left.left, 2 * left.right);
}

TEST_F(OpenAlLoopback, OneShotsPlayBesideTheVoiceAndStopWithIt) {
    al->start(1, sound(engineClip, true));
    for (int i = 0; i < 40; ++i) al->startOneShot(1, sound(clickClip));  // more than the 32 kept
    EXPECT_LE(al->sourceCount(), 33);
    EXPECT_GT(measure(al->render(1024)).peak, 0);
    al->stop(1);
    EXPECT_EQ(al->sourceCount(), 1) << "the voice's own source stays for its next play";
    al->render(kFadeFrames);
    EXPECT_LE(measure(al->render(2048)).peak, kSilent);
    al->release(1);
    EXPECT_EQ(al->sourceCount(), 0);
}

// The whole path: a spatial source in a scene, moved by the game, heard through the layer.
TEST_F(OpenAlLoopback, ASourceInTheSceneIsHeardWhereItIs) {
    struct BackToSilence {
        ~BackToSilence() { reset(); }  // after the game's sources are gone
    } backToSilence;
    test_support::TestGame game({{0, R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "AudioListener"}]},
      {"name": "Boat", "position": [0, 0, 40],
       "components": [{"type": "AudioSource", "clip": "engine", "loop": true, "playOnStart": true,
                       "spatial": true, "minDistance": 1, "maxDistance": 20}]}]})"}});
    reset();
    OpenAlBackend* raw = al.get();
    setBackend(std::move(al));
    ASSERT_TRUE(game.load(0)) << game.logText();
    game.frames(1);
    ASSERT_EQ(playLog().size(), 1u);
    raw->render(1024);
    EXPECT_LE(measure(raw->render(4096)).peak, kSilent) << "40 m away, beyond maxDistance";
    game.find("Boat")->transform().setPosition({0, 0, 0.5f});
    game.frames(1);
    raw->render(1024);
    EXPECT_GT(measure(raw->render(4096)).both(), 1000) << "right by the listener";
    game.find("Boat")->require<AudioSource>().stop();
    raw->render(kFadeFrames);
    EXPECT_LE(measure(raw->render(4096)).peak, kSilent);
}

}  // namespace
}  // namespace swim::engine::audio
#endif
