// Each level's help page tells a player with a game controller what its sticks, triggers and
// buttons do; the menu and the level selection what A does there; the shop, where the controller
// presses nothing, promises nothing.
#include <gtest/gtest.h>

#include <string>

#include "shell/HelpOverlay.hpp"

namespace {

TEST(PadHelp, EveryLevelsPageListsTheControllerAndOtherPagesDoNot) {
    struct Page {
        const char* name;
        bool level;
        const char* moves;  // what the page's controller line says, empty for none
    };
    const Page pages[] = {
        {"swim", true, "stick or the d-pad swims"},  {"car", true, "triggers gas and brake"},
        {"bus", true, "triggers gas (by how far)"},  {"dig", true, "X digs"},
        {"heli", true, "right stick climbs"},        {"walk", true, "d-pad walks"},
        {"pizza", true, "left stick walks and steers"}, {"menu", false, "A presses Play"},
        {"selection", false, "A plays the newest open level"}, {"shop", false, ""},
    };
    for (const Page& p : pages) {
        SCOPED_TRACE(p.name);
        std::string heading, lines;
        ASSERT_TRUE(HelpOverlay::pageText(p.name, heading, lines));
        EXPECT_EQ(lines.find("Controller:") != std::string::npos, *p.moves != 0) << lines;
        EXPECT_EQ(lines.find("A: START, Resume, Next, Again.  Start: pause.  B: back.") != std::string::npos, p.level)
            << lines;
        EXPECT_NE(lines.find(p.moves), std::string::npos) << lines;
    }
}

}  // namespace
