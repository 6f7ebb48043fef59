#pragma once
// The scene table: loading by build index and finding objects in the current scene.
#include <string>
#include <string_view>

#include "platform/Handle.hpp"

namespace swim {
class SceneObject;
}

namespace swim::scenes {

// Build index of the current scene.
int currentIndex();
// Loads the scene after the current frame. An index the build lacks logs an error and the
// current scene stays.
void load(int buildIndex);
// Whether the build has a scene at that index.
bool inBuild(int buildIndex);
// First live object with the tag, or an empty handle.
ObjectRef findByTag(std::string_view tag);
// Object at a path from the scene root such as "controllers/pause" (active or not), or empty.
ObjectRef find(std::string_view path);
// Makes a copy of an object (with its children and components) at the scene root.
ObjectRef copy(const SceneObject& original);
// Destroys the object and its children at the end of the frame; their sequences end at once.
void destroy(SceneObject& object);

}  // namespace swim::scenes

namespace swim::build {
// A build setting of the manifest ("packageName", "appName", ...); empty when absent.
std::string setting(std::string_view key);
}  // namespace swim::build
