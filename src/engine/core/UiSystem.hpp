#pragma once
// UI buttons: which one is under the pointer, and clicks (press and release on the same button).
#include <string>
#include <string_view>
#include <vector>

#include "platform/Ui.hpp"

namespace swim::engine {
class Runtime;

namespace ui {

// A parsed button binding "path:Type.Operation" or "path:Type.Operation(argument)".
struct Binding {
    std::string path, type, operation, argument;
    bool hasArgument = false;
};
// Parses one binding; on failure returns false and sets `error`.
bool parseBinding(std::string_view text, Binding& out, std::string& error);

// Runs "path:Type.Operation" bindings on behalf of a UI element, each guarded and logged.
void runBindings(Component& source, const std::vector<std::string>& bindings);

// The topmost live, interactable button containing the point, or null.
UiButton* buttonAt(Vec2 point);
// Presses and releases of the pointer on buttons, run in the input phase of the frame.
void dispatchPointer(Runtime& rt);
void resetPointer();

}  // namespace ui
}  // namespace swim::engine
