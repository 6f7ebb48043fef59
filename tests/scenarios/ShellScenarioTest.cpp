// The main menu and the level selection played by the real program, headless: the menu's 3D
// buttons and exit confirmation, the store links and feedback mail, the unlock counter and the
// level buttons, the click sound and the back key.
#include <climits>

#include <gtest/gtest.h>

#include "support/GameRun.hpp"

using namespace swim::test_support;

namespace {

// The level selection's buttons: all fifteen in one row, level n centred at x = 36 + 52 (n - 1)
// (top-left pixels), on the row at y = 230.
std::string tapLevel(double at, int level) {
    // Level 1 lands at x = 36 and level 15 at 36 + 52 * 14 = 764. The line ends in a newline, so a
    // caller can append further script lines to it.
    return "at " + std::to_string(at) + " tap " + std::to_string(36 + 52 * (level - 1)) + " 230\n";
}

// The number is padded to two digits, so level 7 gives a path ending in "Level 07". A two-digit
// path takes 26 characters and the terminator, which fits the 32; snprintf would cut a longer one
// short rather than overrun the array.
std::string levelButton(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "UI/Scroll/Content/Level %02d", n);
    return name;
}

// False covers three cases: no object at the path, an object without a UiButton, and a button that
// is disabled. Only a true result proves that the button is there.
bool buttonEnabled(const json& dump, const std::string& path) {
    const json& o = objectAt(dump, path);
    // Indexing a const json value by key throws when it is not an object, so the type is tested
    // first. The const form cannot insert a missing key either, so the object must have
    // "components".
    if (o.is_object())
        for (const json& c : o["components"])
            if (c.value("type", "") == "UiButton") return c.value("enabled", false);
    return false;
}

// Fixture for both the menu and the level selection: play() writes the script to input.txt and
// hands its path over with --input. Tests that start in the level selection pass --scene 2 through
// `extra`.
class Menu : public Scenario {
protected:
    // Runs the menu (scene 0) with a script; `extra` adds options.
    Outcome play(const std::string& script, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--input", write("input.txt", script).string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return run(args);
    }
};

}  // namespace

// Scene 2 is the same index that the level selection tests below start in. The load has to be
// complete by the quit at 0.6, since the check reads the final dump.
TEST_F(Menu, PlayLoadsTheLevelSelection) {
    Outcome r = play("at 0.3 tap-object play\nat 0.6 quit\n");
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_TRUE(r.logged("play")) << r.describe();
    EXPECT_EQ(sceneOf(r.final()), 2);
}

// `presses` is how often escape is pressed, and `confirming` whether the dialog must be up at the
// end of the run.
struct BackCase {
    const char* platform;
    int presses;
    bool confirming;
};
class MenuBack : public Menu, public ::testing::WithParamInterface<BackCase> {};

// The dialog and the three menu buttons are opposites: when one is shown the others are hidden.
// The case with two presses on Android requires that a second escape leaves the dialog open.
TEST_P(MenuBack, OpensTheExitConfirmationOnAndroidOnly) {
    const BackCase& c = GetParam();
    std::string script;
    // Two presses come at 0.2 and 0.4. The quit is at 1.0, so at most four presses (the last at
    // 0.8) fit before it; more would need a later quit.
    for (int i = 0; i < c.presses; ++i) script += "at " + std::to_string(0.2 + 0.2 * i) + " key escape\n";
    script += "at 1.0 quit\n";
    Outcome r = play(script, {"--platform", c.platform});
    ASSERT_EQ(r.status, 0) << r.describe();
    json d = r.final();
    EXPECT_EQ(sceneOf(d), 0);
    EXPECT_EQ(shown(d, "dialogexit"), c.confirming);
    for (const char* b : {"play", "feedback", "moreapps"}) EXPECT_EQ(shown(d, b), !c.confirming) << b;
    // The exit button stays visible with or without the dialog, so it is checked apart from the
    // three that change.
    EXPECT_TRUE(shown(d, "exit"));
}
INSTANTIATE_TEST_SUITE_P(Platforms, MenuBack,
                         ::testing::Values(BackCase{"android", 1, true}, BackCase{"android", 2, true},
                                           BackCase{"desktop", 1, false}, BackCase{"iphone", 1, false},
                                           BackCase{"editor", 1, false}),
                         [](const auto& info) {
                             // The press count is part of the name because android occurs twice,
                             // and googletest requires unique names within a suite.
                             return std::string(info.param.platform) + "_" + std::to_string(info.param.presses);
                         });

// The script has no quit line, so the end of the run has to come from the yes button. Escape is
// pressed a second time after no, which also shows that the dialog can be opened again.
TEST_F(Menu, NoRestoresTheThreeButtonsAndYesQuits) {
    Outcome r = play(
        "at 0.2 key escape\n"
        "at 0.4 tap-object dialogexit/no\n"
        "at 0.6 dump no.json\n"
        "at 0.8 key escape\n"
        "at 1.0 tap-object dialogexit/yes\n"
        "at 5 dump never.json\n",
        {"--platform", "android", "--frames", "600"});
    ASSERT_EQ(r.status, 0) << r.describe();
    json d = r.dump("no.json");
    EXPECT_FALSE(shown(d, "dialogexit"));
    for (const char* b : {"play", "feedback", "moreapps"}) EXPECT_TRUE(shown(d, b)) << b;
    EXPECT_TRUE(r.logged("quit"));
    EXPECT_TRUE(r.logged("[device] quit")) << r.describe();
    // The dump is due at 5, long after yes at 1.0, so the file can exist only if the program kept
    // running.
    EXPECT_FALSE(fs::exists(r.dir / "never.json")) << "the program went on after yes";
}

// The menu's own exit button opens the same confirmation as the phone's back key, on every
// platform (it is a button the player sees); no goes back, yes quits.
class MenuExitButton : public Menu, public ::testing::WithParamInterface<const char*> {};

// Exit is tapped twice: the first dialog is answered with no, to check that the menu comes back,
// and the second with yes. The dumps at 0.4 and 0.8 catch the states between the taps, which the
// final state cannot show.
TEST_P(MenuExitButton, AsksBeforeLeaving) {
    Outcome r = play(
        "at 0.2 tap-object exit\n"
        "at 0.4 dump asking.json\n"
        "at 0.6 tap-object dialogexit/no\n"
        "at 0.8 dump back.json\n"
        "at 1.0 tap-object exit\n"
        "at 1.2 tap-object dialogexit/yes\n"
        "at 5 dump never.json\n",
        {"--platform", GetParam(), "--frames", "600"});
    ASSERT_EQ(r.status, 0) << r.describe();
    json asking = r.dump("asking.json");
    EXPECT_TRUE(shown(asking, "dialogexit"));
    for (const char* b : {"play", "feedback", "moreapps"}) EXPECT_FALSE(shown(asking, b)) << b;
    EXPECT_TRUE(shown(asking, "exit"));
    json back = r.dump("back.json");
    EXPECT_FALSE(shown(back, "dialogexit"));
    for (const char* b : {"play", "feedback", "moreapps", "exit"}) EXPECT_TRUE(shown(back, b)) << b;
    EXPECT_TRUE(r.logged("[device] quit")) << r.describe();
    EXPECT_FALSE(fs::exists(r.dir / "never.json")) << "the program went on after yes";
}
// Desktop belongs here because the button must open the dialog there too, whereas escape on
// desktop must not.
INSTANTIATE_TEST_SUITE_P(Platforms, MenuExitButton, ::testing::Values("android", "desktop"));

// `name` becomes the test's name, so it may hold only letters, digits and underscores. `button` is
// the object to tap, and `lines` are the log lines expected after it.
struct LinkCase {
    const char* name;
    const char* platform;
    const char* button;
    std::vector<std::string> lines;  // in this order
};
class MenuLink : public Menu, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(MenuLink, OpensTheRightAddressEncoded) {
    const LinkCase& c = GetParam();
    Outcome r = play(std::string("at 0.3 tap-object ") + c.button + "\nat 0.6 quit\n", {"--platform", c.platform});
    ASSERT_EQ(r.status, 0) << r.describe();
    long at = 0;
    for (const auto& line : c.lines) {
        // Each search is given the position of the previous match as its start, which is what ties
        // the lines to their order.
        at = r.indexOf(line, at);
        EXPECT_GE(at, 0) << "missing, or out of order: " << line << "\n" << r.describe();
    }
    // The loop would also pass if the link were opened twice; this count rules that out.
    EXPECT_EQ(r.countStartingWith("[device] open URL"), 1) << r.describe();
}
// The expected text is the encoded form: in the mail body %3A is a colon, %20 a space, %2C a comma
// and %0A a line break, so the version line reads "Version: 1 , 1.0". The store link writes its
// space as a plus sign instead. Android must log one more line before opening the same mail link.
INSTANTIATE_TEST_SUITE_P(
    Links, MenuLink,
    ::testing::Values(
        LinkCase{"more_games", "desktop", "moreapps",
                 {"moreapps", "[device] open URL https://store.example.org/store/apps/developer?id=Swimrace+Team"}},
        LinkCase{"feedback_desktop", "desktop", "feedback",
                 {"feedback", "[device] open URL mailto:feedback@swimrace.org?subject=Swimrace&body=Package%3A%20org."
                              "swimrace.game%0AVersion%3A%201%20%2C%201.0%0A%0A"}},
        LinkCase{"feedback_android", "android", "feedback",
                 {"feedback", "[android] composing feedback mail to feedback@swimrace.org",
                  "[device] open URL mailto:feedback@swimrace.org?subject=Swimrace&body=Package%3A%20org."
                  "swimrace.game%0AVersion%3A%201%20%2C%201.0%0A%0A"}}),
    [](const auto& info) { return std::string(info.param.name); });

// No --ads option is passed, unlike in the walking level tests, so this run covers the default.
// The banner and the interstitial must both have loaded before the quit at 1.0.
TEST_F(Menu, StartsTheAdsAndShowsTheBanner) {
    Outcome r = play("at 1.0 quit\n");
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_TRUE(r.logged("[ads] initialised for application example-account~0000000000"));
    EXPECT_TRUE(r.logged("HandleAdLoaded event received"));
    EXPECT_TRUE(r.logged("HandleInterstitialLoaded event received"));
    EXPECT_EQ(staticOf(r.final(), "AdService.bannerView"), "loaded");
}

// ---- the level selection ----

struct UnlockCase {
    // An empty `stored` means that nothing is seeded, which is a different start from a stored 0.
    // `unlocked` is both the number of open buttons and the counter value expected in the store
    // afterwards.
    const char* name;
    std::optional<int> stored;
    int unlocked;
};
class Selection : public Menu, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(Selection, UnlocksAsManyButtonsAsTheCounterSays) {
    const UnlockCase& c = GetParam();
    if (c.stored) seedStore({{"LevelOpen", *c.stored}});
    Outcome r = play("at 0.3 quit\n", {"--scene", "2"});
    ASSERT_EQ(r.status, 0) << r.describe();
    json d = r.final();
    // The counter is expected back in the store limited to 1 through 15: -1 becomes 1, 7 stays 7
    // and 19 becomes 15.
    EXPECT_EQ(stored(d, "LevelOpen"), c.unlocked);
    // The log must show the value before it is limited, for example 19 rather than 15, and 0 when
    // nothing was stored.
    EXPECT_TRUE(r.logged(std::to_string(c.stored.value_or(0)))) << "the counter as read is logged";
    for (int n = 1; n <= 15; ++n) {
        // With a counter of 7, level 7 is open and level 8 is not. The button's enabled flag and
        // its Lock child are checked separately, because what the player sees and what a tap does
        // could disagree.
        bool open = n <= c.unlocked;
        EXPECT_EQ(buttonEnabled(d, levelButton(n)), open) << n;
        EXPECT_EQ(shown(d, levelButton(n) + "/Lock"), !open) << n;
    }
}
// 15 and 16 sit on either side of the upper limit, while INT_MIN and INT_MAX would expose
// arithmetic on the counter that overflows before it is limited.
INSTANTIATE_TEST_SUITE_P(Counter, Selection,
                         ::testing::Values(UnlockCase{"absent", std::nullopt, 1}, UnlockCase{"zero", 0, 1},
                                           UnlockCase{"minus_one", -1, 1}, UnlockCase{"lowest", INT_MIN, 1},
                                           UnlockCase{"one", 1, 1}, UnlockCase{"seven", 7, 7},
                                           UnlockCase{"fifteen", 15, 15}, UnlockCase{"sixteen", 16, 15},
                                           UnlockCase{"after_the_helicopter", 19, 15},
                                           UnlockCase{"highest", INT_MAX, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

// Neither run seeds the counter, so only level 1 is open and level 2 is locked.
TEST_F(Menu, AnUnlockedLevelLoadsItsSceneAndALockedOneNothing) {
    Outcome locked = play(tapLevel(0.3, 2) + "at 0.6 quit\n", {"--scene", "2"});
    ASSERT_EQ(locked.status, 0) << locked.describe();
    EXPECT_EQ(sceneOf(locked.final()), 2);
    // The scene number alone would not reveal a reload of scene 2. The one load allowed is that of
    // the starting scene.
    EXPECT_EQ(locked.countStartingWith("[scene] loaded"), 1);

    Outcome first = play(tapLevel(0.3, 1) + "at 0.6 quit\n", {"--scene", "2"});
    ASSERT_EQ(first.status, 0) << first.describe();
    // Level n is scene n + 2, so level 1 gives scene 3, just as level 10 gives scene 12 in the
    // next test.
    EXPECT_EQ(sceneOf(first.final()), 3);
}

TEST_F(Menu, ALevelTheBuildLacksLeavesTheSelectionShown) {
    // A build of the menu and the level selection alone: level 10 (scene 12) is not in it.
    const std::string assets = std::string(SWIM_SOURCE_DIR) + "/assets/scenes/";
    // The scenes keep their usual indices, 0 and 2, so that --scene 2 and the expected error text
    // still hold with this short list.
    fs::path manifest = write("menus_only.json", "{\"scenes\": [{\"index\": 0, \"file\": \"" + assets +
                                                     "main_menu.json\"}, {\"index\": 2, \"file\": \"" + assets +
                                                     "level_selection.json\"}]}");
    // Level 10 has to be unlocked, or the tap would stop at the lock and never reach the missing
    // scene.
    seedStore({{"LevelOpen", 10}});
    Outcome r = play(tapLevel(0.3, 10) + "at 0.6 quit\n", {"--scene", "2", "--manifest", manifest.string()});
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_TRUE(r.logged("[error] scene 12 is not in the build; staying in scene 2")) << r.describe();
    json d = r.final();
    EXPECT_EQ(sceneOf(d), 2);
    EXPECT_TRUE(shown(d, "UI/Loading")) << "the loading indicator went up before the load was refused";
}

// Nothing is seeded, so level 3, tapped at x = 36 + 52 * 2 = 140, is locked: the click sound does
// not depend on the level being open.
TEST_F(Menu, AnyPressOnAColliderClicksAndOthersAreSilent) {
    // A locked level, an open level and the empty margin above the row (no collider there).
    Outcome r = play(tapLevel(0.2, 3) + "at 0.4 tap 400 20\nat 0.6 quit\n", {"--scene", "2"});
    ASSERT_EQ(r.status, 0) << r.describe();
    json audio = r.final()["audio"];
    ASSERT_TRUE(audio.is_array()) << r.describe();
    // Exactly one entry means that the tap in the margin added no sound. Being an assertion, it
    // also stops the test before audio[0] is read from an empty array.
    ASSERT_EQ(audio.size(), 1u) << audio.dump();
    EXPECT_EQ(audio[0]["clip"], "click");
    EXPECT_EQ(audio[0]["object"], "LevelSelection");
}

// `how` is "key" for the escape key; any other text means the on-screen back button. `scene` is
// where the run must end: 0 for the menu, 2 for staying put.
struct SelectionBackCase {
    const char* how;
    const char* platform;
    int scene;
};
class SelectionBack : public Menu, public ::testing::WithParamInterface<SelectionBackCase> {};

TEST_P(SelectionBack, ReturnsToTheMenu) {
    const SelectionBackCase& c = GetParam();
    // The conversion to std::string makes this compare the characters; two const char pointers
    // would be compared by address.
    std::string action = std::string(c.how) == "key" ? "key escape" : "tap-button LevelSelection.backbuttton";
    Outcome r = play("at 0.3 " + action + "\nat 0.6 quit\n", {"--scene", "2", "--platform", c.platform});
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(sceneOf(r.final()), c.scene);
}
// Escape on desktop must leave the selection open, while the button leads back to the menu on both
// platforms.
INSTANTIATE_TEST_SUITE_P(Ways, SelectionBack,
                         ::testing::Values(SelectionBackCase{"key", "android", 0}, SelectionBackCase{"key", "desktop", 2},
                                           SelectionBackCase{"button", "desktop", 0},
                                           SelectionBackCase{"button", "android", 0}),
                         [](const auto& info) { return std::string(info.param.how) + "_" + info.param.platform; });

TEST_F(Menu, TheExitDialogPluginIsCreatedOnAndroidOnly) {
    Outcome android = play("at 0.2 quit\n", {"--scene", "2", "--platform", "android"});
    Outcome desktop = play("at 0.2 quit\n", {"--scene", "2"});
    EXPECT_EQ(android.countStartingWith("[android] exit dialog created"), 1) << android.describe();
    // The desktop run must log no line at all with the Android prefix, which is stricter than the
    // absence of the dialog line alone.
    EXPECT_EQ(desktop.countStartingWith("[android]"), 0) << desktop.describe();
}

// On a phone, play in the menu opens the level selection, which creates the exit dialog of the
// plugin it names, and nothing else: no plugin class without a name is looked for.
TEST_F(Menu, PlayOnAndroidOpensTheSelectionWithoutABridgeError) {
    // Starting in the menu rather than with --scene 2 puts the scene change itself under test. An
    // error line from any point of the run fails it.
    Outcome r = play("at 0.3 tap-object play\nat 0.8 quit\n", {"--platform", "android"});
    ASSERT_EQ(r.status, 0) << r.describe();
    EXPECT_EQ(sceneOf(r.final()), 2) << r.describe();
    EXPECT_EQ(r.countStartingWith("[error]"), 0) << r.describe();
    EXPECT_EQ(r.countStartingWith("[android] exit dialog created"), 1) << r.describe();
}

// Fifteen levels leave fourteen steps between the scrollbar values 0 and 1, so one press of the
// button must end at 1/14, about 0.071. The quit waits until 3 to let the glide finish, and the
// tolerance of 0.001 is far smaller than a step.
TEST_F(Menu, TheSliderGlidesToTheNextLevel) {
    Outcome r = play("at 0.2 tap-button LevelThumbnailSlider.NextButton\nat 3 quit\n", {"--scene", "2"});
    ASSERT_EQ(r.status, 0) << r.describe();
    json d = r.final();
    json value = fieldOf(d, "UI/Scrollbar", "UiScrollbar", "value");
    // Reading a double from a json value that is not a number throws, so the type is asserted
    // first.
    ASSERT_TRUE(value.is_number());
    EXPECT_NEAR(value.get<double>(), 1.0 / 14.0, 1e-3);
}
