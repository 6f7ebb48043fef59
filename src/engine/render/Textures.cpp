/*
 * Paints small pictures from signed distances, reads picture files, halves pictures into mipmap
 * levels, uploads them to OpenGL and keeps the resulting textures by name. A lookup tries the
 * cache first, then a PNG file, a shared region, a picture painted here and last the checker, and
 * whatever it finds is stored under the asked name, so the search runs once per name until the
 * library is cleared. Pixels are premultiplied from painting or loading onwards, which the
 * averaging of mipmaps relies on. Uploading and clearing make OpenGL calls, so the context must be
 * current for both, and for the library's destructor when it still holds textures of its own.
 */
#include "engine/render/Textures.hpp"

#include "engine/render/GlApi.hpp"
#include <stb_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Manifest.hpp"
#include "platform/Log.hpp"

namespace swim::engine::render {

// Every pixel starts as transparent black. The cast comes first so that the whole product is
// worked out in size_t rather than int.
Painter::Painter(int width, int height) : w_(width), h_(height), px_(static_cast<size_t>(width) * height * 4, 0.0f) {}

// Shapes stack in the order of the calls, each over what is already there. The distance function
// runs once for every pixel of the picture, however small the shape.
void Painter::fill(const std::function<float(float, float)>& distance, float r, float g, float b, float a) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            // Samples at pixel centres, so a coordinate of 64 is the border between pixels 63 and
            // 64 and the middle of a picture 128 wide.
            float d = distance(x + 0.5f, y + 0.5f);
            // The edge is a ramp one pixel wide: a distance of -0.5 or less covers fully, 0 covers
            // half, 0.2 covers 0.3, and 0.5 or more leaves the pixel alone. This holds only if the
            // distance is measured in pixels.
            float cover = std::clamp(0.5f - d, 0.0f, 1.0f) * a;
            if (cover <= 0) continue;
            float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
            float keep = 1.0f - cover;
            // The colour comes in straight and is multiplied by its cover here, while the stored
            // one is premultiplied already and is only scaled down. White at half cover over an
            // empty pixel gives 0.5 in all four channels.
            p[0] = r * cover + p[0] * keep;
            p[1] = g * cover + p[1] * keep;
            p[2] = b * cover + p[2] * keep;
            p[3] = cover + p[3] * keep;
        }
}

Image Painter::image() const {
    Image out{w_, h_, std::vector<uint8_t>(px_.size())};
    // Rounds to the nearest step instead of cutting off: 0.5 becomes 127.5 and is stored as 128.
    // The clamp keeps the value within a byte.
    for (size_t i = 0; i < px_.size(); ++i)
        out.rgba[i] = static_cast<uint8_t>(std::lround(std::clamp(px_[i], 0.0f, 1.0f) * 255.0f));
    return out;
}

float circleDistance(float x, float y, float cx, float cy, float radius) {
    return std::hypot(x - cx, y - cy) - radius;
}

// Measures to a box shrunk by the radius, then takes the radius off again, which rounds the
// corners. At the centre of a box with half sides 63 and 31 and radius 16, qx is -47 and qy is
// -15, so the result is -15 - 16 = -31, the way to the nearest side. The radius must not exceed
// the shorter half side.
float roundedBoxDistance(float x, float y, float cx, float cy, float halfW, float halfH, float radius) {
    float qx = std::fabs(x - cx) - (halfW - radius);
    float qy = std::fabs(y - cy) - (halfH - radius);
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float segmentDistance(float x, float y, float ax, float ay, float bx, float by, float halfWidth) {
    float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    float len2 = dx * dx + dy * dy;
    // t is the nearest point along the segment, held to 0..1 so that the ends come out round. A
    // segment of no length keeps t at 0 and acts as a circle about its start.
    float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(px - dx * t, py - dy * t) - halfWidth;
}

namespace {

// A steering wheel seen from the driver's seat: rim, three spokes (left, right, down), hub, and
// an orange mark at the top of the rim so a turned wheel reads as turned. The dark rim has light
// edges, so that the wheel stands out over dark grass and asphalt as over a bright road.
Image steering() {
    Painter p(256, 256);
    const float c = 128;
    // The three rings share the radius 106 and get narrower: 88 to 124 light, 91 to 121 dark, then
    // a thin line down the middle. The light one stays visible for 3 pixels on either side of the
    // dark one, so they must be painted in this order.
    p.fill([&](float x, float y) { return std::fabs(std::hypot(x - c, y - c) - 106.0f) - 18.0f; }, 0.85f, 0.86f, 0.9f);
    p.fill([&](float x, float y) { return std::fabs(std::hypot(x - c, y - c) - 106.0f) - 15.0f; }, 0.16f, 0.16f, 0.18f);
    p.fill([&](float x, float y) { return std::fabs(std::hypot(x - c, y - c) - 106.0f) - 1.5f; }, 0.32f, 0.32f, 0.36f);
    // The smallest of several distances is the union of the shapes, so the spokes are painted in
    // one go with no seams between them. They end in the middle of the rim, and the hub painted
    // next hides where they meet.
    auto spokes = [&](float x, float y) {
        return std::min({segmentDistance(x, y, c, c, c - 96, c, 10), segmentDistance(x, y, c, c, c + 96, c, 10),
                         segmentDistance(x, y, c, c, c, c + 96, 10)});
    };
    p.fill(spokes, 0.28f, 0.28f, 0.31f);
    p.fill([&](float x, float y) { return circleDistance(x, y, c, c, 32); }, 0.36f, 0.36f, 0.4f);
    p.fill([&](float x, float y) { return circleDistance(x, y, c, c, 15); }, 0.22f, 0.22f, 0.25f);
    // Spans y 7 to 37, just the dark part of the rim at the top, and so leaves the light edges
    // whole.
    p.fill([&](float x, float y) { return roundedBoxDistance(x, y, c, c - 106, 7, 15, 3); }, 0.98f, 0.55f, 0.1f);
    return p.image();
}

// A padlock: grey shackle over a golden body with a dark keyhole.
Image lock() {
    Painter p(128, 128);
    // Above y 58 a half ring of radius 25, below it two straight legs. The legs stand at x 39 and
    // 89, which is 64 minus and plus 25, so they meet the ring's ends. They reach down to y 80 and
    // the body, painted afterwards from y 62, covers their round ends.
    auto shackle = [](float x, float y) {
        if (y < 58) return std::fabs(std::hypot(x - 64, y - 58) - 25.0f) - 6.0f;
        return std::min(segmentDistance(x, y, 39, 58, 39, 74, 6), segmentDistance(x, y, 89, 58, 89, 74, 6));
    };
    p.fill(shackle, 0.72f, 0.74f, 0.78f);
    p.fill([](float x, float y) { return roundedBoxDistance(x, y, 64, 92, 42, 30, 8); }, 0.95f, 0.75f, 0.2f);
    auto keyhole = [](float x, float y) {
        return std::min(circleDistance(x, y, 64, 86, 8), segmentDistance(x, y, 64, 86, 64, 104, 4));
    };
    p.fill(keyhole, 0.28f, 0.2f, 0.06f);
    return p.image();
}

// The shape stops one pixel short of the border, so its smoothed edge is not cut off by the
// picture's side.
Image button() {
    Painter p(128, 64);
    p.fill([](float x, float y) { return roundedBoxDistance(x, y, 64, 32, 63, 31, 16); }, 1, 1, 1);
    return p.image();
}

Image circle() {
    Painter p(128, 128);
    p.fill([](float x, float y) { return circleDistance(x, y, 64, 64, 63); }, 1, 1, 1);
    return p.image();
}

// The edge of the circle above, a sixteenth of its width wide: the ring round a joystick's base.
Image ring() {
    // The ring runs from radius 55 to 63, and its outer edge is that of the circle.
    Painter p(128, 128);
    p.fill([](float x, float y) { return std::fabs(std::hypot(x - 64, y - 64) - 59.0f) - 4.0f; }, 1, 1, 1);
    return p.image();
}

// Block capitals for the labels painted on the bus's pads: strokes in a cell one unit wide and
// one tall, y down.
struct Stroke {
    float ax, ay, bx, by;
};

// Only the capitals in the switch have strokes. Another character, lower case included, gives an
// empty list and so leaves a blank cell in the word. The lists are built once, since this is
// called for every pixel of a label.
const std::vector<Stroke>& letterStrokes(char c) {
    static const std::vector<Stroke> none;
    static const std::vector<Stroke> a = {{0, 1, 0.5f, 0}, {0.5f, 0, 1, 1}, {0.2f, 0.62f, 0.8f, 0.62f}};
    static const std::vector<Stroke> b = {{0, 0, 0, 1},           {0, 0, 0.7f, 0},        {0.7f, 0, 0.92f, 0.14f},
                                          {0.92f, 0.14f, 0.92f, 0.34f}, {0.92f, 0.34f, 0.7f, 0.5f}, {0, 0.5f, 0.75f, 0.5f},
                                          {0.75f, 0.5f, 1, 0.66f},  {1, 0.66f, 1, 0.84f},   {1, 0.84f, 0.75f, 1},
                                          {0.75f, 1, 0, 1}};
    static const std::vector<Stroke> e = {{0, 0, 0, 1}, {0, 0, 1, 0}, {0, 0.5f, 0.8f, 0.5f}, {0, 1, 1, 1}};
    static const std::vector<Stroke> g = {{1, 0.12f, 0.8f, 0},  {0.8f, 0, 0.2f, 0},     {0.2f, 0, 0, 0.2f},
                                          {0, 0.2f, 0, 0.8f},   {0, 0.8f, 0.2f, 1},     {0.2f, 1, 0.8f, 1},
                                          {0.8f, 1, 1, 0.8f},   {1, 0.8f, 1, 0.55f},    {1, 0.55f, 0.55f, 0.55f}};
    static const std::vector<Stroke> k = {{0, 0, 0, 1}, {1, 0, 0, 0.6f}, {0.32f, 0.42f, 1, 1}};
    static const std::vector<Stroke> r = {{0, 0, 0, 1},          {0, 0, 0.75f, 0},       {0.75f, 0, 1, 0.18f},
                                          {1, 0.18f, 1, 0.34f},  {1, 0.34f, 0.75f, 0.5f}, {0.75f, 0.5f, 0, 0.5f},
                                          {0.5f, 0.5f, 1, 1}};
    static const std::vector<Stroke> s = {{1, 0.12f, 0.8f, 0},    {0.8f, 0, 0.2f, 0},    {0.2f, 0, 0, 0.16f},
                                          {0, 0.16f, 0, 0.34f},   {0, 0.34f, 0.2f, 0.5f}, {0.2f, 0.5f, 0.8f, 0.5f},
                                          {0.8f, 0.5f, 1, 0.66f}, {1, 0.66f, 1, 0.84f},   {1, 0.84f, 0.8f, 1},
                                          {0.8f, 1, 0.2f, 1},     {0.2f, 1, 0, 0.88f}};
    switch (c) {
        case 'A': return a;
        case 'B': return b;
        case 'E': return e;
        case 'G': return g;
        case 'K': return k;
        case 'R': return r;
        case 'S': return s;
        default: return none;
    }
}

// Distance to a word of block capitals centred on (cx, cy), each letter w by h, strokes of
// half-width hw.
float wordDistance(float x, float y, const std::string& word, float cx, float cy, float w, float h, float hw) {
    const float gap = w * 0.35f;
    // The gaps lie between letters only. GAS with letters 26 wide has gaps of 9.1, is 96.2 wide in
    // all and, centred on 64, starts at 15.9. Strokes reach a further hw beyond the cells.
    const float total = word.size() * w + (word.size() - 1) * gap;
    float left = cx - total / 2, top = cy - h / 2, d = 1e9f;
    for (size_t i = 0; i < word.size(); ++i) {
        float x0 = left + i * (w + gap);
        for (const Stroke& st : letterStrokes(word[i]))
            d = std::min(d, segmentDistance(x, y, x0 + st.ax * w, top + st.ay * h, x0 + st.bx * w, top + st.by * h, hw));
    }
    return d;
}

// Distance to a triangle (inside negative), from its three corners in either winding.
float triangleDistance(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    // The sign of the doubled area tells the winding, and multiplying by it makes the inside
    // negative for either one. The largest of the three edge distances is the overlap of three
    // half planes, which leaves the corners sharp. The corners must differ, as each edge is
    // divided by its length.
    float area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    float sign = area < 0 ? -1.0f : 1.0f;
    auto edge = [&](float px, float py, float qx, float qy) {
        float ex = qx - px, ey = qy - py, len = std::hypot(ex, ey);
        return sign * ((x - px) * ey - (y - py) * ex) / len;
    };
    return std::max({edge(ax, ay, bx, by), edge(bx, by, cx, cy), edge(cx, cy, ax, ay)});
}

constexpr float kInk[3] = {0.12f, 0.14f, 0.2f};

// The bus's pedals and arrow buttons: light faces with what they do on them, GAS under an arrow
// up, BRAKE under a bar, the arrows pointing their way.
Image busPad(const std::string& name) {
    if (name == "pad_gas") {
        Painter p(128, 184);
        p.fill([](float x, float y) { return roundedBoxDistance(x, y, 64, 92, 63, 91, 16); }, 1, 1, 1);
        p.fill([](float x, float y) { return triangleDistance(x, y, 64, 28, 30, 78, 98, 78); }, 0.15f, 0.6f, 0.2f);
        p.fill([](float x, float y) { return wordDistance(x, y, "GAS", 64, 128, 26, 36, 4.5f); }, kInk[0], kInk[1], kInk[2]);
        return p.image();
    }
    if (name == "pad_brake") {
        Painter p(128, 128);
        p.fill([](float x, float y) { return roundedBoxDistance(x, y, 64, 64, 63, 63, 16); }, 1, 1, 1);
        p.fill([](float x, float y) { return roundedBoxDistance(x, y, 64, 38, 34, 9, 4); }, 0.75f, 0.15f, 0.15f);
        p.fill([](float x, float y) { return wordDistance(x, y, "BRAKE", 64, 80, 17, 28, 3.2f); }, kInk[0], kInk[1], kInk[2]);
        return p.image();
    }
    // Every name other than the two pedals ends here, and any but pad_left points right. The two
    // arrows mirror each other about x 64: tips at 28 and 100, backs at 84 and 44. The shaft
    // overlaps the head by 6 pixels so that no gap shows between them.
    Painter p(128, 128);
    p.fill([](float x, float y) { return circleDistance(x, y, 64, 64, 63); }, 1, 1, 1);
    bool left = name == "pad_left";
    float tip = left ? 28 : 100, back = left ? 84 : 44;
    p.fill([&](float x, float y) { return triangleDistance(x, y, tip, 64, back, 30, back, 98); }, kInk[0], kInk[1], kInk[2]);
    p.fill([&](float x, float y) { return roundedBoxDistance(x, y, left ? 92 : 36, 64, 14, 10, 3); }, kInk[0], kInk[1],
           kInk[2]);
    return p.image();
}

// Keeps a name below the textures folder before it becomes part of a path: "ui/icon" passes,
// "../icon" and "/icon" do not. A refused name only skips the file and can still match a shared or
// painted picture.
bool safeName(const std::string& name) {
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') return false;
    return std::all_of(name.begin(), name.end(), [](char ch) {
        return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-' || ch == '.' || ch == '/';
    });
}

}  // namespace

// When the name is unknown, `out` is left as it was.
bool generatedImage(const std::string& name, Image& out) {
    if (name == "steering") {
        out = steering();
    } else if (name == "lock") {
        out = lock();
    } else if (name == "button") {
        out = button();
    } else if (name == "circle") {
        out = circle();
    } else if (name == "ring") {
        out = ring();
    } else if (name == "pad_gas" || name == "pad_brake" || name == "pad_left" || name == "pad_right") {
        out = busPad(name);
    } else if (name == "white") {
        out = Image{4, 4, std::vector<uint8_t>(4 * 4 * 4, 255)};
    } else {
        return false;
    }
    return true;
}

Image checkerImage() {
    Image img{64, 64, std::vector<uint8_t>(64 * 64 * 4)};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Squares of 8 pixels: x 0 to 7 in the top row is magenta, x 8 to 15 black. Opaque
            // pixels need no premultiplying.
            bool magenta = ((x / 8) + (y / 8)) % 2 == 0;
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * 64 + x) * 4];
            p[0] = magenta ? 255 : 0;
            p[1] = 0;
            p[2] = magenta ? 255 : 0;
            p[3] = 255;
        }
    return img;
}

bool loadImageFile(const std::string& path, Image& out) {
    int w = 0, h = 0, n = 0;
    // The last argument asks for four channels whatever the file holds, so the copy below can
    // count on 4 bytes a pixel. On failure `out` is not touched.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) return false;
    out.width = w;
    out.height = h;
    out.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    for (size_t i = 0; i < out.rgba.size(); i += 4) {
        unsigned a = out.rgba[i + 3];
        // Adding 127 rounds the division: 200 at alpha 128 gives 25727 / 255 = 100. Alpha 255
        // leaves the colour unchanged and alpha 0 clears it, so hidden colours cannot bleed into
        // the edges when filtered.
        for (int k = 0; k < 3; ++k) out.rgba[i + k] = static_cast<uint8_t>((out.rgba[i + k] * a + 127) / 255);
    }
    return true;
}

// Needs a picture of at least one pixel each way. With an odd side the last row or column drops
// out: 5 pixels become 2, made from the first 4.
Image halvedImage(const Image& in) {
    Image out;
    out.width = std::max(1, in.width / 2);
    out.height = std::max(1, in.height / 2);
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    // The clamp matters once a side is one pixel, where 2 * x + 1 would read past the end; the
    // same pixel then counts twice.
    auto at = [&](int x, int y, int k) {
        x = std::min(x, in.width - 1);
        y = std::min(y, in.height - 1);
        return static_cast<unsigned>(in.rgba[(static_cast<size_t>(y) * in.width + x) * 4 + k]);
    };
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int k = 0; k < 4; ++k) {
                unsigned sum = at(2 * x, 2 * y, k) + at(2 * x + 1, 2 * y, k) + at(2 * x, 2 * y + 1, k) +
                               at(2 * x + 1, 2 * y + 1, k);
                out.rgba[(static_cast<size_t>(y) * out.width + x) * 4 + k] = static_cast<uint8_t>((sum + 2) / 4);
            }
    return out;
}

// The caller owns the new texture, which stays bound to GL_TEXTURE_2D on return.
Texture uploadTexture(const Image& image, bool nearest) {
    Texture t{0, image.width, image.height};
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (nearest) {
        // With a single level the minifying filter has to be one without mipmaps. OpenGL's default
        // expects them and would treat the texture as incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    } else {
        // The smaller pictures are made here rather than by glGenerateMipmap: a software
        // rasteriser draws those with shaders it first has to compile, which made the first
        // picture of the game wait about 80 ms for a 1024 x 1024 atlas.
        Image level = halvedImage(image);
        // The chain must go right down to 1 x 1 to be complete. A 128 x 184 picture goes through
        // 64 x 92, 32 x 46, 16 x 23, 8 x 11, 4 x 5 and 2 x 2, the sizes OpenGL expects for each
        // level.
        for (int n = 1;; ++n) {
            glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         level.rgba.data());
            if (level.width == 1 && level.height == 1) break;
            level = halvedImage(level);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    return t;
}

TextureLibrary::~TextureLibrary() {
    clear();
}

// The copy is marked as not owned, so that clear() does not delete a texture which other regions
// still use. Call this before the name is first asked for, as a name already in the cache keeps
// its texture.
void TextureLibrary::addShared(const std::string& name, const Texture& region) {
    Texture t = region;
    t.owned = false;
    shared_[name] = t;
}

// References handed out by get() end here, and the shared regions are forgotten too, so they have
// to be added again.
void TextureLibrary::clear() {
    for (auto& [name, t] : byName_)
        if (t.owned) glDeleteTextures(1, &t.id);
    byName_.clear();
    shared_.clear();
}

// The reference stays valid while other names are added, since an unordered_map does not move its
// elements when it grows.
const Texture& TextureLibrary::get(std::string_view nameView) {
    auto it = byName_.find(nameView);
    if (it != byName_.end()) return it->second;
    std::string name(nameView);

    // An image file wins over the picture of the same name the game draws itself.
    const std::string& key = name.empty() ? std::string("white") : name;
    Image img;
    if (safeName(key)) {
        std::string path = assetsDir() + "/textures/" + key + ".png";
        std::error_code ec;
        // The overload with an error code returns false on trouble instead of throwing.
        if (std::filesystem::is_regular_file(path, ec)) {
            if (loadImageFile(path, img)) return byName_.emplace(name, uploadTexture(img)).first->second;
            // A file that cannot be read is not the end of the search; the name goes on to the
            // shared and painted pictures.
            logTagged("render", "cannot read " + path);
        }
    }
    if (auto sh = shared_.find(key); sh != shared_.end()) return byName_.emplace(name, sh->second).first->second;
    if (generatedImage(key, img)) return byName_.emplace(name, uploadTexture(img)).first->second;
    logTagged("render", "no texture " + name);
    // The checker is stored like any other result, which is why the message comes once for a name
    // and not on every frame.
    return byName_.emplace(name, uploadTexture(checkerImage(), true)).first->second;
}

}  // namespace swim::engine::render
