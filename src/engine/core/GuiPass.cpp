/*
 * Records each texture drawn together with a copy of the rotation, pivot and owner in force at
 * that moment, so later changes leave earlier commands alone.
 */
#include "engine/core/GuiPass.hpp"

namespace swim::engine {

namespace {
struct State {
    std::vector<GuiCommand> commands;
    float rotation = 0;
    Vec2 pivot{};
    std::string owner;
};
State& state() {
    static State* s = new State;
    return *s;
}
}  // namespace

std::vector<GuiCommand>& guiCommands() { return state().commands; }

// The owner is not reset here; set it before drawing.
void beginGuiPass() {
    state().commands.clear();
    state().rotation = 0;
    state().pivot = {};
}

void setGuiOwner(const std::string& objectPath) { state().owner = objectPath; }

}  // namespace swim::engine

namespace swim::gui {

void drawTexture(const Rect& r, const std::string& texture) {
    auto& s = engine::state();
    s.commands.push_back({r, texture, s.rotation, s.pivot, s.owner});
}

void rotateAroundPivot(float degrees, Vec2 pivot) {
    auto& s = engine::state();
    // Angles add up but the pivot is replaced: 30 then 15 degrees records 45 about the second
    // pivot.
    s.rotation += degrees;
    s.pivot = pivot;
}

void resetMatrix() {
    auto& s = engine::state();
    s.rotation = 0;
    s.pivot = {};
}

}  // namespace swim::gui
