// The sound components and the silent sound layer: what is recorded, when sounds start and end,
// the listener, the generated clips and WAV files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioBackend.hpp"
#include "engine/audio/Clips.hpp"
#include "engine/core/StateDump.hpp"
#include "platform/Audio.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Time.hpp"
#include "support/TestGame.hpp"

namespace swim {
namespace {

using engine::audio::PlayRecord;
using test_support::TestGame;

// The tests lean on these details. The boat starts by itself, loops, and sits under a parent, so
// it can be hidden through "Harbour" and is recorded by its full path. The bell plays only when
// told. The listener stands apart from the main camera, at a position that tells the two from each
// other.
constexpr const char* kScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
  {"name": "Harbour", "children": [
    {"name": "Boat", "position": [3, 0, 10],
     "components": [{"type": "AudioSource", "clip": "engine", "volume": 0.5, "pitch": 1.5, "loop": true,
                     "playOnStart": true, "spatial": true, "minDistance": 2, "maxDistance": 30}]}]},
  {"name": "Bell", "components": [{"type": "AudioSource", "clip": "click"}]},
  {"name": "Ears", "position": [5, 1, 0], "components": [{"type": "AudioListener"}]}
]})";

// A game whose frames drive the sound layer as the program's start-up sets it up.
struct SoundGame {
    TestGame game{{{0, kScene}}};
    // The reset comes before the load, because the play log belongs to the sound layer and not to
    // the game; plays left from an earlier test would spoil the counts. A failed load is reported
    // with EXPECT, as ASSERT cannot be used in a constructor.
    SoundGame() {
        engine::audio::reset();
        EXPECT_TRUE(game.load(0)) << game.logText();
    }
    // A destructor's body runs before the members are destroyed, so the sound layer is reset while
    // the game and its sources still exist.
    ~SoundGame() { engine::audio::reset(); }
    // The result of the search is used unchecked, so the path has to name an object in the scene.
    AudioSource& source(const char* path) { return game.find(path)->require<AudioSource>(); }
};

TEST(AudioLayer, SilentLayerRecordsEachPlayWithItsFields) {
    SoundGame g;
    EXPECT_STREQ(engine::audio::backend().name(), "silent");
    g.game.frames(1);  // the start hooks: the boat's engine starts by itself
    ASSERT_EQ(engine::audio::playLog().size(), 1u);
    // Copied out of the log, so the checks do not depend on where the log keeps its entries as
    // more plays arrive.
    PlayRecord boat = engine::audio::playLog().back();
    EXPECT_EQ(boat.clip, "engine");
    EXPECT_EQ(boat.object, "Harbour/Boat");
    EXPECT_EQ(boat.frame, 1);
    EXPECT_FALSE(boat.oneShot);
    EXPECT_FLOAT_EQ(boat.volume, 0.5f);
    EXPECT_FLOAT_EQ(boat.pitch, 1.5f);
    EXPECT_TRUE(boat.loop);
    EXPECT_TRUE(boat.spatial);

    g.game.frames(2);
    AudioSource& bell = g.source("Bell");
    bell.volume = 0.8f;
    bell.playOnce("splash", 0.5f);
    bell.playOnce();  // its own clip
    ASSERT_EQ(engine::audio::playLog().size(), 3u);
    PlayRecord splash = engine::audio::playLog()[1];
    EXPECT_EQ(splash.clip, "splash");
    EXPECT_EQ(splash.object, "Bell");
    // One frame and then two more have run; a play asked for between frames carries the number of
    // the last one, 3.
    EXPECT_EQ(splash.frame, 3);
    EXPECT_TRUE(splash.oneShot);
    // The record holds the product of the source's own volume and the scale given to the call: 0.8
    // * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(splash.volume, 0.4f);
    EXPECT_FALSE(splash.loop);
    EXPECT_EQ(engine::audio::playLog()[2].clip, "click");
    EXPECT_FALSE(bell.isPlaying()) << "one-shots are not the source's own sound";

    // The state dump lists them, oldest first.
    nlohmann::json dump = engine::stateDump(g.game.rt());
    ASSERT_EQ(dump["audio"].size(), 3u);
    // Compares the whole entry, so a key added to or removed from the dump's audio entries fails
    // here.
    EXPECT_EQ(dump["audio"][0],
              (nlohmann::json{{"clip", "engine"}, {"object", "Harbour/Boat"}, {"frame", 1}, {"one_shot", false}}));
    EXPECT_EQ(dump["audio"][1]["one_shot"], true);
}

TEST(AudioLayer, StateDumpKeepsTheLastHundredPlays) {
    SoundGame g;
    g.game.frames(1);
    AudioSource& bell = g.source("Bell");
    // With the boat's own start this makes 151 plays. The dump drops the oldest 51, the engine and
    // 50 clicks, and the horn, played last, has to land at index 99.
    for (int i = 0; i < 150; ++i) bell.playOnce(i == 149 ? "horn" : "click");
    nlohmann::json dump = engine::stateDump(g.game.rt());
    ASSERT_EQ(dump["audio"].size(), 100u);
    EXPECT_EQ(dump["audio"][99]["clip"], "horn");
    // The limit applies to the dump alone; the log still holds every play.
    EXPECT_EQ(engine::audio::playLog().size(), 151u);
}

TEST(AudioLayer, SoundsEndWithTheirClipLoopsGoOnUntilStopped) {
    SoundGame g;
    g.game.frames(1);
    AudioSource& boat = g.source("Harbour/Boat");
    AudioSource& bell = g.source("Bell");
    bell.play();  // "click" lasts 12 ms
    EXPECT_TRUE(bell.isPlaying());
    // A frame is 1/60 s, about 16.7 ms, so a single one outlasts the 12 ms click.
    g.game.frames(1);
    EXPECT_FALSE(bell.isPlaying());

    // Five seconds of frames for the looping engine, which must still be playing afterwards.
    g.game.frames(300);
    EXPECT_TRUE(boat.isPlaying());
    boat.stop();
    EXPECT_FALSE(boat.isPlaying());
    boat.play();
    EXPECT_TRUE(boat.isPlaying());
    // A hidden source falls silent and refuses to play until shown again.
    g.game.find("Harbour")->setActive(false);
    EXPECT_FALSE(boat.isPlaying());
    // The refused play is recognised by a log that has not grown, together with the message
    // checked below.
    size_t before = engine::audio::playLog().size();
    boat.play();
    EXPECT_EQ(engine::audio::playLog().size(), before);
    EXPECT_TRUE(g.game.logContains("[audio] AudioSource on \"Harbour/Boat\" is disabled or hidden"));
}

TEST(AudioLayer, DelayedPlaysWaitUnscaledSecondsEvenWhilePaused) {
    SoundGame g;
    g.game.frames(1);
    AudioSource& bell = g.source("Bell");
    size_t before = engine::audio::playLog().size();
    // With game time standing still, only unscaled time can bring the delayed play due.
    game_time::setScale(0);
    bell.playDelayed(0.25f);
    EXPECT_TRUE(bell.isPlaying()) << "a waiting play counts as playing";
    g.game.frames(14);  // 14/60 s < 0.25 s
    EXPECT_EQ(engine::audio::playLog().size(), before);
    g.game.frames(1);  // 15/60 s = 0.25 s
    ASSERT_EQ(engine::audio::playLog().size(), before + 1);
    // The play is recorded when it sounds, not when it was asked for: one frame ran before the
    // request and 15 after it, which gives 16.
    EXPECT_EQ(engine::audio::playLog().back().frame, 16);
    EXPECT_DOUBLE_EQ(engine::audio::playLog().back().delay, 0.25);

    // stop() cancels a play that waits.
    bell.playDelayed(0.1f);
    bell.stop();
    EXPECT_FALSE(bell.isPlaying());
    // Half a second, well past the 0.1 s delay, so a play that had not been cancelled would have
    // shown up by now.
    g.game.frames(30);
    EXPECT_EQ(engine::audio::playLog().size(), before + 1);
}

TEST(AudioLayer, AnUnknownClipIsReportedOnceAndNotRecorded) {
    SoundGame g;
    g.game.frames(1);
    AudioSource& bell = g.source("Bell");
    size_t before = engine::audio::playLog().size();
    // A name that spells a path is treated like any other unknown name: nothing plays, nothing is
    // recorded, and the log says so.
    bell.clip = "../../etc/passwd";
    bell.play();
    bell.play();
    bell.playOnce("no-such-sound");
    EXPECT_EQ(engine::audio::playLog().size(), before);
    EXPECT_FALSE(bell.isPlaying());
    // Two attempts give one message. The other name below still gets its own, so reports are held
    // back per name and not per source.
    EXPECT_EQ(g.game.countLog("no sound \"../../etc/passwd\""), 1) << g.game.logText();
    EXPECT_EQ(g.game.countLog("no sound \"no-such-sound\""), 1);
}

// Walks down the order of preference by taking listeners away: first the one on the main camera,
// then an enabled one elsewhere, then the main camera's own pose. Each place has different
// coordinates, so a single component tells which was chosen.
TEST(AudioLayer, TheListenerIsTheMainCamerasOrAnyOtherOrTheCamera) {
    SoundGame g;
    g.game.frames(1);
    // The main camera has no listener: the one on "Ears" hears.
    auto pose = engine::audio::listenerPose();
    EXPECT_FLOAT_EQ(pose.position.x, 5);
    EXPECT_FLOAT_EQ(pose.position.y, 1);
    // A listener on the main camera wins.
    SceneObject* cam = g.game.find("Main Camera");
    cam->transform().setPosition({0, 2, -4});
    cam->transform().setEulerAngles({0, 90, 0});
    cam->add<AudioListener>();
    pose = engine::audio::listenerPose();
    EXPECT_FLOAT_EQ(pose.position.y, 2);
    // A yaw of 90 degrees turns forward from +z to +x; the rotation leaves rounding errors, hence
    // the tolerance.
    EXPECT_NEAR(pose.forward.x, 1, 1e-5);  // turned to the right
    // No listener enabled anywhere: the main camera itself.
    cam->get<AudioListener>()->setEnabled(false);
    // Hides the object instead of disabling its component, so both ways of silencing a listener
    // are covered.
    g.game.find("Ears")->setActive(false);
    pose = engine::audio::listenerPose();
    EXPECT_FLOAT_EQ(pose.position.z, -4);
}

// The arguments are the near distance, the far distance and the distance itself. Between the two
// the gain is (far - distance) / (far - near): at 12 that is 10 / 20 = 0.5, at 17 it is 5 / 20 =
// 0.25. Outside them it stays at 1 or 0.
TEST(AudioLayer, RollOffIsLinearBetweenTheDistances) {
    using engine::audio::distanceGain;
    EXPECT_FLOAT_EQ(distanceGain(2, 22, 0), 1);
    EXPECT_FLOAT_EQ(distanceGain(2, 22, 2), 1);
    EXPECT_FLOAT_EQ(distanceGain(2, 22, 12), 0.5f);
    EXPECT_FLOAT_EQ(distanceGain(2, 22, 17), 0.25f);
    EXPECT_FLOAT_EQ(distanceGain(2, 22, 22), 0);
    EXPECT_FLOAT_EQ(distanceGain(2, 22, 1000), 0);
}

// Root mean square of the samples from "from" up to but not including "to"; the range must not be
// empty, or it divides by zero. The sum is kept in double because two squared samples of -32768
// already exceed an int.
double rms(const std::vector<int16_t>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(to - from));
}

TEST(AudioLayer, GeneratedClipsAreAudibleAndLoopsHaveNoSeam) {
    for (const auto& name : engine::audio::generatedClipNames()) {
        auto clip = engine::audio::generateClip(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->sampleRate, 44100) << name;
        ASSERT_GT(clip->samples.size(), 100u) << name;
        EXPECT_GT(rms(clip->samples, 0, clip->samples.size()), 1000) << name;
    }
    for (const char* loop : {"engine", "rotor"}) {
        auto c = engine::audio::generateClip(loop);
        const auto& s = c->samples;
        int largestStep = 0;
        // Finds the largest jump between neighbours within the clip. When it loops, the last
        // sample is followed by the first, and that jump may be no larger, or the seam would stand
        // out as a click.
        for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(std::abs(s.front() - s.back()), largestStep) << loop << ": the end does not join the start";
    }
    auto splash = engine::audio::generateClip("splash");
    size_t n = splash->samples.size();
    // Compares the last tenth of the clip with its first fifth: the end must have less than a
    // tenth of the opening's loudness.
    EXPECT_LT(rms(splash->samples, n * 9 / 10, n), 0.1 * rms(splash->samples, 0, n / 5)) << "a splash dies away";
    EXPECT_FALSE(engine::audio::generateClip("trumpet"));
}

// Builds a WAV file in memory, a 44-byte header followed by the samples. Samples of several
// channels are given interleaved, as left, right, left, right.
std::vector<uint8_t> wavBytes(int channels, int bits, int rate, const std::vector<int>& samples) {
    std::vector<uint8_t> b;
    // WAV numbers are stored low byte first; shifting gives that order whatever the machine's own
    // is.
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    uint32_t dataSize = uint32_t(samples.size() * (bits / 8));
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts everything after itself: 4 bytes for "WAVE", 24 for the format chunk
    // and 8 for the data chunk's header make 36, plus the samples.
    put32(36 + dataSize);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    put16(1);
    put16(uint16_t(channels));
    put32(uint32_t(rate));
    // Bytes per second, then bytes per step of all channels: two channels of 16 bits at 22050 give
    // 88200 and 4.
    put32(uint32_t(rate * channels * bits / 8));
    put16(uint16_t(channels * bits / 8));
    put16(uint16_t(bits));
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(dataSize);
    for (int s : samples) {
        if (bits == 16)
            put16(uint16_t(int16_t(s)));
        else
            b.push_back(uint8_t(s));
    }
    return b;
}

TEST(AudioLayer, WavFilesAreReadAndMixedDownBrokenOnesRefused) {
    engine::audio::Clip clip;
    std::string error;
    ASSERT_TRUE(engine::audio::decodeWav(wavBytes(2, 16, 22050, {1000, 3000, -2000, -4000}), clip, error)) << error;
    EXPECT_EQ(clip.sampleRate, 22050);
    // Each stereo pair becomes its average: (1000 + 3000) / 2 = 2000 and (-2000 - 4000) / 2 =
    // -3000.
    EXPECT_EQ(clip.samples, (std::vector<int16_t>{2000, -3000}));
    ASSERT_TRUE(engine::audio::decodeWav(wavBytes(1, 8, 8000, {128, 255, 0}), clip, error)) << error;
    // Eight-bit samples are unsigned with silence at 128, so each is shifted down by 128 and
    // scaled by 256: 255 becomes 127 * 256.
    EXPECT_EQ(clip.samples, (std::vector<int16_t>{0, 127 * 256, -128 * 256}));

    auto good = wavBytes(1, 16, 44100, {1, 2, 3, 4});
    EXPECT_FALSE(engine::audio::decodeWav(wavBytes(1, 24, 44100, {1, 2, 3}), clip, error));
    EXPECT_FALSE(engine::audio::decodeWav(wavBytes(0, 16, 44100, {}), clip, error));
    // Every cut of a good file is read or refused, never read past its end.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        std::vector<uint8_t> part(good.begin(), good.begin() + std::ptrdiff_t(cut));
        // Either answer is accepted for a cut file; one that is read may not yield more than the
        // four samples of the whole.
        if (engine::audio::decodeWav(part, clip, error)) {
            EXPECT_LE(clip.samples.size(), 4u);
        }
    }
    // A chunk claiming to be larger than the file.
    auto lying = good;
    // Bytes 40 to 43 hold the data chunk's size, which becomes 0x7fffffff. The reader has to
    // settle for the four samples really there, and adding an offset to that size would overflow a
    // signed 32-bit number.
    lying[40] = 0xff;
    lying[41] = 0xff;
    lying[42] = 0xff;
    lying[43] = 0x7f;
    ASSERT_TRUE(engine::audio::decodeWav(lying, clip, error));
    EXPECT_EQ(clip.samples.size(), 4u);
}

TEST(AudioLayer, ASoundFileOfTheGameReplacesTheGeneratedClip) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test programs running at the same time out of each other's
    // folder.
    fs::path dir = fs::path(testing::TempDir()) / ("swim_sounds_" + std::to_string(::getpid()));
    fs::create_directories(dir / "sounds");
    auto bytes = wavBytes(1, 16, 11025, {5, 6, 7});
    // The stream is a temporary, so it is closed at the end of this statement and the file is
    // complete before it is looked up.
    std::ofstream(dir / "sounds" / "horn.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const char* old = std::getenv("SWIMRACE_ASSETS");
    // Copied before the variable is changed, since setenv may invalidate the text getenv pointed
    // to; afterwards "old" is only tested for null.
    std::string saved = old ? old : "";
    ::setenv("SWIMRACE_ASSETS", dir.c_str(), 1);
    engine::audio::forgetClips();
    std::string problem;
    auto horn = engine::audio::findClip("horn", problem);
    auto click = engine::audio::findClip("click", problem);
    // The environment, the clips and the folder are put back before the first ASSERT, which would
    // leave the function and skip the cleanup. A variable that was not set is removed again, not
    // left empty.
    if (old)
        ::setenv("SWIMRACE_ASSETS", saved.c_str(), 1);
    else
        ::unsetenv("SWIMRACE_ASSETS");
    engine::audio::forgetClips();
    fs::remove_all(dir);
    ASSERT_TRUE(horn);
    // The file's rate of 11025 differs from the 44100 of generated clips, so it shows which of the
    // two was found.
    EXPECT_EQ(horn->sampleRate, 11025);
    EXPECT_EQ(horn->samples, (std::vector<int16_t>{5, 6, 7}));
    ASSERT_TRUE(click) << "clips without a file are still generated";
    EXPECT_EQ(click->sampleRate, 44100);
}

}  // namespace
}  // namespace swim
