#pragma once
// The game's one typeface, baked once into the shared UI atlas: glyph boxes and metrics at the
// bake size, and line layout (breaks at new lines, and at spaces when a width is given).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace swim::engine::render {

struct Glyph {
    // Box relative to the pen on the baseline, in bake pixels, y down.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Atlas coordinates, v down from the atlas's top row.
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float advance = 0;
    bool visible = false;  // false for spaces
};

struct TextLine {
    size_t begin = 0, end = 0;  // byte range in the text
    float width = 0;            // in bake pixels
};

// Light type gets a dark rim under it, so that it reads over a bright sky, a white floor or a
// light wall as well as over its panel: the same glyphs in a near-black, drawn first at eight
// places around the letters, about a stroke's width away. The HUD's 3D texts and the UI's texts
// share it. Dark type (on light buttons and plates) goes without.
struct TextRim {
    int count = 0;           // offsets to draw the rim at; 0 for dark type
    float offsets[8][2]{};   // (x, y) in the units of the size given, y up
    float r = 0.02f, g = 0.03f, b = 0.06f;
    float alpha = 0;         // straight alpha of the rim (the text's own alpha taken in)
};
// For type of colour (r, g, b, a), `size` its em (or line height) in the units the offsets are
// wanted in, and `minimum` the least width of the rim in those units (a pixel on the screen).
TextRim textRim(float r, float g, float b, float a, float size, float minimum);

// Decodes one UTF-8 code point at text[i] and moves i past it; broken sequences give U+FFFD.
uint32_t nextCodepoint(std::string_view text, size_t& i);

class Font {
public:
    // Reads the font file and packs its glyphs into an RGBA atlas region (premultiplied white,
    // coverage in every channel) into its top `regionHeight` rows.
    bool bake(const std::string& file, float pixelHeight, uint8_t* rgba, int atlasWidth, int atlasHeight,
              int regionHeight, std::string& error);

    // The glyph for a code point; unknown ones draw as '?'.
    const Glyph& glyph(uint32_t cp) const;
    float bakeSize() const { return size_; }
    float emSize() const { return em_; }        // the em square in bake pixels: type sizes are ems
    float ascent() const { return ascent_; }    // above the baseline, bake pixels
    float descent() const { return descent_; }  // below the baseline (positive), bake pixels
    float lineHeight() const { return ascent_ + descent_ + lineGap_; }

    // Splits text into lines at '\n', and at spaces where a line would pass maxWidth bake pixels
    // (maxWidth <= 0: no wrapping). Reuses `out`.
    void breakLines(std::string_view text, float maxWidth, std::vector<TextLine>& out) const;
    float width(std::string_view text) const;

private:
    float size_ = 0, em_ = 0, ascent_ = 0, descent_ = 0, lineGap_ = 0;
    Glyph ascii_[128];
    std::vector<std::pair<uint32_t, Glyph>> extra_;  // sorted by code point
};

}  // namespace swim::engine::render
