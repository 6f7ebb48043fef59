#pragma once
// The OpenGL functions the renderer draws with, for both builds: the desktop's OpenGL 3.3 core
// through libepoxy, and the browser's WebGL 2 (OpenGL ES 3.0) through emscripten's headers. The
// renderer keeps to the calls both have; the shaders differ only in their first line.
#include <string>

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace swim::engine::render {

#ifdef __EMSCRIPTEN__
inline constexpr const char* kShaderVersionLine = "#version 300 es\n";
#else
inline constexpr const char* kShaderVersionLine = "#version 330 core\n";
#endif

// True when the current context can run the renderer (OpenGL 3.3 core, or OpenGL ES 3.0, which is
// WebGL 2); otherwise false with `error` naming what the context offers.
bool contextIsEnough(std::string& error);

}  // namespace swim::engine::render
