#include "engine/device/WebPage.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/core/SettingsStore.hpp"

namespace {

swim::engine::SettingsStore* g_store = nullptr;

// Copies the stored-settings folder to IndexedDB. Copies asked for while one runs are gathered
// into one more copy after it, so the last save always reaches the storage.
EM_JS(void, swim_copy_store_to_browser, (), {
    if (!Module.swimStorageKept) return;
    if (Module.swimStoreCopying) {
        Module.swimStoreCopyAgain = true;
        return;
    }
    Module.swimStoreCopying = true;
    FS.syncfs(false, function(err) {
        Module.swimStoreCopying = false;
        if (err) {
            out("[error] the browser did not keep the settings: " + err);
        } else {
            Module.swimSavesKept = (Module.swimSavesKept || 0) + 1;
            out("[store] settings kept in the browser's storage");
        }
        if (Module.swimStoreCopyAgain) {
            Module.swimStoreCopyAgain = false;
            _swim_copy_store_to_browser();
        }
    });
});

EM_JS(void, swim_vibrate, (int ms), {
    if (typeof navigator !== "undefined" && navigator.vibrate) navigator.vibrate(ms);
});

EM_JS(int, swim_open_link, (const char* address), {
    var url = UTF8ToString(address);
    var scheme = (/^([a-z][a-z0-9+.-]*):/i.exec(url) || [])[1];
    scheme = scheme ? scheme.toLowerCase() : "";
    if (scheme === "mailto") {
        window.location.href = url;
        return 1;
    }
    if (scheme !== "http" && scheme !== "https") return 0;
    window.open(url, "_blank", "noopener");
    return 1;
});

// The browser hides the GPU's name behind "WebKit WebGL"; the debug extension, where the browser
// offers it, tells it (for instance SwiftShader, the browser's own software fallback).
EM_JS(int, swim_webgl_renderer, (char* out, int size), {
    var gl = typeof GLctx !== "undefined" ? GLctx : null;
    var ext = gl ? gl.getExtension("WEBGL_debug_renderer_info") : null;
    var name = ext ? String(gl.getParameter(ext.UNMASKED_RENDERER_WEBGL) || "") : "";
    stringToUTF8(name, out, size);
    return name.length;
});

EM_JS(void, swim_first_frame, (), {
    if (Module.onFirstFrame) Module.onFirstFrame();
});

EM_JS(void, swim_game_ended, (int status), {
    if (Module.onGameEnded) Module.onGameEnded(status);
});

void pushKey(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    SDL_PushEvent(&e);
}

}  // namespace

// Called by the page.
extern "C" {

// The phone's back gesture: one press of the back key.
EMSCRIPTEN_KEEPALIVE void swim_web_back() {
    pushKey(SDL_KEYDOWN);
    pushKey(SDL_KEYUP);
}

// A motion reading with gravity, in m/s² along the device's natural axes.
EMSCRIPTEN_KEEPALIVE void swim_web_tilt(float x, float y, float z) {
    SDL_Event e{};
    e.type = SDL_SENSORUPDATE;
    e.sensor.which = swim::engine::web::kTiltSensor;
    e.sensor.data[0] = x;
    e.sensor.data[1] = y;
    e.sensor.data[2] = z;
    SDL_PushEvent(&e);
}

// The page is being hidden or closed: save what is not saved yet.
EMSCRIPTEN_KEEPALIVE void swim_web_flush() {
    if (g_store) g_store->flush();
}

}  // extern "C"

namespace swim::engine::web {

std::string storePath() {
    return std::string(kStoreFolder) + "/settings.txt";
}

void attachStore(SettingsStore* store) {
    if (g_store && g_store != store) g_store->onSaved(nullptr);
    g_store = store;
    if (store) store->onSaved([] { swim_copy_store_to_browser(); });
}

void vibrate(int milliseconds) {
    swim_vibrate(milliseconds);
}

bool openLink(const std::string& url) {
    return swim_open_link(url.c_str()) != 0;
}

std::string unmaskedRenderer() {
    char name[256] = {};
    swim_webgl_renderer(name, static_cast<int>(sizeof name));
    return name;
}

void firstFrameDrawn() {
    swim_first_frame();
}

void gameEnded(int status) {
    swim_game_ended(status);
}

}  // namespace swim::engine::web

#endif
