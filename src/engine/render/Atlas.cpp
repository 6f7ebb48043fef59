// The UI atlas: the font's glyphs on top, then a strip with the small pictures the game draws
// itself and the rounded corner the panels and buttons are cut from.
#include <cstring>

#include "engine/render/RendererImpl.hpp"

#ifndef SWIM_FONT_FILE
#define SWIM_FONT_FILE "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace swim::engine {

using namespace render;

// Everything is composed in one CPU image, glyphs and then strip, and uploaded once; the shared
// entries are registered after that because they need the atlas id. A failed bake returns before
// the upload.
bool Renderer::Impl::bakeAtlas(std::string& error) {
    Image img{kAtlasWidth, kAtlasHeight, std::vector<uint8_t>(static_cast<size_t>(kAtlasWidth) * kAtlasHeight * 4, 0)};
    bool baked = false;
    // Larger sizes come first; a smaller one is tried when the glyphs do not fit.
    for (float size : {48.0f, 40.0f, 32.0f}) {
        if (font.bake(SWIM_FONT_FILE, size, img.rgba.data(), kAtlasWidth, kAtlasHeight, kFontRegionHeight, error)) {
            baked = true;
            break;
        }
        // These two failures do not depend on the size, so a retry would change nothing. The test
        // matches the wording of messages set in Font::bake, so keep the two in step.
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
        // A part 32 wide at x = 4 runs from 4.5 to 35.5, the centres of its outermost texels.
        t.u0 = (x + 0.5f) / kAtlasWidth;
        t.v0 = (y + 0.5f) / kAtlasHeight;
        t.u1 = (x + w - 0.5f) / kAtlasWidth;
        t.v1 = (y + h - 0.5f) / kAtlasHeight;
        return t;
    };
    std::vector<std::pair<std::string, Texture>> shared;
    int x = 4;
    for (const char* name : {"lock", "circle", "button", "white"}) {
        Image part;
        generatedImage(name, part);
        // A part 8 texels wide or less is replaced by a solid white 32 x 32 block.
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
    // Relies on "white" being the last name in the list above.
    Texture wt = shared.back().second;
    float cu = (wt.u0 + wt.u1) * 0.5f, cv = (wt.v0 + wt.v1) * 0.5f;
    // Both corners are the same point, the middle of the block, so a quad using it samples one
    // spot whatever its size.
    white = {cu, cv, cu, cv};
    atlas = uploadTexture(img);
    for (auto& [name, t] : shared) {
        t.id = atlas.id;
        textures.addShared(name, t);
    }
    return true;
}

}  // namespace swim::engine
