#pragma once
// What the immediate-mode pass drew this frame: recorded in every run (headless tests look at it),
// drawn by the renderer in window runs.
#include <string>
#include <vector>

#include "platform/Gui.hpp"

namespace swim::engine {

struct GuiCommand {
    gui::Rect rect;
    std::string texture;
    float rotation = 0;  // degrees, clockwise on screen
    Vec2 pivot{};
    std::string owner;   // path of the object whose component drew it
};

// Cleared at the start of each frame's GUI pass.
std::vector<GuiCommand>& guiCommands();
void beginGuiPass();
void setGuiOwner(const std::string& objectPath);

}  // namespace swim::engine
