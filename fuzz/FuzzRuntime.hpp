#pragma once
// A runtime without scenes, so the scene targets can build components the way a load does.
#include "engine/core/Runtime.hpp"

namespace swim::fuzz {

engine::Runtime& quietRuntime();

// Loads the scene file and, when it is accepted, copies every root and reads every field the
// way a state dump does; the scene is destroyed before returning.
void loadAndWalk(const std::string& sceneFile);

}  // namespace swim::fuzz
