#pragma once
// The page around the game in the browser (the web build only): what SDL does not carry between
// the game and the browser.
//
// - Stored settings: the settings file lives in the browser's in-memory file system, in a folder
//   (kStoreFolder) that the page's start-up fills from the browser's persistent storage
//   (IndexedDB). After every save the folder is copied back; only when that copy has finished is
//   the save kept, and the log says "[store] settings kept in the browser's storage". A browser
//   that refuses storage (private mode, quota, no IndexedDB) gets one log line at start and the
//   game plays on from its defaults, in memory.
// - The back key: the phone's back gesture (a step back in the page's history) and Escape both
//   arrive as the back key (SDL_SCANCODE_AC_BACK).
// - Tilt: the browser's motion events (accelerometer with gravity, m/s²) arrive as readings of a
//   sensor with the id kTiltSensor, once the browser grants them (on the first touch).
// - Vibration through the browser's vibrate call, where it has one.
// - Links open as links do on the web: web addresses in a new tab, e-mail addresses with the
//   browser's mail handler; nothing else (no script addresses) is opened.
// - The page learns when the first frame is drawn (it hides the loading bar then) and when the
//   game ends (for tests that run a replay).
#include <SDL.h>

#include <string>

namespace swim::engine {
class SettingsStore;
}

namespace swim::engine::web {

inline constexpr const char* kStoreFolder = "/persist";
inline constexpr SDL_SensorID kTiltSensor = 0x7157;

// The stored-settings file inside kStoreFolder.
std::string storePath();
// The store whose saves are handed on to the browser's storage, and flushed when the page is
// hidden or closed. Null detaches it.
void attachStore(SettingsStore* store);
void vibrate(int milliseconds);
// False (nothing opened) for anything but an http, https or mailto address.
bool openLink(const std::string& url);
// The current WebGL context's renderer as the browser's debug extension names it; empty where the
// browser keeps it to itself.
std::string unmaskedRenderer();
void firstFrameDrawn();
void gameEnded(int status);

}  // namespace swim::engine::web
