#pragma once
// A runtime without scenes, so the scene targets can build components the way a load does.
#include <string>
#include <string_view>

#include "engine/core/Runtime.hpp"

namespace swim::fuzz {

engine::Runtime& quietRuntime();

// Loads the scene file and, when it is accepted, copies every root and reads every field the
// way a state dump does; the scene is destroyed before returning.
void loadAndWalk(const std::string& sceneFile);

// Starts a game the way the program does (a fresh settings file in the scratch folder, no ads,
// the desktop platform) on `manifest` in scene `scene`, and plays it for at most `frames` frames
// of 1/60 s fed by `script` (an input script's text; one it refuses, or a command that cannot be
// carried out, ends the play as it ends a run). Every log line must be one line; the game ends
// (with its settings saved) before this returns.
void playFrames(const std::string& manifest, int scene, std::string_view script, long frames);

// What the play targets press: the gas and the steering keys held, the horizontal axis, tilt,
// taps over the screen and a drag, so that cars drive, walkers walk and buttons are hit.
extern const char* const kDrivingInput;

}  // namespace swim::fuzz
