// The surfaces the game paints at start: looked up by name, and what their pictures hold where
// a player sees it (a road's lines keep their own white, its asphalt takes the road's colour).
#ifdef SWIM_WINDOW
#include <gtest/gtest.h>

#include "engine/render/Surfaces.hpp"

namespace {

using namespace swim::engine::render;

const uint8_t* at(const Image& img, float u, float v) {
    int x = static_cast<int>(u * img.width), y = static_cast<int>(v * img.height);
    return &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
}

TEST(Surfaces, NamesFindTheirSurfaceAndAnUnknownOneIsPlainAndSaidSo) {
    bool known = false;
    const Surface& road = surfaceNamed("road", &known);
    EXPECT_TRUE(known);
    EXPECT_EQ(road.top.layer, static_cast<int>(SurfaceLayer::Road));
    EXPECT_EQ(road.top.mapping, SurfaceMapping::Strip);
    EXPECT_FALSE(road.castsShadow) << "flat ground lies under shadows";
    EXPECT_TRUE(surfaceNamed("brick").castsShadow);
    const Surface& odd = surfaceNamed("marble", &known);
    EXPECT_FALSE(known);
    EXPECT_EQ(odd.top.mapping, SurfaceMapping::None);
    surfaceNamed("", &known);
    EXPECT_TRUE(known) << "no surface is the plain colour, not a mistake";
    for (std::string_view name : surfaceNames()) {
        const Surface& s = surfaceNamed(name, &known);
        EXPECT_TRUE(known) << name;
        for (const SurfaceFace& f : {s.top, s.side})
            EXPECT_LT(f.layer, static_cast<int>(SurfaceLayer::Count)) << name;
    }
}

TEST(Surfaces, ARoadHasWhiteLinesOfItsOwnOnAsphaltTheRoadColours) {
    Image road = surfaceImage(SurfaceLayer::Road);
    ASSERT_EQ(road.width, kSurfaceSize);
    const uint8_t* centreDash = at(road, 0.5f, 0.25f);
    const uint8_t* centreGap = at(road, 0.5f, 0.75f);
    const uint8_t* edgeLine = at(road, 0.045f, 0.75f);
    const uint8_t* asphalt = at(road, 0.3f, 0.5f);
    EXPECT_EQ(centreDash[3], 0) << "a line keeps its white";
    EXPECT_GT(centreDash[0], 220);
    EXPECT_EQ(edgeLine[3], 0);
    EXPECT_EQ(centreGap[3], 255) << "between the dashes, asphalt";
    EXPECT_EQ(asphalt[3], 255);
    EXPECT_LT(asphalt[0], centreDash[0] - 20);
    // The track's kerbs alternate red and white along it.
    Image track = surfaceImage(SurfaceLayer::Track);
    const uint8_t* a = at(track, 0.02f, 0.05f);
    const uint8_t* b = at(track, 0.02f, 0.18f);
    EXPECT_GT(a[0], a[1] + 100) << "red";
    EXPECT_GT(b[1], 200) << "white";
}

}  // namespace
#endif  // SWIM_WINDOW
