#pragma once
// Pictures by name: image files under assets/textures/NAME.png when there is one, else the
// pictures the game draws itself ("steering", "lock", "button", "white", "circle"); an unknown
// name shows a magenta and black checker and is reported once. Pixels are premultiplied RGBA
// with the top row first.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace swim::engine::render {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // premultiplied, rows from the top
};

// A small painter of anti-aliased shapes given by signed distance (pixels, negative inside).
class Painter {
public:
    Painter(int width, int height);
    // Paints colour (straight alpha) over the picture where the distance is below zero.
    void fill(const std::function<float(float x, float y)>& distance, float r, float g, float b, float a = 1);
    Image image() const;
    int width() const { return w_; }
    int height() const { return h_; }

private:
    int w_, h_;
    std::vector<float> px_;  // premultiplied
};

// Signed distances for the painter.
float circleDistance(float x, float y, float cx, float cy, float radius);
float roundedBoxDistance(float x, float y, float cx, float cy, float halfW, float halfH, float radius);
float segmentDistance(float x, float y, float ax, float ay, float bx, float by, float halfWidth);

// The pictures the game draws itself; false for other names.
bool generatedImage(const std::string& name, Image& out);
Image checkerImage();
// Reads a PNG (or JPEG) file into premultiplied pixels.
bool loadImageFile(const std::string& path, Image& out);

// A texture, or a region of a shared one; v0 is the picture's top row.
struct Texture {
    unsigned id = 0;
    int width = 0, height = 0;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    bool owned = true;  // false for regions of a texture someone else keeps
};

// The next mipmap level: half the size, rounded down (a side of one pixel stays one), each pixel
// the mean of the four it covers.
Image halvedImage(const Image& in);
// Uploads a picture with mipmaps (or sharp pixels when `nearest`).
Texture uploadTexture(const Image& image, bool nearest = false);

class TextureLibrary {
public:
    TextureLibrary() = default;
    ~TextureLibrary();
    TextureLibrary(const TextureLibrary&) = delete;
    TextureLibrary& operator=(const TextureLibrary&) = delete;

    // The texture of that name, made on first use.
    const Texture& get(std::string_view name);
    // A generated picture already placed in a shared texture (the UI atlas), used for that name
    // unless an image file of the name exists.
    void addShared(const std::string& name, const Texture& region);
    void clear();

private:
    // Looked up by views of names, without making a string each time.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, Texture, NameHash, std::equal_to<>> byName_;
    std::unordered_map<std::string, Texture> shared_;
};

}  // namespace swim::engine::render
