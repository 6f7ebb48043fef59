#pragma once
// The renderer's insides, shared by the files of the drawing layer: the GL programs, the UI atlas,
// the frame's records and the passes. Renderer.cpp runs the frame; ScenePass.cpp draws the
// cameras' world; ScreenPass.cpp draws canvases, the immediate-mode pass and the overlays;
// Atlas.cpp bakes the font and the shared pictures. How each kind of component draws is not
// here: the kinds register it (engine/core/DrawList.hpp).
#include "engine/render/GlApi.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/DrawList.hpp"
#include "engine/core/SceneLook.hpp"
#include "engine/render/Font.hpp"
#include "engine/render/Meshes.hpp"
#include "engine/render/QuadBatch.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Shaders.hpp"
#include "engine/render/Surfaces.hpp"
#include "engine/render/Textures.hpp"

namespace swim::engine {

// A placement that turns a shape inside out (a mirrored wheel) turns its triangles' winding too.
inline bool isMirrored(const Mat4& m) {
    float d = m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
              m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
              m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
    return d < 0;
}

namespace render {

struct Rgba8 {
    uint8_t r, g, b, a;
};

// Straight-alpha colour to the premultiplied bytes the quad shader takes.
inline Rgba8 premultiplied(const Color& c) {
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    float a = std::clamp(c.a, 0.0f, 1.0f);
    return {byte(c.r * a), byte(c.g * a), byte(c.b * a), byte(a)};
}

struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // v0 is the picture's top
};

inline UvRect uvOf(const Texture& t) {
    return {t.u0, t.v0, t.u1, t.v1};
}

// Stable and without allocation, for the short lists of cameras and canvases.
template <class T, class Less>
void insertionSort(std::vector<T>& v, Less less) {
    for (size_t i = 1; i < v.size(); ++i)
        for (size_t j = i; j > 0 && less(v[j], v[j - 1]); --j) std::swap(v[j], v[j - 1]);
}

// The UI atlas: the font on top (its glyphs take about 180 rows at the 48-pixel bake), then a
// strip with the small pictures the UI draws itself and the rounded corner, so that most of a
// screen goes out in one draw call. Larger pictures (the steering wheel) get textures of their
// own when first used.
constexpr int kAtlasWidth = 1024, kAtlasHeight = 512;
constexpr int kFontRegionHeight = 300;
constexpr int kStripTop = 308;
constexpr int kRoundedCell = 64, kRoundedRadius = 16;

}  // namespace render

struct Renderer::Impl {
    int width = 1, height = 1;
    render::Programs programs;
    render::MeshLibrary meshes;
    render::QuadBatch batch;
    render::Font font;
    render::Texture atlas;
    unsigned screenSampler = 0;  // the atlas on the screen: bilinear, without mipmaps
    render::UvRect white, rounded;
    render::TextureLibrary textures;
    std::unordered_set<std::string> warnedShapes;
    int meshDrawCalls = 0, lastDrawCalls = 0;
    int posesInUse = 0;  // part poses the lit program holds from the last draw
    int shadowPosesInUse = 0;  // and the shadow program

    // The look of the world: the scene's light, sky and fog; the made surfaces; the sun's shadow
    // map, made again for each camera that draws the world, around what it looks at.
    SceneLook look;
    unsigned surfaces = 0;  // texture array of the made surfaces
    unsigned shadowTexture = 0, shadowFramebuffer = 0;
    unsigned emptyVertexArray = 0;  // for the sky, whose corners the shader makes
    Vec3 skyTop, skyHorizon;        // the camera's sky colours, linear
    // The camera's fog (start, 1 / its depth; from where it is seen), and whether the lit
    // program has it on for the shape being drawn.
    Vec3 fogEye;
    float fogStart = 1e30f, fogScale = 0;
    bool fogInUse = false;
    DrawQuality quality = DrawQuality::Full;
    int shadowSize = 1024;  // texels along each side of the shadow map
    static constexpr float kShadowRadius = 36.0f;  // metres around the view's middle
    // A shape farther off than this many times its own reach (a wheel of 0.7 m beyond about
    // 30 m, some ten pixels across) is drawn in its coarse cut.
    static constexpr float kCoarseFrom = 60.0f;
    static constexpr float kGlassOpacity = 0.7f;  // a car's windows: the driver shows through
    static constexpr float kShadowDepth = 200.0f;  // metres towards and away from the sun
    bool shadowsEnabled = true;
    bool timingShadows = false;  // wait for the shadow pass to end, to time it on its own
    double shadowSeconds = 0, lastShadowSeconds = 0;
    int shadowDrawCalls = 0, lastShadowDrawCalls = 0;
    std::vector<const render::Surface*> shapeSurfaces;  // of records.shapes, by index
    const render::Surface* surfaceInUse = nullptr;      // the lit program's surface uniforms
    std::unordered_set<std::string> warnedSurfaces;
    bool clipping = false;  // screen quads are cut to `clip` (inside scroll views)
    ScreenRect clip;

    enum class Program { None, Lit, Quad };
    Program current = Program::None;
    const Mat4* quadMatrix = nullptr;

    // What a frame draws, gathered from the scene; kept between frames to spare allocations.
    draw::SceneRecords records;
    std::vector<render::ShapeKind> shapeKinds;  // of records.shapes, by index
    std::vector<float> shapeReach;  // the same, worked out once for each camera (reachOf)
    enum class Kind { Mesh, Glass, Sprite, Label };  // Glass: an opaque shape's see-through part
    struct Blended {
        Kind kind;
        size_t index;
        int order;
        float distance;
        size_t sequence = 0;
    };
    std::vector<Blended> blended;
    std::vector<Blended> opaque;
    std::vector<render::TextLine> lines;
    struct PlacedGlyph {
        float x0, y0, x1, y1;
        render::UvRect uv;
    };
    std::vector<PlacedGlyph> placedGlyphs;  // one screen text laid out, drawn again for its rim
    draw::ScreenList screenItems;  // one UI element's, or the overlays'

    ~Impl() {
        textures.clear();
        if (surfaces) glDeleteTextures(1, &surfaces);
        if (shadowTexture) glDeleteTextures(1, &shadowTexture);
        if (shadowFramebuffer) glDeleteFramebuffers(1, &shadowFramebuffer);
        if (emptyVertexArray) glDeleteVertexArrays(1, &emptyVertexArray);
        if (screenSampler) glDeleteSamplers(1, &screenSampler);
        if (atlas.id) glDeleteTextures(1, &atlas.id);
    }

    bool init(std::string& error);
    bool bakeAtlas(std::string& error);  // Atlas.cpp

    // ScenePass.cpp: gathering and the cameras.
    void gather(Scene& scene);
    void gatherObject(SceneObject& o, const Mat4& parentWorld);
    void useLit();
    void useQuads(const Mat4& matrix);
    void drawCameras();
    void drawCamera(Camera& cam, bool first);
    float reachOf(size_t shape) const;
    void drawMesh(size_t shape, render::MeshPart part = render::MeshPart::All);
    void setPartPoses(int location, const draw::WorldShape& item, int& inUse);
    // LightPass.cpp: the world's light, the sun's shadow map and the sky.
    bool initLight(std::string& error);
    void setFrameLight();
    void setWorldLight();                      // the scene's sun, sky and ground light
    void setOverlayLight(const Camera& cam);  // a HUD camera's: its shapes' faces at their colour
    void drawShadowMap(const Camera& cam, Mat4& shadowMatrix);
    bool useSkyColours(const Camera& cam);
    void drawSky(const Mat4& viewProjection);
    void addSprite(const draw::WorldSprite& s);
    void addLabel(const draw::WorldText& t);

    // ScreenPass.cpp: quads in pixels, origin at the bottom-left.
    void beginScreen();
    void rect(GLuint texture, const render::UvRect& uv, float x0, float y0, float x1, float y1, render::Rgba8 c);
    void solid(float x0, float y0, float x1, float y1, const Color& c) {
        rect(0, white, x0, y0, x1, y1, render::premultiplied(c));
    }
    void roundedRect(const ScreenRect& r, float radius, const Color& c);
    void screenText(std::string_view text, const ScreenRect& box, float pixelSize, int align, const Color& c,
                    bool wrap);
    void drawScreenList(const draw::ScreenList& list);
    void drawCanvases(bool overGui);  // the canvases drawn before (false) or after the GUI pass
    void drawUiObject(SceneObject& o, bool isRoot);
    void drawGuiCommands();
    void drawOverlays();

    // Lays text out in a frame with y up, in units of `scale` per bake pixel; calls
    // emit(x0, y0, x1, y1, glyph) for every visible glyph (y0 bottom, y1 top).
    template <class Emit>
    void layoutText(std::string_view text, float scale, int align, float left, float right, float centreY,
                    float wrapWidth, bool snap, Emit&& emit) {
        font.breakLines(text, wrapWidth > 0 ? wrapWidth / scale : 0, lines);
        float lineHeight = font.lineHeight() * scale;
        float blockHeight =
            (font.ascent() + font.descent()) * scale + lineHeight * static_cast<float>(lines.size() - 1);
        float baseline = centreY + blockHeight * 0.5f - font.ascent() * scale;
        for (const render::TextLine& line : lines) {
            float w = line.width * scale;
            float x = align <= 0 ? left : align == 1 ? (left + right - w) * 0.5f : right - w;
            float y = baseline;
            if (snap) {
                x = std::round(x);
                y = std::round(y);
            }
            std::string_view part = text.substr(line.begin, line.end - line.begin);
            for (size_t i = 0; i < part.size();) {
                const render::Glyph& g = font.glyph(render::nextCodepoint(part, i));
                if (g.visible) emit(x + g.x0 * scale, y - g.y1 * scale, x + g.x1 * scale, y - g.y0 * scale, g);
                x += g.advance * scale;
            }
            baseline -= lineHeight;
        }
    }
};

}  // namespace swim::engine
