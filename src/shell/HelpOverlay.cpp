/*
 * Looks up the help text for one named page, writes it into the panel when the component starts,
 * and from then on only switches the panel on and off. The panel's own active flag is the sole
 * record of whether help is open: showing() reads it, Toggle() decides by it, and Show() and
 * Hide() set it. The H key reaches Toggle() through update(), while the registered operations let
 * other callers reach the same three methods by name.
 */
#include "shell/HelpOverlay.hpp"

#include "platform/Input.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"

using namespace swim;

void HelpOverlay::describe(ClassBuilder<HelpOverlay>& c) {
    c.field("page", &HelpOverlay::page);
    c.field("panel", &HelpOverlay::panel);
    c.field("title", &HelpOverlay::title);
    c.field("text", &HelpOverlay::text);
    c.operation("Toggle", &HelpOverlay::Toggle);
    c.operation("Show", &HelpOverlay::Show);
    c.operation("Hide", &HelpOverlay::Hide);
}
SWIM_COMPONENT(HelpOverlay);

// Compares the name exactly, case included, and the first match fills both strings and returns
// true. A new page needs a branch here and its name in the error message of start(), which is a
// separate, handwritten list.
bool HelpOverlay::pageText(const std::string& page, std::string& heading, std::string& lines) {
    // One line per control; the panel wraps long ones.
    if (page == "menu") {
        heading = "Controls: main menu";
        // The adjacent literals join into one string, so each line but the last must carry its own
        // \n; without it two controls would run together.
        lines =
            "Mouse or touch: click or tap Play to choose a level.\n"
            "More games opens the store page; Feedback writes us an e-mail.\n"
            "Escape is the back key: on a phone it asks to leave the game.\n"
            "H or ?: show or hide this help.";
        return true;
    }
    // The locking described here is done by LevelSelectionScreen, which enables the first
    // levelOpen buttons.
    if (page == "selection") {
        heading = "Controls: level selection";
        lines =
            "Mouse or touch: click or tap an open level to play it.\n"
            "Locked levels open one by one as you win the levels before them.\n"
            "Drag the row of levels or its scrollbar, or use the < and > buttons.\n"
            "Back returns to the main menu.\n"
            "H or ?: show or hide this help.";
        return true;
    }
    // The promise that help does not pause the race holds because Show() and Hide() touch nothing
    // but the panel. If opening help ever stopped time, this sentence would have to change here
    // and on the other pages that carry it.
    if (page == "swim") {
        heading = "Controls: swimming race";
        lines =
            "Press START on the briefing; the race begins after the countdown.\n"
            "Joystick, bottom left: drag it with the mouse or a finger.\n"
            "Forward swims, sideways turns; arrows or W, A, S, D push it too.\n"
            "Swim through the yellow lap marker, the blue one, then to the finish.\n"
            "A yellow-and-black rope or edge ends the race.\n"
            "Pause: the button top right.  Escape leaves the level on a phone.\n"
            "H or ?: show or hide this help; it does not pause the race.";
        return true;
    }
    if (page == "car") {
        heading = "Controls: car race";
        lines =
            "After the countdown drive one lap and cross the line under the gantry.\n"
            "Up or W gas, Down or S brake, Left/Right or A/D the wheel.\n"
            "G gear, Space horn, C the driver's view.\n"
            "Mouse or touch: hold GAS or BRAKE, drag the wheel round.\n"
            "Walls and other cars cost a life; three lost end the race.\n"
            "H or ?: show or hide this help; it does not pause the race.";
        return true;
    }
    // PackageCar has the same three steering styles (buttons, tilt, wheel) and likewise reverses
    // on a brake held at a standstill.
    if (page == "bus") {
        heading = "Controls: bus";
        lines =
            "After the passengers board, drive to the green DEPOT gate.\n"
            "Up/W gas, Down/S brake (held still: reverse), Left/Right steer.\n"
            "Mouse or touch: the pedals; PEDALS, TILT, WHEEL: how to steer.\n"
            "Buildings, parked cars and cones cost a life;\n"
            "a pedestrian or the canal ends the level.\n"
            "H or ?: show or hide this help; it does not pause the level.";
        return true;
    }
    // The number of excavators and the 2500 $ are plain text here, not read from the shop, so a
    // change there must be repeated by hand.
    if (page == "shop") {
        heading = "Controls: vehicle shop";
        lines =
            "Click or tap < and > to see the two excavators.\n"
            "The second needs 2500 $ of cash to be taken; no cash is spent.\n"
            "SELECT takes the excavator on show to the digging level.\n"
            "Menu (bottom left) returns to the main menu; on a phone, the back key\n"
            "returns to the level before.\n"
            "H or ?: show or hide this help.";
        return true;
    }
    // Words in capitals, such as CLIMB IN and SAND TIP, quote what the player reads on screen;
    // renaming one there means editing it here.
    if (page == "dig") {
        heading = "Controls: digging";
        lines =
            "Tap CLIMB IN, then DIG (or press Space): the excavator loads the dumper.\n"
            "When the load is in, drive the dumper up the road to the SAND TIP.\n"
            "Up or W gas, Down or S brake, Left/Right or A/D the wheel, G gear.\n"
            "Mouse or touch: hold GAS or BRAKE, drag the wheel round.\n"
            "Walls and boulders cost a life; three lost end the level.\n"
            "H or ?: show or hide this help; it does not pause the level.";
        return true;
    }
    // The two key sets correspond to "wasd" and "arrows" in FlightStick::keys: one stick each, so
    // that one key does not push both.
    if (page == "heli") {
        heading = "Controls: helicopter";
        lines =
            "Drive to the heliport (Up/W gas, Down/S brake, A/D steer, C view): FLY appears.\n"
            "Left stick or W/S: climb and descend; A/D: turn.\n"
            "Right stick or the arrows: fly forward, back and sideways.\n"
            "Let go to hover. Come down slowly, level, onto the H pad on the tower.\n"
            "DRIVE takes the car again. Walls cost the car a life; mind the clock.\n"
            "H or ?: show or hide this help; it does not pause the level.";
        return true;
    }
    if (page == "pizza") {
        heading = "Controls: pizza missions";
        lines =
            "On foot: arrow keys or WASD, or drag the joystick; walk into the car to board it.\n"
            "Car: Up/W gas, Down/S brake, Left/Right steer; mouse or touch: GAS, BRAKE, the wheel.\n"
            "Click (or tap) the pizzas on the menu to order them, then PAY or ORDER.\n"
            "Buttons on screen (DRIVE, TAKE PIZZA & DRIVE) hand the car over.\n"
            "Walls and cars cost a life; a pedestrian, or a red danger zone on foot, fails.\n"
            "H or ?: show or hide this help; it does not pause the level.";
        return true;
    }
    // One text serves levels with and without a briefing, and those with a car, hence its
    // conditional wording.
    if (page == "walk") {
        heading = "Controls: walking";
        lines =
            "Press START on the briefing (where there is one), then walk.\n"
            "Joystick, bottom left: drag it with the mouse or a finger;\n"
            "arrows or W, A, S, D push it too: up walks, sideways turns.\n"
            "Walk into the glowing marks; the yellow arrow points the way.\n"
            "In the car: Up/W gas, Down/S brake, Left/Right or A/D steer.\n"
            "Pause: the button top right.  H or ?: show or hide this help.";
        return true;
    }
    // No branch matched: both strings are still as the caller passed them, so the caller must
    // supply its own text.
    return false;
}

// The page is read here and not in update(), so changing the field later leaves the panel's text
// as it was.
void HelpOverlay::start() {
    std::string heading, lines;
    if (!pageText(page, heading, lines)) {
        // A wrong page name is reported with the object's path, but the panel still gets a heading
        // and the one line that is true on any page.
        logError("HelpOverlay on \"" + object().path() + "\": field page is \"" + page +
                 "\", expected menu, selection, swim, car, bus, shop, dig, heli, walk or pizza");
        heading = "Controls";
        lines = "H or ?: show or hide this help.";
    }
    if (title) title->text = heading;
    if (text) text->text = lines;
    // Hides the panel even if the scene was saved with it active.
    if (panel) panel->setActive(false);
}

void HelpOverlay::update() {
    // Reacts to the press, not to the key being held; otherwise holding H would flip the panel
    // every frame.
    if (input::keyWentDown(input::Key::H)) Toggle();
}

// Asking the panel itself, rather than keeping a flag, stays right when other code switches the
// panel. Without a panel the answer is false.
bool HelpOverlay::showing() const { return panel && panel->activeSelf(); }

void HelpOverlay::Toggle() { showing() ? Hide() : Show(); }
void HelpOverlay::Show() { panel->setActive(true); }
void HelpOverlay::Hide() { panel->setActive(false); }
