/*
 * Prints the average CPU milliseconds per frame and the last draw count for two built scenes, then
 * for three tiny scenes written as JSON. One hidden window, GL context and renderer serve all of
 * them, while each scene gets its own Runtime. The assertions check only setup and loading, so a
 * slow frame fails nothing.
 */
#ifdef SWIM_WINDOW
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <chrono>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include "engine/core/Runtime.hpp"
#include "engine/packages/AdsStandIn.hpp"
#include "engine/render/Renderer.hpp"
namespace swim::engine {
using nlohmann::json;
// Twenty unmeasured frames go first, and glFinish drains their GL work before the clock starts.
// std::clock counts processor time, not wall time: 1.5 s over 300 frames gives 5 ms.
static double run(Runtime& rt, SDL_Window* w, int n) {
    for (int i = 0; i < 20; ++i) { rt.frame(1.0 / 60); SDL_GL_SwapWindow(w); }
    glFinish();
    std::clock_t c0 = std::clock();
    for (int i = 0; i < n; ++i) { rt.frame(1.0 / 60); SDL_GL_SwapWindow(w); }
    glFinish();
    return double(std::clock() - c0) / CLOCKS_PER_SEC / n * 1000;
}
TEST(ScratchPerf, Menus) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* w = SDL_CreateWindow("p", 0, 0, 800, 480, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext c = SDL_GL_CreateContext(w);
    std::string error;
    auto r = Renderer::create(error);
    ASSERT_TRUE(r) << error;
    r->resize(800, 480);
    auto m = Manifest::load(assetsDir() + "/build.json", error);
    ASSERT_TRUE(m);
    const char* which = getenv("XP_SCENES");
    // Matching is by single character, so "2B" runs scene 2 and case B.
    std::string sel = which ? which : "0,2,A,B,C";
    for (int scene : {0, 2}) {
        if (sel.find(char('0' + scene)) == std::string::npos) continue;
        resetAllStatics();
        ads_standin::reset();
        Runtime::Config cfg;
        Runtime rt(*m, cfg, [](const std::string&) {});
        rt.perFrameServices = [&rt] { ads_standin::tick(rt.unscaledNow()); };
        rt.setDrawer(r.get());
        ASSERT_TRUE(rt.loadSceneNow(scene));
        printf("scene %d: %.2f ms  draws %d\n", scene, run(rt, w, 300), r->lastDrawCalls());
    }
    json cam = {{"name", "Cam"}, {"components", {{{"type", "Camera"}}}}};
    auto ui = [](const char* image) {
        json img = {{"type", "UiImage"}, {"stretchX", true}, {"stretchY", true}};
        if (*image) img["image"] = image;
        json o;
        o["name"] = "UI";
        o["components"] = json::array({json{{"type", "Canvas"}}, img});
        return o;
    };
    // Each case adds one thing: camera alone, a stretched image without a picture, then the same
    // with "circle". Comparing neighbours isolates that cost.
    json cases[3] = {json::array({cam}), json::array({cam, ui("")}), json::array({cam, ui("circle")})};
    for (int k = 0; k < 3; ++k) {
        if (sel.find(char('A' + k)) == std::string::npos) continue;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // loading.
        std::ofstream("/tmp/rprobe/case.json") << json{{"objects", cases[k]}}.dump();
        Manifest mm;
        mm.scenes[0] = "/tmp/rprobe/case.json";
        Runtime::Config cfg;
        Runtime rt(mm, cfg, [](const std::string&) {});
        rt.setDrawer(r.get());
        ASSERT_TRUE(rt.loadSceneNow(0));
        printf("case %c: %.2f ms  draws %d\n", 'A' + k, run(rt, w, 300), r->lastDrawCalls());
    }
    // The renderer goes first, while its GL context still exists.
    r.reset();
    SDL_GL_DeleteContext(c);
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
}
#endif
