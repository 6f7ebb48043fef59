/*
 * Bakes a TrueType file into the top rows of an RGBA atlas, then measures text and splits it into
 * lines from the glyph table that the bake leaves behind. The packer fills a one-channel buffer,
 * which is copied to the atlas before the metrics and glyph boxes are stored. Measuring and
 * wrapping both decode the text one code point at a time and add up the same advances, so their
 * widths agree. Bake first: until then every glyph has zero width.
 */
#include "engine/render/Font.hpp"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace swim::engine::render {

// The channel weights follow perceived brightness, so pure green (0.59) gets a rim and pure red
// (0.3) does not. Diagonal offsets are shortened by 0.7071 to lie as far out as the straight ones:
// size 20 with minimum 1 gives d = 2 and k of about 1.41.
TextRim textRim(float r, float g, float b, float a, float size, float minimum) {
    TextRim rim;
    float light = 0.3f * r + 0.59f * g + 0.11f * b;
    if (light <= 0.55f || a <= 0 || size <= 0) return rim;
    // About a stroke's width: the game's typeface draws its strokes a tenth of an em wide.
    float d = std::max(minimum, size / 10.0f);
    const float k = d * 0.7071f;
    const float around[8][2] = {{d, 0}, {-d, 0}, {0, d}, {0, -d}, {k, k}, {-k, k}, {k, -k}, {-k, -k}};
    rim.count = 8;
    for (int i = 0; i < 8; ++i) rim.offsets[i][0] = around[i][0], rim.offsets[i][1] = around[i][1];
    rim.alpha = 0.9f * std::clamp(a, 0.0f, 1.0f);
    return rim;
}

// Needs i < s.size(), as the first byte is read unchecked. E2 80 94 keeps 2 from the lead byte,
// then takes in six bits a step: 0x80, then 0x2014.
uint32_t nextCodepoint(std::string_view s, size_t& i) {
    constexpr uint32_t kBad = 0xFFFD;
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i++);
    if (b < 0x80) return b;
    int more = 0;
    uint32_t cp = 0;
    if ((b & 0xE0) == 0xC0) {
        more = 1;
        cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        more = 2;
        cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        more = 3;
        cp = b & 0x07;
    } else {
        return kBad;
    }
    for (int k = 0; k < more; ++k) {
        // The offending byte is not consumed, so the next call decodes it as a start of its own.
        // The lead byte is already passed, so a loop over the text still advances.
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return kBad;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

namespace {
// Beyond ASCII and Latin-1: dashes, typographic quotes, the bullet, the ellipsis and the euro.
constexpr int kExtraCodepoints[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC};
constexpr int kExtraCount = static_cast<int>(std::size(kExtraCodepoints));

Glyph toGlyph(const stbtt_packedchar& p, int atlasWidth, int atlasHeight) {
    Glyph g;
    g.x0 = p.xoff;
    g.y0 = p.yoff;
    g.x1 = p.xoff2;
    g.y1 = p.yoff2;
    // Divided by the whole atlas, not the packed region: the region starts at the atlas's top
    // left, so pixel positions are the same in both.
    g.u0 = p.x0 / static_cast<float>(atlasWidth);
    g.v0 = p.y0 / static_cast<float>(atlasHeight);
    g.u1 = p.x1 / static_cast<float>(atlasWidth);
    g.v1 = p.y1 / static_cast<float>(atlasHeight);
    g.advance = p.xadvance;
    g.visible = p.x1 > p.x0 && p.y1 > p.y0;
    return g;
}
}  // namespace

// Every failure returns before the atlas or the font's members are touched, so an earlier bake
// survives a failed one.
bool Font::bake(const std::string& file, float pixelHeight, uint8_t* rgba, int atlasWidth, int atlasHeight,
                int regionHeight, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open the font file " + file;
        return false;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (data.empty() || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        error = "the font file " + file + " is not a TrueType font";
        return false;
    }

    std::vector<unsigned char> coverage(static_cast<size_t>(atlasWidth) * regionHeight, 0);
    std::vector<stbtt_packedchar> ascii(95), latin(96), extra(kExtraCount);
    // Zeroed so that the first two ranges have no code point list; stb_truetype then counts up
    // from their first code point, giving 32 to 126 and 160 to 255.
    stbtt_pack_range ranges[3] = {};
    ranges[0].font_size = pixelHeight;
    ranges[0].first_unicode_codepoint_in_range = 32;
    ranges[0].num_chars = 95;
    ranges[0].chardata_for_range = ascii.data();
    ranges[1].font_size = pixelHeight;
    ranges[1].first_unicode_codepoint_in_range = 160;
    ranges[1].num_chars = 96;
    ranges[1].chardata_for_range = latin.data();
    ranges[2].font_size = pixelHeight;
    ranges[2].array_of_unicode_codepoints = const_cast<int*>(kExtraCodepoints);
    ranges[2].num_chars = kExtraCount;
    ranges[2].chardata_for_range = extra.data();

    stbtt_pack_context pack;
    // Four pixels between glyphs keep them apart in the smaller mipmap levels.
    if (!stbtt_PackBegin(&pack, coverage.data(), atlasWidth, regionHeight, atlasWidth, 4, nullptr)) {
        error = "cannot start packing the font atlas";
        return false;
    }
    int packed = stbtt_PackFontRanges(&pack, data.data(), 0, ranges, 3);
    stbtt_PackEnd(&pack);
    if (!packed) {
        error = "the glyphs of " + file + " do not fit the atlas at " + std::to_string(pixelHeight) + " px";
        return false;
    }

    for (int y = 0; y < regionHeight; ++y)
        for (int x = 0; x < atlasWidth; ++x) {
            uint8_t c = coverage[static_cast<size_t>(y) * atlasWidth + x];
            uint8_t* p = rgba + (static_cast<size_t>(y) * atlasWidth + x) * 4;
            p[0] = p[1] = p[2] = p[3] = c;
        }

    float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    size_ = pixelHeight;
    // The pixel height spans ascent to descent, not the em. With 1000 units to the em, ascent 900
    // and descent -300, 48 px gives a scale of 0.04, an em of 40, an ascent of 36 and a descent of
    // 12.
    em_ = scale / stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
    ascent_ = asc * scale;
    descent_ = -desc * scale;
    lineGap_ = gap * scale;

    for (auto& g : ascii_) g = Glyph{};
    for (int i = 0; i < 95; ++i) ascii_[32 + i] = toGlyph(ascii[i], atlasWidth, atlasHeight);
    ascii_[size_t{'\t'}] = ascii_[size_t{' '}];
    extra_.clear();
    for (int i = 0; i < 96; ++i) extra_.emplace_back(160 + i, toGlyph(latin[i], atlasWidth, atlasHeight));
    for (int i = 0; i < kExtraCount; ++i)
        extra_.emplace_back(kExtraCodepoints[i], toGlyph(extra[i], atlasWidth, atlasHeight));
    // glyph() finds these by binary search, so the order must hold whatever is added to the list.
    std::sort(extra_.begin(), extra_.end(), [](auto& a, auto& b) { return a.first < b.first; });
    return true;
}

// U+FFFD is not among the baked glyphs, so broken UTF-8 also ends up as '?'.
const Glyph& Font::glyph(uint32_t cp) const {
    if (cp < 128) return ascii_[cp];  // control characters are empty
    auto it = std::lower_bound(extra_.begin(), extra_.end(), cp, [](auto& e, uint32_t v) { return e.first < v; });
    if (it != extra_.end() && it->first == cp) return it->second;
    return ascii_[size_t{'?'}];
}

float Font::width(std::string_view text) const {
    float w = 0;
    for (size_t i = 0; i < text.size();) w += glyph(nextCodepoint(text, i)).advance;
    return w;
}

void Font::breakLines(std::string_view text, float maxWidth, std::vector<TextLine>& out) const {
    out.clear();
    size_t lineBegin = 0, lastSpace = std::string_view::npos;
    float w = 0, widthAtSpace = 0;
    for (size_t i = 0; i < text.size();) {
        size_t at = i;
        uint32_t cp = nextCodepoint(text, i);
        if (cp == '\n') {
            out.push_back({lineBegin, at, w});
            lineBegin = i;
            w = 0;
            lastSpace = std::string_view::npos;
            continue;
        }
        float advance = glyph(cp).advance;
        // A space never starts a new line itself, and a word with no space before it on its line
        // runs past maxWidth whole. With advances of 10 and maxWidth 35, "ab cd" breaks at the c
        // (40 > 35) into bytes 0-2 and 3-5, each 20 wide.
        if (maxWidth > 0 && cp != ' ' && w + advance > maxWidth && lastSpace != std::string_view::npos) {
            out.push_back({lineBegin, lastSpace, widthAtSpace});
            lineBegin = lastSpace + 1;
            // Measures what already followed the space; the current character's advance is added
            // below.
            w = width(text.substr(lineBegin, at - lineBegin));
            lastSpace = std::string_view::npos;
        }
        if (cp == ' ') {
            lastSpace = at;
            widthAtSpace = w;
        }
        w += advance;
    }
    // The last line is always added, so empty text gives one empty line, as does a final '\n'
    // after its own.
    out.push_back({lineBegin, text.size(), w});
}

}  // namespace swim::engine::render
