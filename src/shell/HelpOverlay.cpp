/*
 * Fills a help panel with the text of one named page and shows or hides it on request. The texts
 * sit in a constant table; at start the component looks up its page, writes heading and lines into
 * the two text elements and hides the panel. After that only the panel's active state changes,
 * through the H key or the registered operations. An unknown page name is logged with the list of
 * valid ones and replaced by a short fallback text.
 */
#include "shell/HelpOverlay.hpp"

#include <vector>

#include "platform/Input.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"

using namespace swim;

// The page name and the three references are set from outside through these fields, and the
// operations let other objects drive the panel by name.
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

namespace {

// The help pages by name (the `page` field of the help prefab picks one), in the order the message
// for an unknown page lists them; one line per control, the panel wraps long ones.
struct HelpPage {
    // Compared exactly, including case, with the component's page field, so renaming a page here
    // means changing every object that selects it.
    const char* name;
    const char* heading;
    std::vector<const char*> lines;
    // A level's game-controller line; the line on the controller's buttons follows it.
    const char* pad = nullptr;
};

// Shared by every page that has a controller line of its own; pages without one, such as the menu,
// describe the controller inside their ordinary lines.
constexpr const char* kPadButtons = "A: START, Resume, Next, Again.  Start: pause.  B: back.";

// The table is built on the first call and then kept for the run, so callers can hold the
// reference. Its order is also the order of names in the error message. Members are filled by
// position: name, heading, lines, then the optional controller line, which stays null when left
// out.
const std::vector<HelpPage>& helpPages() {
    static const std::vector<HelpPage> pages = {
        {"menu",
         "Controls: main menu",
         {
             "Mouse or touch: click or tap Play to choose a level.",
             "More games opens the store page; Feedback writes us an e-mail.",
             "Escape is the back key: on a phone it asks to leave the game.",
             "H or ?: show or hide this help.",
             "Controller: A presses Play (No when asked to leave); B is the back key.",
         }},
        {"selection",
         "Controls: level selection",
         {
             "Mouse or touch: click or tap an open level to play it.",
             "Locked levels open one by one as you win the levels before them.",
             "Drag the row of levels or its scrollbar, or use the < and > buttons.",
             "Back returns to the main menu.",
             "H or ?: show or hide this help.",
             "Controller: A plays the newest open level shown.",
         }},
        {"swim",
         "Controls: swimming race",
         {
             "Press START on the briefing; the race begins after the countdown.",
             "Joystick, bottom left: drag it with the mouse or a finger.",
             "Forward swims, sideways turns; arrows or W, A, S, D push it too.",
             "Swim through the yellow lap marker, the blue one, then to the finish.",
             "A yellow-and-black rope or edge ends the race.",
             "Pause: the button top right.  Escape leaves the level on a phone.",
             "H or ?: show or hide this help; it does not pause the race.",
         },
         "Controller: the left stick or the d-pad swims."},
        {"car",
         "Controls: car race",
         {
             "After the countdown drive one lap and cross the line under the gantry.",
             "Up or W gas, Down or S brake, Left/Right or A/D the wheel.",
             "G gear, Space horn, C the driver's view.",
             "Mouse or touch: hold GAS or BRAKE, drag the wheel round.",
             "Walls and other cars cost a life; three lost end the race.",
             "H or ?: show or hide this help; it does not pause the race.",
         },
         "Controller: triggers gas and brake, the left stick steers."},
        {"bus",
         "Controls: bus",
         {
             "After the passengers board, drive to the green DEPOT gate.",
             "Up/W gas, Down/S brake (held still: reverse), Left/Right steer.",
             "Mouse or touch: the pedals; PEDALS, TILT, WHEEL: how to steer.",
             "Buildings, parked cars and cones cost a life;",
             "a pedestrian or the canal ends the level.",
             "H or ?: show or hide this help; it does not pause the level.",
         },
         "Controller: triggers gas (by how far) and brake; left stick steers."},
        {"shop",
         "Controls: vehicle shop",
         {
             "Click or tap < and > to see the two excavators.",
             "The second needs 2500 $ of cash to be taken; no cash is spent.",
             "SELECT takes the excavator on show to the digging level.",
             "Menu (bottom left) returns to the main menu; on a phone, the back key",
             "returns to the level before.",
             "H or ?: show or hide this help.",
         }},
        {"dig",
         "Controls: digging",
         {
             "Tap CLIMB IN, then DIG (or press Space): the excavator loads the dumper.",
             "When the load is in, drive the dumper up the road to the SAND TIP.",
             "Up or W gas, Down or S brake, Left/Right or A/D the wheel, G gear.",
             "Mouse or touch: hold GAS or BRAKE, drag the wheel round.",
             "Walls and boulders cost a life; three lost end the level.",
             "H or ?: show or hide this help; it does not pause the level.",
         },
         "Controller: X digs, triggers gas and brake, left stick steers."},
        {"heli",
         "Controls: helicopter",
         {
             "Drive to the heliport (Up/W gas, Down/S brake, A/D steer, C view): FLY appears.",
             "Left stick or W/S: climb and descend; A/D: turn.",
             "Right stick or the arrows: fly forward, back and sideways.",
             "Let go to hover. Come down slowly, level, onto the H pad on the tower.",
             "DRIVE takes the car again. Walls cost the car a life; mind the clock.",
             "H or ?: show or hide this help; it does not pause the level.",
         },
         "Controller: triggers drive; left stick flies, right stick climbs."},
        {"walk",
         "Controls: walking",
         {
             "Press START on the briefing (where there is one), then walk.",
             "Joystick, bottom left: drag it with the mouse or a finger;",
             "arrows or W, A, S, D push it too: up walks, sideways turns.",
             "Walk into the glowing marks; the yellow arrow points the way.",
             "In the car: Up/W gas, Down/S brake, Left/Right or A/D steer.",
             "Pause: the button top right.  H or ?: show or hide this help.",
         },
         "Controller: left stick or d-pad walks, triggers drive the car."},
        {"pizza",
         "Controls: pizza missions",
         {
             "On foot: arrow keys or WASD, or drag the joystick; walk into the car to board it.",
             "Car: Up/W gas, Down/S brake, Left/Right steer; mouse or touch: GAS, BRAKE, the wheel.",
             "Click (or tap) the pizzas on the menu to order them, then PAY or ORDER.",
             "Buttons on screen (DRIVE, TAKE PIZZA & DRIVE) hand the car over.",
             "Walls and cars cost a life; a pedestrian, or a red danger zone on foot, fails.",
             "H or ?: show or hide this help; it does not pause the level.",
         },
         "Controller: left stick walks and steers, triggers gas and brake."},
    };
    return pages;
}

}  // namespace

// Looks the page up from the top of the table and returns at the first match, so a second entry
// with the same name would never be reached. On false, heading and lines are left as the caller
// passed them.
bool HelpOverlay::pageText(const std::string& page, std::string& heading, std::string& lines) {
    for (const HelpPage& p : helpPages()) {
        if (page != p.name) continue;
        heading = p.heading;
        lines.clear();
        // The line break goes in front of each line but the first, so the text neither starts nor
        // ends with an empty line. Wrapping the literal in std::string makes the + a string
        // concatenation rather than an addition of two pointers, which would not compile.
        for (const char* line : p.lines) lines += (lines.empty() ? "" : "\n") + std::string(line);
        // A page with a controller line grows by two lines: "swim" has seven of its own, so its
        // panel text has nine.
        if (p.pad) lines += std::string("\n") + p.pad + "\n" + kPadButtons;
        return true;
    }
    return false;
}

// Joins the names into a readable list with commas and a final "or". With the present ten pages it
// gives "menu, selection, swim, car, bus, shop, dig, heli, walk or pizza". The first index is
// tested before the last, so a table of one page would give just its name.
std::string HelpOverlay::pageNames() {
    std::string names;
    const auto& pages = helpPages();
    for (size_t i = 0; i < pages.size(); ++i)
        names += std::string(i == 0 ? "" : i + 1 == pages.size() ? " or " : ", ") + pages[i].name;
    return names;
}

void HelpOverlay::start() {
    std::string heading, lines;
    if (!pageText(page, heading, lines)) {
        // The object's path and the rejected value are both in the message, so the wrong setting
        // can be found in the scene. The fallback then still gives the panel a heading and the one
        // control that works regardless of the page.
        logError("HelpOverlay on \"" + object().path() + "\": field page is \"" + page +
                 "\", expected " + pageNames());
        heading = "Controls";
        lines = "H or ?: show or hide this help.";
    }
    // Title and text are each optional: a missing one is skipped and the other is still filled.
    if (title) title->text = heading;
    if (text) text->text = lines;
    // The panel starts hidden even if it was saved visible, so the first Toggle shows it.
    if (panel) panel->setActive(false);
}

void HelpOverlay::update() {
    // Reacts to the key going down, not to its being held, so one press toggles once instead of
    // flickering every frame.
    if (input::keyWentDown(input::Key::H)) Toggle();
}

// Reads the panel's own active flag instead of keeping a copy, so Toggle stays right when
// something else has shown or hidden the panel.
bool HelpOverlay::showing() const { return panel && panel->activeSelf(); }

void HelpOverlay::Toggle() { showing() ? Hide() : Show(); }
// Only the panel is switched on; time is not touched, which is why the level pages say that help
// does not pause.
void HelpOverlay::Show() { panel->setActive(true); }
void HelpOverlay::Hide() { panel->setActive(false); }
