// The mipmap levels the drawing layer makes itself: each pixel the mean of the four below it.
#ifdef SWIM_WINDOW
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Textures.hpp"

namespace swim::engine::render {
namespace {

// Each value becomes one opaque pixel, row by row from the first, with red, green and blue alike.
// The caller must pass w * h values, since the count is not checked.
Image grey(int w, int h, std::vector<uint8_t> values) {
    Image img{w, h, {}};
    for (uint8_t v : values) img.rgba.insert(img.rgba.end(), {v, v, v, 255});
    return img;
}

TEST(RenderTextures, HalvedPicturesAverageEachSquareOfFour) {
    struct Case {
        const char* name;
        Image in;
        int w, h;
        std::vector<uint8_t> want;
    };
    // In the odd-width case the third column (90, 70) is dropped: (10 + 20 + 30 + 40) / 4 = 25.
    // Rounding shows in 2 / 4 = 0.5, wanted as 1.
    const Case cases[] = {
        {"even sizes", grey(4, 2, {0, 100, 200, 200, 40, 60, 10, 30}), 2, 1, {50, 110}},
        {"rounds to nearest", grey(2, 2, {0, 0, 0, 2}), 1, 1, {1}},
        {"odd width: the next level is half, rounded down", grey(3, 2, {10, 20, 90, 30, 40, 70}), 1, 1, {25}},
        {"a side of one pixel is kept", grey(1, 2, {10, 30}), 1, 1, {20}},
        {"a row", grey(4, 1, {0, 40, 80, 120}), 2, 1, {20, 100}},
        {"one pixel stays", grey(1, 1, {77}), 1, 1, {77}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image out = halvedImage(c.in);
        ASSERT_EQ(out.width, c.w);
        ASSERT_EQ(out.height, c.h);
        // Must hold before the loop indexes the pixels; a failure here ends the whole test, later
        // cases included.
        ASSERT_EQ(out.rgba.size(), c.want.size() * 4);
        for (size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_EQ(out.rgba[i * 4], c.want[i]) << "pixel " << i;
            // Four alphas of 255 must average to 255 again, so an opaque picture stays opaque.
            EXPECT_EQ(out.rgba[i * 4 + 3], 255) << "pixel " << i;
        }
    }
}

}  // namespace
}  // namespace swim::engine::render
#endif
