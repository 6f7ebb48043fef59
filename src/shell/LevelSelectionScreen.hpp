/*
 * Turns a stored unlock counter into enabled level buttons and a pressed button into a scene load.
 * created() brings the counter into range and copies it to levelOpen, and update() then enables
 * that many entries of levels, counted from the front. The buttonN operations all end in
 * chooseLevel(), which differs only by the index it gets. The two concrete classes add nothing but
 * their registration, which goes through the shared describeScreen().
 */
#pragma once
// The level selection: fifteen level buttons, of which the unlocked ones are enabled and lose
// their lock icon; a chosen level shows the loading indicator and loads its scene. The two
// selection classes of the game, LevelSelection and LevelSelectionTwin, share this behaviour.
#include <optional>
#include <string>
#include <vector>

#include "platform/Camera.hpp"
#include "platform/Describe.hpp"
#include "platform/Physics.hpp"
#include "platform/packages/AndroidBridge.hpp"

class LevelSelectionScreen : public swim::Component {
public:
    // Whether the latest pointer ray hit something. update() stops early when it is false, so the
    // click sound needs both a hit and a press in that frame.
    bool check = false;
    swim::ObjectRef backBtn, loading, left, rite, secpart1, secpart2, lev;
    swim::RayHit hit;
    swim::ObjectRef button01;
    // In level order: with levelOpen at 3, entries 0, 1 and 2 are opened. Each unlocked entry
    // needs a UiButton and its lock icon as first child, because update() takes child 0 and hides
    // it. update() never disables a button, so the locked ones have to start out disabled.
    std::vector<swim::ObjectRef> levels;
    // Working reference that update() points at each unlocked button's lock in turn; after the
    // loop it holds the last one.
    swim::ObjectRef lockicon;
    // Copy of the stored counter taken once in created(); a later change in the store does not
    // reach this screen while it is open.
    int levelOpen = 0;
    std::string bsound = "click";
    // Opened before the first frame, on Android only; nothing is opened before that.
    std::optional<swim::android::PluginClass> exitClass;
    // Filled in start() from the plugin's static "instance" call, so it depends on exitClass
    // having been opened first.
    swim::android::PluginObject exitClassObject;

    void created() override;
    void start() override;
    void update() override;

    // Level button i loads scene i + 3.
    void button0() { chooseLevel(0); }
    void button1() { chooseLevel(1); }
    void button2() { chooseLevel(2); }
    void button3() { chooseLevel(3); }
    void button4() { chooseLevel(4); }
    void button5() { chooseLevel(5); }
    void button6() { chooseLevel(6); }
    void button7() { chooseLevel(7); }
    void button8() { chooseLevel(8); }
    void button9() { chooseLevel(9); }
    void button10() { chooseLevel(10); }
    void button11() { chooseLevel(11); }
    void button12() { chooseLevel(12); }
    void button13() { chooseLevel(13); }
    void button14() { chooseLevel(14); }
    void backbuttton();

    static constexpr int kLevelCount = 15;  // the level buttons there are
    static constexpr const char* kExitDialogPlugin = "org.swimrace.plugins.ExitDialog";

protected:
    template <class T>
    static void describeScreen(swim::ClassBuilder<T>& c);

private:
    // Shows the loading indicator before asking for the scene. It does not look at levelOpen
    // itself: the enabled state of the buttons is what keeps a locked level closed.
    void chooseLevel(int i);
    swim::Ray ray;
};

class LevelSelection : public LevelSelectionScreen {
public:
    static void describe(swim::ClassBuilder<LevelSelection>& c) { describeScreen(c); }
};

class LevelSelectionTwin : public LevelSelectionScreen {
public:
    static void describe(swim::ClassBuilder<LevelSelectionTwin>& c) { describeScreen(c); }
};

// Registers the base class's members under the builder of the derived type T, so both screens
// offer the same field and operation names. A new field or buttonN has to be added here once to
// reach both.
template <class T>
void LevelSelectionScreen::describeScreen(swim::ClassBuilder<T>& c) {
    c.field("check", &LevelSelectionScreen::check);
    c.field("backBtn", &LevelSelectionScreen::backBtn);
    c.field("loading", &LevelSelectionScreen::loading);
    c.field("left", &LevelSelectionScreen::left);
    c.field("rite", &LevelSelectionScreen::rite);
    c.field("secpart1", &LevelSelectionScreen::secpart1);
    c.field("secpart2", &LevelSelectionScreen::secpart2);
    c.field("lev", &LevelSelectionScreen::lev);
    c.field("button01", &LevelSelectionScreen::button01);
    c.field("levels", &LevelSelectionScreen::levels);
    c.field("lockicon", &LevelSelectionScreen::lockicon);
    c.field("levelOpen", &LevelSelectionScreen::levelOpen);
    c.field("bsound", &LevelSelectionScreen::bsound);
    c.operation("button0", &LevelSelectionScreen::button0);
    c.operation("button1", &LevelSelectionScreen::button1);
    c.operation("button2", &LevelSelectionScreen::button2);
    c.operation("button3", &LevelSelectionScreen::button3);
    c.operation("button4", &LevelSelectionScreen::button4);
    c.operation("button5", &LevelSelectionScreen::button5);
    c.operation("button6", &LevelSelectionScreen::button6);
    c.operation("button7", &LevelSelectionScreen::button7);
    c.operation("button8", &LevelSelectionScreen::button8);
    c.operation("button9", &LevelSelectionScreen::button9);
    c.operation("button10", &LevelSelectionScreen::button10);
    c.operation("button11", &LevelSelectionScreen::button11);
    c.operation("button12", &LevelSelectionScreen::button12);
    c.operation("button13", &LevelSelectionScreen::button13);
    c.operation("button14", &LevelSelectionScreen::button14);
    c.operation("backbuttton", &LevelSelectionScreen::backbuttton);
}
