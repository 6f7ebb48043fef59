#pragma once
// The controls of the current screen, shown over the game on request: the H key or the small
// "?" button opens the help panel and closes it again. It only shows and hides its own panel: the
// level's time, time scale and pause flags stay as they are, and it works while time stands still
// (a pause or a result dialog), because per-frame hooks and UI buttons run at time scale 0 too.
#include <string>

#include "platform/Describe.hpp"
#include "platform/Handle.hpp"
#include "platform/Ui.hpp"

class HelpOverlay : public swim::Component {
public:
    // Which controls the panel explains: "menu", "selection" or "swim" (a swimming level).
    std::string page = "swim";
    swim::ObjectRef panel;        // shown while the help is open; starts hidden
    swim::Ref<swim::UiText> title;  // the panel's heading, set from the page
    swim::Ref<swim::UiText> text;   // the panel's lines, set from the page

    static void describe(swim::ClassBuilder<HelpOverlay>& c);
    void start() override;
    void update() override;

    void Toggle();
    void Show();
    void Hide();
    bool showing() const;

    // The heading and the lines of a page; false for a page name the game does not know.
    static bool pageText(const std::string& page, std::string& heading, std::string& lines);
    // The page names the game knows, for a message: "menu, selection, ... or pizza".
    static std::string pageNames();
};
