#pragma once
// Frame time and the global time scale.
namespace swim::game_time {

float delta();           // scaled duration of this frame, in seconds
float unscaledDelta();   // real duration of this frame
double now();            // scaled seconds since the program started
double unscaledNow();    // real seconds since the program started
long frame();            // frames since the program started
float scale();           // 0 pauses scaled time, timed sequences and physics
void setScale(float s);  // negative or non-finite values are refused (logged)
float fixedStep();       // duration of one physics step

}  // namespace swim::game_time
