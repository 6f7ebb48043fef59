#pragma once
// A PNG the game wrote (a screenshot), or a frame the renderer just drew, read back for checks of
// what was drawn. Pixels are addressed from the top-left corner, as in the file.
#include <stb_image.h>

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace swim::test_support {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    Picture() = default;
    // RGBA rows from the top, as the renderer reads its frame back.
    Picture(int w, int h, std::vector<unsigned char> pixels) : width(w), height(h), rgba(std::move(pixels)) {}
    bool load(const std::string& path) {
        int n = 0;
        unsigned char* p = stbi_load(path.c_str(), &width, &height, &n, 4);
        if (!p) return false;
        rgba.assign(p, p + size_t(width) * size_t(height) * 4);
        stbi_image_free(p);
        return true;
    }
    std::array<int, 3> at(int x, int y) const {
        size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    // Brightness of a pixel, 0..765.
    int brightness(int x, int y) const {
        auto c = at(x, y);
        return c[0] + c[1] + c[2];
    }
    // Pixels in the box (inclusive) for which `is(r, g, b)` holds.
    template <class Test>
    int count(int x0, int y0, int x1, int y1, Test is) const {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                auto c = at(x, y);
                if (is(c[0], c[1], c[2])) ++n;
            }
        return n;
    }
};

}  // namespace swim::test_support
