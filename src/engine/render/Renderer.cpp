#include "engine/render/Renderer.hpp"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "engine/core/GuiPass.hpp"
#include "engine/packages/AdsStandIn.hpp"
#include "engine/render/Font.hpp"
#include "engine/render/Meshes.hpp"
#include "engine/render/QuadBatch.hpp"
#include "engine/render/Textures.hpp"
#include "platform/Camera.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Ui.hpp"
#include "platform/packages/Joystick.hpp"

#ifndef SWIM_FONT_FILE
#define SWIM_FONT_FILE "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace swim::engine {

using namespace render;

namespace {

// Shaders keep to what GLSL ES 3.00 also has: swapping this first line for
// "#version 300 es" is all a phone build needs.
constexpr const char* kShaderHeader = "#version 330 core\n";

constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
uniform mat4 u_mvp;
uniform mat3 u_normalMatrix;
out vec3 v_normal;
void main() {
    v_normal = u_normalMatrix * a_normal;
    gl_Position = u_mvp * vec4(a_position, 1.0);
}
)";

constexpr const char* kLitFragment = R"(
precision mediump float;
in vec3 v_normal;
uniform vec4 u_color;    // straight alpha
uniform vec3 u_toLight;  // unit vector towards the light, world space
uniform float u_ambient;
out vec4 o_color;
void main() {
    vec3 n = normalize(v_normal);
    float diffuse = max(dot(n, u_toLight), 0.0);
    vec3 c = u_color.rgb * (u_ambient + (1.0 - u_ambient) * diffuse);
    o_color = vec4(c * u_color.a, u_color.a);
}
)";

constexpr const char* kQuadVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_mvp;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_mvp * vec4(a_position, 1.0);
}
)";

constexpr const char* kQuadFragment = R"(
precision mediump float;
in vec2 v_uv;
in vec4 v_color;  // premultiplied
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
    o_color = texture(u_texture, v_uv) * v_color;
}
)";

constexpr const char* kPlainFragment = R"(
precision mediump float;
in vec4 v_color;  // premultiplied
out vec4 o_color;
void main() {
    o_color = v_color;
}
)";

// The light: from above, a little from the left and from the viewer's side.
const Vec3 kToLight = Vec3{-0.35f, 0.8f, -0.5f}.normalized();
constexpr float kAmbient = 0.45f;

// The UI atlas: the font on top, then a strip with the generated pictures and the shapes the UI
// draws, so that most of a screen goes out in one draw call.
constexpr int kAtlasWidth = 1024, kAtlasHeight = 1024;
constexpr int kFontRegionHeight = 756;
constexpr int kStripTop = 764;
constexpr int kRoundedCell = 64, kRoundedRadius = 16;

GLuint compileShader(GLenum type, const char* body, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* parts[2] = {kShaderHeader, body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint linkProgram(const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = compileShader(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader program does not link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

struct Rgba8 {
    uint8_t r, g, b, a;
};

// Straight-alpha colour to the premultiplied bytes the quad shader takes.
Rgba8 premultiplied(const Color& c) {
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    float a = std::clamp(c.a, 0.0f, 1.0f);
    return {byte(c.r * a), byte(c.g * a), byte(c.b * a), byte(a)};
}

struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // v0 is the picture's top
};

UvRect uvOf(const Texture& t) {
    return {t.u0, t.v0, t.u1, t.v1};
}

float determinant3(const Mat4& m) {
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
           m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

Mat4 pixelProjection(int w, int h) {
    Mat4 p;
    p.m[0] = 2.0f / static_cast<float>(w);
    p.m[5] = 2.0f / static_cast<float>(h);
    p.m[12] = -1.0f;
    p.m[13] = -1.0f;
    return p;
}

// Stable and without allocation, for the short lists of cameras and canvases.
template <class T, class Less>
void insertionSort(std::vector<T>& v, Less less) {
    for (size_t i = 1; i < v.size(); ++i)
        for (size_t j = i; j > 0 && less(v[j], v[j - 1]); --j) std::swap(v[j], v[j - 1]);
}

Color greyedOut(const Color& c) {
    float lum = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    auto mix = [&](float v) { return (v * 0.25f + lum * 0.75f) * 0.6f + 0.12f; };
    return {mix(c.r), mix(c.g), mix(c.b), c.a * 0.85f};
}

}  // namespace

struct Renderer::Impl {
    int width = 1, height = 1;
    GLuint litProgram = 0, quadProgram = 0, plainProgram = 0;
    GLint litMvp = -1, litNormal = -1, litColor = -1, litToLight = -1, litAmbient = -1;
    GLint quadMvp = -1, quadTexture = -1, plainMvp = -1;

    MeshLibrary meshes;
    QuadBatch batch;
    Font font;
    Texture atlas;
    UvRect white, rounded;
    TextureLibrary textures;
    std::unordered_set<std::string> warnedShapes;
    int meshDrawCalls = 0, lastDrawCalls = 0;
    bool clipping = false;  // canvas quads are cut to `clip` (inside scroll views)
    ScreenRect clip;

    enum class Program { None, Lit, Quad };
    Program current = Program::None;
    const Mat4* quadMatrix = nullptr;

    // What a frame draws, gathered from the scene; kept between frames to spare allocations.
    struct MeshItem {
        const MeshShape* shape;
        Mat4 model;
        ShapeKind kind;
    };
    struct SpriteItem {
        const SpriteRenderer* sprite;
        Mat4 model;
    };
    struct LabelItem {
        const TextLabel* label;
        Mat4 model;
    };
    enum class Kind { Mesh, Sprite, Label };
    struct Blended {
        Kind kind;
        size_t index;
        int order;
        float distance;
        size_t sequence = 0;
    };
    std::vector<Camera*> cameras;
    std::vector<MeshItem> meshItems;
    std::vector<SpriteItem> sprites;
    std::vector<LabelItem> labels;
    std::vector<Canvas*> canvases;
    std::vector<Blended> blended;
    std::vector<TextLine> lines;

    ~Impl() {
        textures.clear();
        if (atlas.id) glDeleteTextures(1, &atlas.id);
        if (litProgram) glDeleteProgram(litProgram);
        if (quadProgram) glDeleteProgram(quadProgram);
        if (plainProgram) glDeleteProgram(plainProgram);
    }

    bool init(std::string& error);
    bool bakeAtlas(std::string& error);

    // Scene gathering.
    void gather(Scene& scene);
    void gatherObject(SceneObject& o, const Mat4& parentWorld);

    // Programs and state.
    void useLit();
    void useQuads(const Mat4& matrix);

    // The world.
    void drawCamera(Camera& cam, bool first);
    void drawMesh(const MeshItem& m, const Mat4& viewProjection);
    void addSprite(const SpriteItem& s);
    void addLabel(const LabelItem& l);

    // The screen: quads in pixels, origin at the bottom-left.
    void beginScreen();
    void rect(GLuint texture, const UvRect& uv, float x0, float y0, float x1, float y1, Rgba8 c);
    void solid(float x0, float y0, float x1, float y1, const Color& c) {
        rect(0, white, x0, y0, x1, y1, premultiplied(c));
    }
    void roundedRect(const ScreenRect& r, float radius, const Color& c);
    void screenText(std::string_view text, const ScreenRect& box, float pixelSize, int align, const Color& c,
                    bool wrap);
    void drawCanvas(Canvas& canvas);
    void drawUiObject(SceneObject& o, bool isRoot);
    void drawButton(const UiButton& b);
    void drawJoystick(const joystick::VirtualJoystick& j);
    void drawGuiCommands();
    void drawAds();

    // Lays text out in a frame with y up, in units of `scale` per bake pixel; calls
    // emit(x0, y0, x1, y1, glyph) for every visible glyph (y0 bottom, y1 top).
    template <class Emit>
    void layoutText(std::string_view text, float scale, int align, float left, float right, float centreY,
                    float wrapWidth, bool snap, Emit&& emit);
};

bool Renderer::Impl::init(std::string& error) {
    litProgram = linkProgram(kLitVertex, kLitFragment, error);
    if (!litProgram) return false;
    quadProgram = linkProgram(kQuadVertex, kQuadFragment, error);
    if (!quadProgram) return false;
    plainProgram = linkProgram(kQuadVertex, kPlainFragment, error);
    if (!plainProgram) return false;
    plainMvp = glGetUniformLocation(plainProgram, "u_mvp");
    litMvp = glGetUniformLocation(litProgram, "u_mvp");
    litNormal = glGetUniformLocation(litProgram, "u_normalMatrix");
    litColor = glGetUniformLocation(litProgram, "u_color");
    litToLight = glGetUniformLocation(litProgram, "u_toLight");
    litAmbient = glGetUniformLocation(litProgram, "u_ambient");
    quadMvp = glGetUniformLocation(quadProgram, "u_mvp");
    quadTexture = glGetUniformLocation(quadProgram, "u_texture");
    glUseProgram(litProgram);
    glUniform3f(litToLight, kToLight.x, kToLight.y, kToLight.z);
    glUniform1f(litAmbient, kAmbient);
    glUseProgram(quadProgram);
    glUniform1i(quadTexture, 0);
    glUseProgram(0);

    if (!bakeAtlas(error)) return false;
    meshes.upload();
    batch.create();
    batch.setPrograms(quadProgram, plainProgram);
    GLenum e = glGetError();
    if (e != GL_NO_ERROR) {
        error = "OpenGL error " + std::to_string(e) + " while setting up the renderer";
        return false;
    }
    return true;
}

bool Renderer::Impl::bakeAtlas(std::string& error) {
    Image img{kAtlasWidth, kAtlasHeight, std::vector<uint8_t>(static_cast<size_t>(kAtlasWidth) * kAtlasHeight * 4, 0)};
    bool baked = false;
    for (float size : {48.0f, 40.0f, 32.0f}) {
        if (font.bake(SWIM_FONT_FILE, size, img.rgba.data(), kAtlasWidth, kAtlasHeight, kFontRegionHeight, error)) {
            baked = true;
            break;
        }
        if (error.rfind("cannot open", 0) == 0 || error.find("not a TrueType") != std::string::npos) break;
    }
    if (!baked) {
        error = "no font for text: " + error;
        return false;
    }
    // The strip below the glyphs.
    auto blit = [&](const Image& part, int x, int y) {
        for (int row = 0; row < part.height; ++row)
            std::memcpy(&img.rgba[(static_cast<size_t>(y + row) * kAtlasWidth + x) * 4],
                        &part.rgba[static_cast<size_t>(row) * part.width * 4], static_cast<size_t>(part.width) * 4);
    };
    // Half a texel in from the edges, so filtering never reaches the neighbours.
    auto region = [](int x, int y, int w, int h) {
        Texture t;
        t.width = w;
        t.height = h;
        t.u0 = (x + 0.5f) / kAtlasWidth;
        t.v0 = (y + 0.5f) / kAtlasHeight;
        t.u1 = (x + w - 0.5f) / kAtlasWidth;
        t.v1 = (y + h - 0.5f) / kAtlasHeight;
        return t;
    };
    std::vector<std::pair<std::string, Texture>> shared;
    int x = 4;
    for (const char* name : {"steering", "lock", "circle", "button", "white"}) {
        Image part;
        generatedImage(name, part);
        if (part.width <= 8) part = Image{32, 32, std::vector<uint8_t>(32 * 32 * 4, 255)};
        blit(part, x, kStripTop);
        shared.emplace_back(name, region(x, kStripTop, part.width, part.height));
        x += part.width + 8;
    }
    Painter p(kRoundedCell, kRoundedCell);
    float half = kRoundedCell * 0.5f;
    p.fill([&](float px, float py) { return roundedBoxDistance(px, py, half, half, half, half, kRoundedRadius); }, 1, 1,
           1);
    blit(p.image(), x, kStripTop);
    Texture r = region(x, kStripTop, kRoundedCell, kRoundedCell);
    rounded = {r.u0, r.v0, r.u1, r.v1};
    Texture wt = shared.back().second;
    float cu = (wt.u0 + wt.u1) * 0.5f, cv = (wt.v0 + wt.v1) * 0.5f;
    white = {cu, cv, cu, cv};
    atlas = uploadTexture(img);
    for (auto& [name, t] : shared) {
        t.id = atlas.id;
        textures.addShared(name, t);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Gathering

void Renderer::Impl::gather(Scene& scene) {
    cameras.clear();
    meshItems.clear();
    sprites.clear();
    labels.clear();
    canvases.clear();
    Mat4 identity;
    for (const auto& root : scene.roots()) gatherObject(*root, identity);
}

void Renderer::Impl::gatherObject(SceneObject& o, const Mat4& parentWorld) {
    if (o.destroyed() || !o.activeSelf()) return;
    const Transform& t = o.transform();
    Mat4 world = parentWorld * Mat4::trs(t.localPosition(), t.localRotation(), t.localScale());
    for (const auto& owned : o.components()) {
        Component* c = owned.get();
        if (c->destroyed() || !c->enabled()) continue;
        if (auto* cam = dynamic_cast<Camera*>(c)) {
            cameras.push_back(cam);
        } else if (auto* mesh = dynamic_cast<MeshShape*>(c)) {
            bool known = true;
            ShapeKind kind = shapeKind(mesh->shape, &known);
            if (!known && warnedShapes.insert(mesh->shape).second)
                logTagged("render", "unknown shape \"" + mesh->shape + "\" on \"" + o.path() + "\"; drawn as a box");
            meshItems.push_back({mesh, world, kind});
        } else if (auto* sprite = dynamic_cast<SpriteRenderer*>(c)) {
            sprites.push_back({sprite, world});
        } else if (auto* label = dynamic_cast<TextLabel*>(c)) {
            if (!label->text.empty()) labels.push_back({label, world});
        } else if (auto* canvas = dynamic_cast<Canvas*>(c)) {
            canvases.push_back(canvas);
        }
    }
    for (SceneObject* child : o.children()) gatherObject(*child, world);
}

// ---------------------------------------------------------------------------------------------
// Programs

void Renderer::Impl::useLit() {
    if (current == Program::Lit) return;
    batch.flush();
    glUseProgram(litProgram);
    meshes.bind();
    current = Program::Lit;
}

void Renderer::Impl::useQuads(const Mat4& matrix) {
    if (current == Program::Quad && quadMatrix == &matrix) return;
    batch.flush();
    glUseProgram(plainProgram);
    glUniformMatrix4fv(plainMvp, 1, GL_FALSE, matrix.m);
    glUseProgram(quadProgram);
    glUniformMatrix4fv(quadMvp, 1, GL_FALSE, matrix.m);
    current = Program::Quad;
    quadMatrix = &matrix;
}

// ---------------------------------------------------------------------------------------------
// The world

void Renderer::Impl::drawMesh(const MeshItem& item, const Mat4& viewProjection) {
    Mat4 mvp = viewProjection * item.model;
    Mat4 inv = item.model.inverse();
    float normal[9];
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) normal[col * 3 + row] = inv.at(col, row);  // inverse transpose
    const Color& c = item.shape->color;
    glUniformMatrix4fv(litMvp, 1, GL_FALSE, mvp.m);
    glUniformMatrix3fv(litNormal, 1, GL_FALSE, normal);
    glUniform4f(litColor, c.r, c.g, c.b, std::clamp(c.a, 0.0f, 1.0f));
    bool mirrored = determinant3(item.model) < 0;
    if (mirrored) glFrontFace(GL_CW);
    meshes.draw(item.kind);
    if (mirrored) glFrontFace(GL_CCW);
    ++meshDrawCalls;
}

void Renderer::Impl::addSprite(const SpriteItem& s) {
    const SpriteRenderer& sp = *s.sprite;
    GLuint tex = 0;  // plain colour
    UvRect uv = white;
    if (!sp.sprite.empty()) {
        const Texture& t = textures.get(sp.sprite);
        tex = t.id;
        uv = uvOf(t);
    }
    float hw = sp.size.x * 0.5f, hh = sp.size.y * 0.5f;
    Rgba8 c = premultiplied(sp.color);
    Vec3 p[4] = {s.model.transformPoint({-hw, -hh, 0}), s.model.transformPoint({hw, -hh, 0}),
                 s.model.transformPoint({hw, hh, 0}), s.model.transformPoint({-hw, hh, 0})};
    QuadVertex q[4] = {{p[0].x, p[0].y, p[0].z, uv.u0, uv.v1, c.r, c.g, c.b, c.a},
                       {p[1].x, p[1].y, p[1].z, uv.u1, uv.v1, c.r, c.g, c.b, c.a},
                       {p[2].x, p[2].y, p[2].z, uv.u1, uv.v0, c.r, c.g, c.b, c.a},
                       {p[3].x, p[3].y, p[3].z, uv.u0, uv.v0, c.r, c.g, c.b, c.a}};
    batch.add(tex, q);
}

void Renderer::Impl::addLabel(const LabelItem& l) {
    const TextLabel& label = *l.label;
    // A line is characterSize tall in the object's units.
    float scale = label.characterSize / font.lineHeight();
    Rgba8 c = premultiplied(label.color);
    const Mat4& m = l.model;
    layoutText(label.text, scale, label.align, 0, 0, 0, 0, false,
               [&](float x0, float y0, float x1, float y1, const Glyph& g) {
                   Vec3 p[4] = {m.transformPoint({x0, y0, 0}), m.transformPoint({x1, y0, 0}),
                                m.transformPoint({x1, y1, 0}), m.transformPoint({x0, y1, 0})};
                   QuadVertex q[4] = {{p[0].x, p[0].y, p[0].z, g.u0, g.v1, c.r, c.g, c.b, c.a},
                                      {p[1].x, p[1].y, p[1].z, g.u1, g.v1, c.r, c.g, c.b, c.a},
                                      {p[2].x, p[2].y, p[2].z, g.u1, g.v0, c.r, c.g, c.b, c.a},
                                      {p[3].x, p[3].y, p[3].z, g.u0, g.v0, c.r, c.g, c.b, c.a}};
                   batch.add(atlas.id, q);
               });
}

void Renderer::Impl::drawCamera(Camera& cam, bool first) {
    if (!first) {
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    Mat4 viewProjection = cam.projectionMatrix() * cam.viewMatrix();
    Vec3 eye = cam.transform().position();
    Vec3 forward = cam.transform().forward();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);

    // Opaque shapes first, writing depth.
    blended.clear();
    for (size_t i = 0; i < meshItems.size(); ++i) {
        const MeshItem& m = meshItems[i];
        if (m.shape->color.a < 0.999f) {
            Vec3 at{m.model.at(0, 3), m.model.at(1, 3), m.model.at(2, 3)};
            blended.push_back({Kind::Mesh, i, 0, dot(at - eye, forward)});
            continue;
        }
        useLit();
        drawMesh(m, viewProjection);
    }
    for (size_t i = 0; i < sprites.size(); ++i) {
        const Mat4& w = sprites[i].model;
        Vec3 at{w.at(0, 3), w.at(1, 3), w.at(2, 3)};
        blended.push_back({Kind::Sprite, i, sprites[i].sprite->order, dot(at - eye, forward)});
    }
    for (size_t i = 0; i < labels.size(); ++i) {
        const Mat4& w = labels[i].model;
        Vec3 at{w.at(0, 3), w.at(1, 3), w.at(2, 3)};
        blended.push_back({Kind::Label, i, 0, dot(at - eye, forward)});
    }
    if (blended.empty()) return;

    // Then see-through things: by order, then from far to near, testing depth without writing it.
    for (size_t i = 0; i < blended.size(); ++i) blended[i].sequence = i;
    std::sort(blended.begin(), blended.end(), [](const Blended& a, const Blended& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.sequence < b.sequence;
    });
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Blended& b : blended) {
        if (b.kind == Kind::Mesh) {
            useLit();
            glEnable(GL_CULL_FACE);
            drawMesh(meshItems[b.index], viewProjection);
            continue;
        }
        useQuads(viewProjection);
        glDisable(GL_CULL_FACE);
        if (b.kind == Kind::Sprite)
            addSprite(sprites[b.index]);
        else
            addLabel(labels[b.index]);
    }
    batch.flush();
    current = Program::None;  // the view-projection matrix lives on this stack frame
    quadMatrix = nullptr;
    glDepthMask(GL_TRUE);
}

// ---------------------------------------------------------------------------------------------
// Text

template <class Emit>
void Renderer::Impl::layoutText(std::string_view text, float scale, int align, float left, float right, float centreY,
                                float wrapWidth, bool snap, Emit&& emit) {
    font.breakLines(text, wrapWidth > 0 ? wrapWidth / scale : 0, lines);
    float lineHeight = font.lineHeight() * scale;
    float blockHeight = (font.ascent() + font.descent()) * scale + lineHeight * static_cast<float>(lines.size() - 1);
    float baseline = centreY + blockHeight * 0.5f - font.ascent() * scale;
    for (const TextLine& line : lines) {
        float w = line.width * scale;
        float x = align <= 0 ? left : align == 1 ? (left + right - w) * 0.5f : right - w;
        float y = baseline;
        if (snap) {
            x = std::round(x);
            y = std::round(y);
        }
        std::string_view part = text.substr(line.begin, line.end - line.begin);
        for (size_t i = 0; i < part.size();) {
            const Glyph& g = font.glyph(nextCodepoint(part, i));
            if (g.visible) emit(x + g.x0 * scale, y - g.y1 * scale, x + g.x1 * scale, y - g.y0 * scale, g);
            x += g.advance * scale;
        }
        baseline -= lineHeight;
    }
}

// ---------------------------------------------------------------------------------------------
// The screen

void Renderer::Impl::beginScreen() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void Renderer::Impl::rect(GLuint texture, const UvRect& uvIn, float x0, float y0, float x1, float y1, Rgba8 c) {
    UvRect uv = uvIn;
    if (clipping) {
        // Cut the quad to the clip rectangle, and its picture with it.
        float cx0 = std::max(x0, clip.x), cx1 = std::min(x1, clip.x + clip.w);
        float cy0 = std::max(y0, clip.y), cy1 = std::min(y1, clip.y + clip.h);
        if (cx0 >= cx1 || cy0 >= cy1) return;
        float du = (uv.u1 - uv.u0) / (x1 - x0), dv = (uv.v0 - uv.v1) / (y1 - y0);
        uv = {uvIn.u0 + (cx0 - x0) * du, uvIn.v1 + (cy1 - y0) * dv, uvIn.u0 + (cx1 - x0) * du,
              uvIn.v1 + (cy0 - y0) * dv};
        x0 = cx0, x1 = cx1, y0 = cy0, y1 = cy1;
    }
    QuadVertex q[4] = {{x0, y0, 0, uv.u0, uv.v1, c.r, c.g, c.b, c.a},
                       {x1, y0, 0, uv.u1, uv.v1, c.r, c.g, c.b, c.a},
                       {x1, y1, 0, uv.u1, uv.v0, c.r, c.g, c.b, c.a},
                       {x0, y1, 0, uv.u0, uv.v0, c.r, c.g, c.b, c.a}};
    batch.add(texture, q);
}

// A rectangle with rounded corners, in nine pieces so the corners keep their shape.
void Renderer::Impl::roundedRect(const ScreenRect& r, float radius, const Color& color) {
    if (r.w <= 0 || r.h <= 0) return;
    radius = std::min({radius, r.w * 0.5f, r.h * 0.5f});
    Rgba8 c = premultiplied(color);
    float xs[4] = {r.x, r.x + radius, r.x + r.w - radius, r.x + r.w};
    float ys[4] = {r.y + r.h, r.y + r.h - radius, r.y + radius, r.y};  // top to bottom
    float du = static_cast<float>(kRoundedRadius) / kAtlasWidth, dv = static_cast<float>(kRoundedRadius) / kAtlasHeight;
    float us[4] = {rounded.u0, rounded.u0 + du, rounded.u1 - du, rounded.u1};
    float vs[4] = {rounded.v0, rounded.v0 + dv, rounded.v1 - dv, rounded.v1};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (xs[col + 1] <= xs[col] || ys[row] <= ys[row + 1]) continue;
            rect(row == 1 && col == 1 ? 0 : atlas.id, UvRect{us[col], vs[row], us[col + 1], vs[row + 1]}, xs[col],
                 ys[row + 1], xs[col + 1], ys[row], c);
        }
}

void Renderer::Impl::screenText(std::string_view text, const ScreenRect& box, float pixelSize, int align,
                                const Color& color, bool wrap) {
    if (text.empty() || pixelSize <= 0) return;
    Rgba8 c = premultiplied(color);
    if (c.a == 0) return;
    float scale = pixelSize / font.emSize();
    layoutText(text, scale, align, box.x, box.x + box.w, box.y + box.h * 0.5f, wrap ? box.w : 0, true,
               [&](float x0, float y0, float x1, float y1, const Glyph& g) {
                   rect(atlas.id, UvRect{g.u0, g.v0, g.u1, g.v1}, x0, y0, x1, y1, c);
               });
}

void Renderer::Impl::drawCanvas(Canvas& canvas) {
    drawUiObject(canvas.object(), true);
}

void Renderer::Impl::drawUiObject(SceneObject& o, bool isRoot) {
    if (o.destroyed() || !o.activeSelf()) return;
    if (!isRoot && o.get<Canvas>()) return;  // a canvas of its own draws its elements itself
    // A scroll view shows its content only inside its own rectangle.
    bool savedClipping = clipping;
    ScreenRect savedClip = clip;
    if (auto* view = o.get<UiScrollView>(); view && view->enabled()) {
        ScreenRect r = view->screenRect();
        if (clipping) {
            float x0 = std::max(r.x, clip.x), y0 = std::max(r.y, clip.y);
            float x1 = std::min(r.x + r.w, clip.x + clip.w), y1 = std::min(r.y + r.h, clip.y + clip.h);
            r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
        }
        clipping = true;
        clip = r;
    }
    for (const auto& owned : o.components()) {
        Component* comp = owned.get();
        if (comp->destroyed()) continue;
        if (auto* button = dynamic_cast<UiButton*>(comp)) {
            drawButton(*button);  // locked buttons show, greyed
            continue;
        }
        if (!comp->enabled()) continue;
        if (auto* stick = dynamic_cast<joystick::VirtualJoystick*>(comp)) {
            drawJoystick(*stick);
            continue;
        }
        if (auto* image = dynamic_cast<UiImage*>(comp)) {
            if (image->color.a <= 0) continue;
            ScreenRect r = image->screenRect();
            if (image->image.empty()) {
                solid(r.x, r.y, r.x + r.w, r.y + r.h, image->color);
            } else {
                const Texture& t = textures.get(image->image);
                rect(t.id, uvOf(t), r.x, r.y, r.x + r.w, r.y + r.h, premultiplied(image->color));
            }
        } else if (auto* text = dynamic_cast<UiText*>(comp)) {
            Canvas* cv = text->canvas();
            float s = cv ? cv->scaleFactor() : 1.0f;
            screenText(text->text, text->screenRect(), text->fontSize * s, text->align, text->color, true);
        } else if (auto* bar = dynamic_cast<UiScrollbar*>(comp)) {
            ScreenRect track = bar->screenRect();
            roundedRect(track, track.h * 0.5f, bar->color);
            float hw = std::clamp(bar->handleSize, 0.0f, 1.0f) * track.w;
            hw = std::min(track.w, std::max(hw, track.h));
            float value = std::clamp(bar->value, 0.0f, 1.0f);
            ScreenRect handle{track.x + value * (track.w - hw), track.y, hw, track.h};
            roundedRect(handle, track.h * 0.5f, bar->handleColor);
        }
        // A drag area has nothing to show.
    }
    for (SceneObject* child : o.children()) drawUiObject(*child, false);
    clipping = savedClipping;
    clip = savedClip;
}

// An on-screen joystick: a see-through round base filling its rectangle and a smaller, more solid
// knob pushed from the centre by the joystick's axis (a full push brings the knob to the edge of
// the base).
void Renderer::Impl::drawJoystick(const joystick::VirtualJoystick& j) {
    ScreenRect r = j.screenRect();
    if (r.w <= 0 || r.h <= 0 || j.color.a <= 0) return;
    const Texture& t = textures.get("circle");
    UvRect uv = uvOf(t);
    rect(t.id, uv, r.x, r.y, r.x + r.w, r.y + r.h, premultiplied(j.color));
    float kw = r.w * 0.42f, kh = r.h * 0.42f;
    Vec2 c = r.centre();
    float ax = std::clamp(std::isfinite(j.axis.x) ? j.axis.x : 0.0f, -1.0f, 1.0f);
    float ay = std::clamp(std::isfinite(j.axis.y) ? j.axis.y : 0.0f, -1.0f, 1.0f);
    float kx = c.x + ax * (r.w - kw) * 0.5f, ky = c.y + ay * (r.h - kh) * 0.5f;
    Color knob = j.color;
    knob.a = std::min(1.0f, j.color.a * (j.pushed ? 2.2f : 1.7f));
    rect(t.id, uv, kx - kw * 0.5f, ky - kh * 0.5f, kx + kw * 0.5f, ky + kh * 0.5f, premultiplied(knob));
}

void Renderer::Impl::drawButton(const UiButton& b) {
    ScreenRect r = b.screenRect();
    bool live = b.enabled() && b.interactable;
    Color fill = live ? b.color : greyedOut(b.color);
    roundedRect(r, std::min(r.w, r.h) * 0.25f, fill);
    if (b.label.empty()) return;
    float lum = 0.3f * fill.r + 0.59f * fill.g + 0.11f * fill.b;
    Color ink = lum > 0.55f ? Color{0.08f, 0.08f, 0.1f, 1} : Color{1, 1, 1, 1};
    if (!live) ink.a = 0.45f;
    float size = r.h * 0.45f;
    float w = font.width(b.label) * size / font.emSize();
    if (w > r.w * 0.9f && w > 0) size *= r.w * 0.9f / w;
    screenText(b.label, r, size, 1, ink, false);
}

void Renderer::Impl::drawGuiCommands() {
    const auto& commands = guiCommands();
    if (commands.empty()) return;
    const float h = static_cast<float>(height);
    for (const GuiCommand& cmd : commands) {
        const Texture& tex = textures.get(cmd.texture);
        // Corners top-left, top-right, bottom-right, bottom-left in the pass's y-down pixels.
        float px[4] = {cmd.rect.x, cmd.rect.x + cmd.rect.w, cmd.rect.x + cmd.rect.w, cmd.rect.x};
        float py[4] = {cmd.rect.y, cmd.rect.y, cmd.rect.y + cmd.rect.h, cmd.rect.y + cmd.rect.h};
        if (cmd.rotation != 0) {
            // With y down, this turn is clockwise on screen.
            float a = cmd.rotation * kDeg2Rad;
            float cs = std::cos(a), sn = std::sin(a);
            for (int i = 0; i < 4; ++i) {
                float dx = px[i] - cmd.pivot.x, dy = py[i] - cmd.pivot.y;
                px[i] = cmd.pivot.x + cs * dx - sn * dy;
                py[i] = cmd.pivot.y + sn * dx + cs * dy;
            }
        }
        QuadVertex q[4] = {{px[3], h - py[3], 0, tex.u0, tex.v1, 255, 255, 255, 255},
                           {px[2], h - py[2], 0, tex.u1, tex.v1, 255, 255, 255, 255},
                           {px[1], h - py[1], 0, tex.u1, tex.v0, 255, 255, 255, 255},
                           {px[0], h - py[0], 0, tex.u0, tex.v0, 255, 255, 255, 255}};
        batch.add(tex.id, q);
    }
}

void Renderer::Impl::drawAds() {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    if (auto banner = ads_standin::banner()) {
        float s = h / 480.0f;
        float bw = 320 * s, bh = 50 * s;
        float x = 0, y = h - bh;
        switch (banner->position) {
            case ads::BannerAnchor::TopLeft:
                break;
            case ads::BannerAnchor::Top:
                x = (w - bw) * 0.5f;
                break;
            case ads::BannerAnchor::TopRight:
                x = w - bw;
                break;
            case ads::BannerAnchor::BottomLeft:
                y = 0;
                break;
            case ads::BannerAnchor::Bottom:
                x = (w - bw) * 0.5f, y = 0;
                break;
            case ads::BannerAnchor::BottomRight:
                x = w - bw, y = 0;
                break;
        }
        solid(x, y, x + bw, y + bh, {0.42f, 0.42f, 0.45f, 1});
        solid(x + 2 * s, y + 2 * s, x + bw - 2 * s, y + bh - 2 * s, {0.6f, 0.6f, 0.62f, 1});
        screenText(banner->loaded ? "Ad" : "Ad loading", {x, y, bw, bh}, bh * 0.45f, 1, {0.15f, 0.15f, 0.17f, 1},
                   false);
    }
    if (ads_standin::interstitialShowing()) {
        solid(0, 0, w, h, {0.09f, 0.09f, 0.11f, 1});
        float s = h / 480.0f;
        ScreenRect panel{w * 0.15f, h * 0.25f, w * 0.7f, h * 0.5f};
        roundedRect(panel, 16 * s, {0.18f, 0.18f, 0.22f, 1});
        screenText("Advertisement", panel, 44 * s, 1, {0.92f, 0.92f, 0.95f, 1}, false);
        ScreenRect close = ads_standin::closeButtonRect();
        roundedRect(close, close.w * 0.5f, {0.85f, 0.85f, 0.88f, 1});
        screenText("X", close, close.h * 0.6f, 1, {0.1f, 0.1f, 0.12f, 1}, false);
    }
}

// ---------------------------------------------------------------------------------------------
// Renderer

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::create(std::string& error) {
    const GLubyte* version = glGetString(GL_VERSION);
    if (!version) {
        error = "no current OpenGL context";
        return nullptr;
    }
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
        error = std::string("OpenGL 3.3 is needed; the context has ") + reinterpret_cast<const char*>(version);
        return nullptr;
    }
    std::unique_ptr<Renderer> r(new Renderer());
    if (!r->impl_->init(error)) return nullptr;
    GLint viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    r->resize(viewport[2], viewport[3]);
    return r;
}

void Renderer::resize(int width, int height) {
    impl_->width = std::max(1, width);
    impl_->height = std::max(1, height);
}

void Renderer::draw(Scene& scene) {
    Impl& m = *impl_;
    m.batch.resetCounters();
    m.meshDrawCalls = 0;
    m.current = Impl::Program::None;
    m.quadMatrix = nullptr;
    m.clipping = false;
    m.gather(scene);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, m.width, m.height);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);

    // Sorts keep scene order among equals; gathered lists are short, and these sorts allocate
    // nothing (std::stable_sort may).
    insertionSort(m.cameras, [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    Color bg{0, 0, 0, 1};
    if (!m.cameras.empty() && !m.cameras.front()->clearDepthOnly) bg = m.cameras.front()->background;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m.batch.setLayered(false);
    for (size_t i = 0; i < m.cameras.size(); ++i) m.drawCamera(*m.cameras[i], i == 0);

    // The UI canvases, lowest order first, each in tree order.
    insertionSort(m.canvases, [](const Canvas* a, const Canvas* b) { return a->order < b->order; });
    Mat4 pixels = pixelProjection(m.width, m.height);
    m.beginScreen();
    m.useQuads(pixels);
    m.batch.setLayered(true);
    for (Canvas* c : m.canvases) m.drawCanvas(*c);
    m.batch.flush();
    m.current = Impl::Program::None;
    m.quadMatrix = nullptr;
}

void Renderer::finish(Scene&) {
    Impl& m = *impl_;
    Mat4 pixels = pixelProjection(m.width, m.height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, m.width, m.height);
    m.clipping = false;
    m.beginScreen();
    m.useQuads(pixels);
    m.batch.setLayered(true);
    m.drawGuiCommands();
    m.drawAds();
    m.batch.flush();
    m.current = Impl::Program::None;
    m.quadMatrix = nullptr;
    glUseProgram(0);
    glBindVertexArray(0);
    m.lastDrawCalls = m.batch.drawCalls() + m.meshDrawCalls;
}

int Renderer::lastDrawCalls() const {
    return impl_->lastDrawCalls;
}

std::vector<uint8_t> Renderer::readPixels(int& width, int& height) const {
    width = impl_->width;
    height = impl_->height;
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> pixels(row * height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL gives the bottom row first.
    std::vector<uint8_t> swap(row);
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = pixels.data() + static_cast<size_t>(y) * row;
        uint8_t* b = pixels.data() + static_cast<size_t>(height - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    return pixels;
}

bool Renderer::writePng(const std::string& path, std::string& error) const {
    int w = 0, h = 0;
    std::vector<uint8_t> pixels = readPixels(w, h);
    if (!stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace swim::engine
