// Drawing checked pixel by pixel on a real OpenGL 3.3 context: SDL's offscreen video driver
// (EGL, no display needed) unless SDL_VIDEODRIVER names another one.
#ifdef SWIM_WINDOW

#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/DrawList.hpp"
#include "engine/core/GuiPass.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/packages/AdsStandIn.hpp"
#include "engine/render/Renderer.hpp"
#include "platform/Camera.hpp"
#include "platform/SceneObject.hpp"
#include "platform/packages/Ads.hpp"
#include "support/OffscreenGl.hpp"

// Kinds that exist only in these tests, to show that a new kind draws by registering, without
// a line in the renderer: a UI stamp, a world marker and an overlay.
namespace swim::render_test {
struct Stamp : UiElement {
    Color color{1, 0, 1, 1};
    static void describe(ClassBuilder<Stamp>& c) {
        c.field("anchor", &Stamp::anchor);
        c.field("offset", &Stamp::offset);
        c.field("size", &Stamp::size);
        c.field("color", &Stamp::color);
    }
};
SWIM_COMPONENT(Stamp);
// A kind of stamp with no drawing of its own: it draws as the stamp it is.
struct PlainStamp : Stamp {
    static void describe(ClassBuilder<PlainStamp>& c) {
        c.field("anchor", &PlainStamp::anchor);
        c.field("offset", &PlainStamp::offset);
        c.field("size", &PlainStamp::size);
        c.field("color", &PlainStamp::color);
    }
};
SWIM_COMPONENT(PlainStamp);
struct Marker : Component {
    float radius = 1;
    static void describe(ClassBuilder<Marker>& c) { c.field("radius", &Marker::radius); }
};
SWIM_COMPONENT(Marker);

bool overlayOn = false;
[[maybe_unused]] const bool kStamp = engine::draw::registerUi<Stamp>(
    [](const Stamp& s, engine::draw::ScreenList& out) { out.rect(s.screenRect(), s.color); });
// A marker shows as a green ball of its radius.
[[maybe_unused]] const bool kMarker =
    engine::draw::registerWorld<Marker>([](Marker& m, const Mat4& world, engine::draw::SceneRecords& out) {
        float d = 2 * m.radius;
        out.shapes.push_back({"sphere", world * Mat4::trs({}, {}, {d, d, d}), {0, 1, 0, 1}, &m});
    });
// Between the banner and the interstitial: a yellow bar along the bottom of the screen.
[[maybe_unused]] const bool kOverlay =
    engine::draw::registerOverlay(150, [](engine::draw::ScreenList& out, float w, float) {
        if (overlayOn) out.rect({0, 0, w, 40}, {1, 1, 0, 1});
    });
}  // namespace swim::render_test

namespace swim::engine {
namespace {

using nlohmann::json;

constexpr int kW = 800, kH = 480;

struct Px {
    int r = 0, g = 0, b = 0, a = 0;
};

bool near(Px p, int r, int g, int b, int tol = 3) {
    return std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol;
}
// Lit faces keep their hue: the darkest (ambient only) is 0.4 of the colour.
bool reddish(Px p) {
    return p.r > 80 && p.g < 40 && p.b < 40;
}
bool greenish(Px p) {
    return p.g > 80 && p.r < 40 && p.b < 40;
}
bool bluish(Px p) {
    return p.b > 80 && p.r < 40 && p.g < 40;
}
bool yellowish(Px p) {
    return p.r > 80 && p.g > 80 && p.b < 40;
}

std::string str(Px p) {
    return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + ")";
}

json camera(json background = {0.2, 0.4, 0.6, 1}, json position = {0, 0, 0}, json rotation = {0, 0, 0}) {
    return {{"name", "Main Camera"},
            {"tag", "MainCamera"},
            {"position", position},
            {"rotation", rotation},
            {"components", {{{"type", "Camera"}, {"fieldOfView", 60}, {"background", background}}}}};
}

json shape(const std::string& name, json position, json scale, json color, const std::string& kind = "box") {
    return {{"name", name},
            {"position", position},
            {"scale", scale},
            {"components", {{{"type", "MeshShape"}, {"shape", kind}, {"color", color}}}}};
}

json canvas(json children) {
    return {{"name", "UI"}, {"components", {{{"type", "Canvas"}}}}, {"children", children}};
}

json element(const std::string& name, json component) {
    return {{"name", name}, {"components", {component}}};
}

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        gl_ = std::make_unique<test_support::OffscreenGl>();
        ASSERT_NO_FATAL_FAILURE(gl_->open("renderer test", kW, kH));
        renderer_ = gl_->renderer.get();

        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::path(::testing::TempDir()) /
                  (std::string("swim_render_") + info->name() + "_" + std::to_string(getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        resetAllStatics();
        ads_standin::reset();
        // The runtime's ads service ticks every frame: loads answer only when a test ticks the
        // stand-in past this delay itself.
        ads_standin::configure(ads_standin::Mode::Fill, 0.5);
    }

    void TearDown() override {
        rt_.reset();
        renderer_ = nullptr;
        gl_.reset();
        ads_standin::reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    // A renderer of the other quality in place of the fixture's full one.
    void useQuality(DrawQuality quality) {
        rt_.reset();
        gl_->renderer.reset();
        std::string error;
        gl_->renderer = Renderer::create(error, quality);
        renderer_ = gl_->renderer.get();
        ASSERT_NE(renderer_, nullptr) << error;
        ASSERT_EQ(renderer_->quality(), quality);
        renderer_->resize(kW, kH);
    }

    // Builds a runtime whose only scene is `objects`, drawing through the renderer.
    void load(json objects, json look = nullptr) {
        std::string file = (folder_ / "scene.json").string();
        json doc{{"objects", objects}};
        if (!look.is_null()) doc["look"] = look;
        std::ofstream(file) << doc.dump(1);
        Manifest manifest;
        manifest.path = (folder_ / "build.json").string();
        manifest.scenes[0] = file;
        Runtime::Config config;
        config.screenWidth = kW;
        config.screenHeight = kH;
        rt_ =
            std::make_unique<Runtime>(std::move(manifest), config, [this](const std::string& l) { log_.push_back(l); });
        rt_->setDrawer(renderer_);
        ASSERT_TRUE(rt_->loadSceneNow(0)) << logText();
    }

    void frame() {
        rt_->frame(1.0 / 60.0);
        grab();
    }

    void grab() {
        int w = 0, h = 0;
        pixels_ = renderer_->readPixels(w, h);
        ASSERT_EQ(w, kW);
        ASSERT_EQ(h, kH);
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // Pixel with the origin at the top-left (rows as readPixels gives them).
    Px top(int x, int y) const {
        const uint8_t* p = &pixels_[(static_cast<size_t>(y) * kW + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // Pixel with the origin at the bottom-left, as UI rectangles and cameras count.
    Px bottom(int x, int y) const { return top(x, kH - 1 - y); }

    struct Box {
        int x0 = kW, y0 = kH, x1 = -1, y1 = -1, count = 0;  // top-left origin, inclusive
        int width() const { return x1 - x0 + 1; }
        int height() const { return y1 - y0 + 1; }
        float cx() const { return (x0 + x1) * 0.5f; }
        float cy() const { return (y0 + y1) * 0.5f; }
    };
    Box find(const std::function<bool(Px)>& match, int x0 = 0, int y0 = 0, int x1 = kW, int y1 = kH) const {
        Box b;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (match(top(x, y))) {
                    b.x0 = std::min(b.x0, x);
                    b.y0 = std::min(b.y0, y);
                    b.x1 = std::max(b.x1, x);
                    b.y1 = std::max(b.y1, y);
                    ++b.count;
                }
        return b;
    }

    int countLog(const std::string& part) const {
        return static_cast<int>(std::count_if(log_.begin(), log_.end(),
                                              [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }
    std::string logText() const {
        std::string s;
        for (auto& l : log_) s += l + "\n";
        return s;
    }

    std::unique_ptr<test_support::OffscreenGl> gl_;  // a fresh window and context for each test
    Renderer* renderer_ = nullptr;
    std::unique_ptr<Runtime> rt_;
    std::filesystem::path folder_;
    std::vector<std::string> log_;
    std::vector<uint8_t> pixels_;
};

const int kBg[3] = {51, 102, 153};  // the default test camera's background
bool isBackground(Px p) {
    return near(p, kBg[0], kBg[1], kBg[2], 2);
}

TEST_F(RendererTest, ClearsToTheCameraBackgroundAndDrawsARedBoxInTheMiddle) {
    load({camera(), shape("Box", {0, 0, 5}, {2, 2, 2}, {1, 0, 0, 1})});
    frame();
    for (auto [x, y] : {std::pair{0, 0}, {kW - 1, 0}, {0, kH - 1}, {kW - 1, kH - 1}})
        EXPECT_TRUE(isBackground(top(x, y))) << x << "," << y << " " << str(top(x, y));
    Px centre = top(kW / 2, kH / 2);
    EXPECT_TRUE(reddish(centre)) << str(centre);
    EXPECT_GT(centre.r, 120) << "the face towards the camera is lit";

    // The front face sits 4 units away, 2 wide: 1 / (4 tan 30°) of the half height, 104 px.
    Box red = find(reddish);
    EXPECT_NEAR(red.width(), 208, 6);
    EXPECT_NEAR(red.height(), 208, 6);
    EXPECT_NEAR(red.cx(), kW / 2.0f, 2);
    EXPECT_NEAR(red.cy(), kH / 2.0f, 2);
}

TEST_F(RendererTest, NearerBoxHidesTheFartherOneWhicheverIsListedFirst) {
    for (bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst ? "near box listed first" : "far box listed first");
        json nearBox = shape("Near", {0, 0, 5}, {2, 2, 2}, {1, 0, 0, 1});
        json farBox = shape("Far", {0, 0, 10}, {6, 6, 6}, {0, 0, 1, 1});
        load(nearFirst ? json{camera(), nearBox, farBox} : json{camera(), farBox, nearBox});
        frame();
        EXPECT_TRUE(reddish(top(kW / 2, kH / 2))) << str(top(kW / 2, kH / 2));
        // Beyond the near box's 104 px but inside the far box's 178 px.
        EXPECT_TRUE(bluish(top(kW / 2 + 150, kH / 2))) << str(top(kW / 2 + 150, kH / 2));
        EXPECT_TRUE(bluish(top(kW / 2, kH / 2 - 150))) << str(top(kW / 2, kH / 2 - 150));
        rt_.reset();
    }
}

TEST_F(RendererTest, WorldRightIsScreenRightAndWorldUpIsScreenUp) {
    load({camera(), shape("Right", {3, 0, 10}, {1, 1, 1}, {0, 1, 0, 1}),
          shape("Up", {0, 3, 10}, {1, 1, 1}, {1, 1, 0, 1})});
    frame();
    Box green = find(greenish), yellow = find(yellowish);
    ASSERT_GT(green.count, 100);
    ASSERT_GT(yellow.count, 100);
    EXPECT_GT(green.cx(), kW / 2.0f + 60);
    EXPECT_NEAR(green.cy(), kH / 2.0f, 4);
    EXPECT_LT(yellow.cy(), kH / 2.0f - 60) << "rows count from the top";
    EXPECT_NEAR(yellow.cx(), kW / 2.0f, 4);
    // Where the camera says the right edge of the front face is (the left face shows as well).
    Vec3 expected = rt_->scene()->find("Main Camera")->get<Camera>()->screenPointOf({3.5f, 0, 9.5f});
    EXPECT_NEAR(green.x1, expected.x, 2);
}

TEST_F(RendererTest, TurnedCameraSeesAlongItsOwnForward) {
    // Turned 90° about y the camera looks along +x; +z is now on its left.
    load({camera({0.2, 0.4, 0.6, 1}, {0, 0, 0}, {0, 90, 0}), shape("Ahead", {6, 0, 0}, {1, 1, 1}, {1, 0, 0, 1}),
          shape("Left", {6, 0, 3}, {1, 1, 1}, {0, 1, 0, 1})});
    frame();
    EXPECT_TRUE(reddish(top(kW / 2, kH / 2))) << str(top(kW / 2, kH / 2));
    Box green = find(greenish);
    ASSERT_GT(green.count, 100);
    EXPECT_LT(green.cx(), kW / 2.0f - 60);
}

TEST_F(RendererTest, FacesAreShadedByTheLightAndMirroredShapesStayOutsideOut) {
    // From above and in front: the top face and the front face of a white box.
    load({camera({0.2, 0.4, 0.6, 1}, {0, 3, 0}, {30, 0, 0}), shape("Box", {0, 0, 5}, {2, 2, 2}, {1, 1, 1, 1}),
          shape("Mirrored", {4, 0, 5}, {-2, 2, 2}, {1, 1, 1, 1})});
    frame();
    Camera* cam = rt_->scene()->find("Main Camera")->get<Camera>();
    auto at = [&](Vec3 world) {
        Vec3 s = cam->screenPointOf(world);
        return bottom(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    Px topFace = at({0, 1, 5}), frontFace = at({0, -0.3f, 4});
    EXPECT_GT(topFace.r, frontFace.r + 30) << "top " << str(topFace) << " front " << str(frontFace);
    EXPECT_GT(frontFace.r, 90) << "ambient light at least";
    // A negative scale turns the triangles inside out; the renderer must still show the outside.
    Px mirroredTop = at({4, 1, 5}), mirroredFront = at({4, -0.3f, 4});
    EXPECT_NEAR(mirroredTop.r, topFace.r, 12) << str(mirroredTop);
    EXPECT_NEAR(mirroredFront.r, frontFace.r, 12) << str(mirroredFront);
}

TEST_F(RendererTest, ACarsWindowsShowWhoSitsBehindThem) {
    // A car seen from its side at the height of its windows, with a green box in its cabin: the
    // glass is drawn over what is behind it, in both qualities, and is there when the cabin is empty.
    for (DrawQuality quality : {DrawQuality::Full, DrawQuality::Light}) {
        SCOPED_TRACE(quality == DrawQuality::Light ? "light look" : "full look");
        useQuality(quality);
        auto look = [&](bool someone) {
            json car = {{"name", "Body"},
                        {"position", {0, 0, 6}},
                        {"scale", {1.9, 0.6, 4.2}},
                        {"components",
                         {{{"type", "MeshShape"}, {"hidden", true}, {"shape", "box"}, {"color", {0.8, 0.1, 0.1, 1}}},
                          {{"type", "Figure"}, {"model", "car"}}}}};
            json objects = {camera({0.2, 0.4, 0.6, 1}, {6, 0.6, 5.65}, {0, -90, 0}), car};
            if (someone) objects.push_back(shape("Someone", {0, 0.6, 5.65}, {0.6, 0.5, 0.8}, {0.1, 1, 0.1, 1}));
            load(objects);
            frame();
            Camera* cam = rt_->scene()->find("Main Camera")->get<Camera>();
            Vec3 p = cam->screenPointOf({0.3f, 0.6f, 5.65f});
            return bottom(static_cast<int>(p.x), static_cast<int>(p.y));
        };
        Px empty = look(false), full = look(true);
        // In the cabin's shade, so dark: told by its hue.
        EXPECT_GT(empty.b, empty.g + 10) << "the glass itself, bluish: " << str(empty);
        EXPECT_GT(full.g, 2 * full.r) << "green through the glass: " << str(full);
        EXPECT_GT(full.g * 10, full.b * 14) << str(full);
        EXPECT_LT(full.b + 20, empty.b) << "what is behind the glass shows: " << str(empty) << " " << str(full);
    }
}

TEST_F(RendererTest, ShapesHaveTheirUnitSizes) {
    load({camera(), shape("Box", {-6, 0, 12}, {2, 2, 2}, {1, 0, 0, 1}, "box"),
          shape("Sphere", {-2, 0, 12}, {2, 2, 2}, {0, 1, 0, 1}, "sphere"),
          shape("Capsule", {2, 0, 12}, {2, 2, 2}, {0, 0, 1, 1}, "capsule"),
          shape("Cylinder", {6, 0, 12}, {2, 2, 2}, {1, 1, 0, 1}, "cylinder")});
    frame();
    // About 240 / (11 tan 30°) = 38 px per unit at the near side.
    Box box = find(reddish), sphere = find(greenish), capsule = find(bluish), cylinder = find(yellowish);
    EXPECT_NEAR(sphere.width(), 70, 8);
    EXPECT_NEAR(sphere.height(), sphere.width(), 3);
    EXPECT_NEAR(box.height(), 75, 8);
    EXPECT_NEAR(capsule.width(), sphere.width(), 4);
    EXPECT_NEAR(capsule.height(), 2 * capsule.width(), 10);
    EXPECT_NEAR(cylinder.height(), 2 * cylinder.width(), 12);
    // Round ends against flat ones: the corners of the sphere's and capsule's bounds are empty,
    // the cylinder's are filled.
    EXPECT_TRUE(isBackground(top(sphere.x0 + 3, sphere.y0 + 3)));
    EXPECT_TRUE(isBackground(top(capsule.x0 + 3, capsule.y0 + 3)));
    EXPECT_TRUE(isBackground(top(capsule.x1 - 3, capsule.y1 - 3)));
    // (The rim seen from below bows a few pixels at the sides.)
    EXPECT_TRUE(yellowish(top(cylinder.x0 + 4, cylinder.y0 + 12))) << str(top(cylinder.x0 + 4, cylinder.y0 + 12));
    EXPECT_TRUE(yellowish(top(cylinder.x1 - 4, cylinder.y1 - 12)));
}

TEST_F(RendererTest, PlaneIsTenByTenFacingUp) {
    // Looking straight down from 10 units: 10 units of floor span 2 * 5 / (10 tan 30°) of the half
    // height, 416 px.
    load({camera({0.2, 0.4, 0.6, 1}, {0, 10, 0}, {90, 0, 0}),
          shape("Floor", {0, 0, 0}, {1, 1, 1}, {0, 1, 0, 1}, "plane")});
    frame();
    Box floor = find(greenish);
    EXPECT_NEAR(floor.width(), 416, 6);
    EXPECT_NEAR(floor.height(), 416, 6);
    // Seen from below it is not there.
    rt_.reset();
    load({camera({0.2, 0.4, 0.6, 1}, {0, -10, 0}, {-90, 0, 0}),
          shape("Floor", {0, 0, 0}, {1, 1, 1}, {0, 1, 0, 1}, "plane")});
    frame();
    EXPECT_EQ(find(greenish).count, 0);
}

TEST_F(RendererTest, CamerasDrawByDepthAndEachStartsWithFreshDepth) {
    // Listed first but deeper: the overlay camera far off to the side, looking at a green box
    // 8 units ahead, drawn after the main camera's red box 4 units ahead.
    json overlay = {
        {"name", "Overlay"},
        {"position", {100, 0, 0}},
        {"components", {{{"type", "Camera"}, {"depth", 1}, {"clearDepthOnly", true}, {"background", {1, 0, 1, 1}}}}}};
    load({overlay, camera(), shape("Near", {0, 0, 5}, {2, 2, 2}, {1, 0, 0, 1}),
          shape("Far", {100, 0, 8}, {1, 1, 1}, {0, 1, 0, 1})});
    frame();
    EXPECT_TRUE(greenish(top(kW / 2, kH / 2))) << str(top(kW / 2, kH / 2));
    EXPECT_TRUE(reddish(top(kW / 2 + 80, kH / 2))) << str(top(kW / 2 + 80, kH / 2));
    EXPECT_TRUE(isBackground(top(5, 5))) << "clear colour of the lowest-depth camera " << str(top(5, 5));
}

TEST_F(RendererTest, AHigherCameraThatClearsItsBackgroundCoversTheOnesUnderIt) {
    // A driver's view over the follow camera: its own sky everywhere it sees no shape, and none
    // of the lower camera's red box.
    json driver = {
        {"name", "Driver"},
        {"position", {100, 0, 0}},
        {"components", {{{"type", "Camera"}, {"depth", 1}, {"background", {1, 0, 1, 1}}}}}};
    load({driver, camera(), shape("Near", {0, 0, 5}, {2, 2, 2}, {1, 0, 0, 1}),
          shape("Far", {100, 0, 8}, {1, 1, 1}, {0, 1, 0, 1})});
    frame();
    EXPECT_TRUE(greenish(top(kW / 2, kH / 2))) << str(top(kW / 2, kH / 2));
    for (auto [x, y] : {std::pair{5, 5}, {kW / 2 + 80, kH / 2}})
        EXPECT_TRUE(near(top(x, y), 255, 0, 255, 2)) << x << "," << y << " " << str(top(x, y));
}

TEST_F(RendererTest, UiImageRectIsPlacedFromTheBottomLeftAndChildrenDrawOverParents) {
    json parent = element("Panel", {{"type", "UiImage"},
                                    {"anchor", {0, 0}},
                                    {"offset", {150, 100}},
                                    {"size", {100, 60}},
                                    {"color", {0, 1, 0, 1}}});
    parent["children"] = {element("Dot", {{"type", "UiImage"}, {"size", {20, 20}}, {"color", {0, 0, 1, 1}}})};
    load({camera(), canvas({parent})});
    frame();
    // The image spans x 100..200, y 70..130 from the bottom-left.
    EXPECT_TRUE(near(bottom(110, 100), 0, 255, 0)) << str(bottom(110, 100));
    EXPECT_TRUE(near(bottom(190, 75), 0, 255, 0));
    EXPECT_TRUE(near(bottom(150, 125), 0, 255, 0));
    EXPECT_TRUE(isBackground(bottom(96, 100)));
    EXPECT_TRUE(isBackground(bottom(204, 100)));
    EXPECT_TRUE(isBackground(bottom(150, 66)));
    EXPECT_TRUE(isBackground(bottom(150, 134)));
    EXPECT_TRUE(isBackground(bottom(150, kH - 100))) << "not measured from the top";
    EXPECT_TRUE(near(bottom(150, 100), 0, 0, 255)) << "the child over its parent " << str(bottom(150, 100));
}

TEST_F(RendererTest, UiTextDrawsInsideItsRectAndFollowsItsAlignment) {
    auto text = [](const std::string& name, float y, int align) {
        return element(name, {{"type", "UiText"},
                              {"text", "Swimrace"},
                              {"fontSize", 40},
                              {"align", align},
                              {"anchor", {0.5, 0}},
                              {"offset", {0, y}},
                              {"size", {600, 60}},
                              {"color", {1, 1, 1, 1}}});
    };
    load({camera(), canvas({text("Left", 360, 0), text("Right", 120, 2)})});
    frame();
    auto ink = [](Px p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    // The rects: x 100..700, y 330..390 and 90..150 from the bottom.
    Box left = find(ink, 0, kH - 390, kW, kH - 330), right = find(ink, 0, kH - 150, kW, kH - 90);
    EXPECT_GT(left.count, 300);
    EXPECT_GT(right.count, 300);
    EXPECT_EQ(find([](Px p) { return !isBackground(p); }).count,
              find([](Px p) { return !isBackground(p); }, 96, kH - 394, 704, kH - 326).count +
                  find([](Px p) { return !isBackground(p); }, 96, kH - 154, 704, kH - 86).count)
        << "nothing drawn outside the two rects";
    EXPECT_NEAR(left.x0, 100, 6);
    EXPECT_NEAR(right.x1, 700, 6);
    EXPECT_NEAR(left.width(), right.width(), 3);
    EXPECT_GT(left.height(), 22) << "40 px type: capitals near 30 px tall";
    EXPECT_LT(left.height(), 48);
}

TEST_F(RendererTest, ButtonsShowTheirLabelAndLockedOnesAreGreyed) {
    auto button = [](const std::string& name, float x, bool interactable, bool enabled) {
        return element(name, {{"type", "UiButton"},
                              {"enabled", enabled},
                              {"label", "Go"},
                              {"interactable", interactable},
                              {"anchor", {0, 0.5}},
                              {"offset", {x, 0}},
                              {"size", {150, 80}},
                              {"color", {0.9, 0.1, 0.1, 1}}});
    };
    load({camera(), canvas({button("Open", 100, true, true), button("Locked", 300, false, true),
                            button("Off", 500, true, false)})});
    frame();
    const int y = kH / 2;
    Px open = bottom(40, y), locked = bottom(240, y), off = bottom(440, y);
    EXPECT_TRUE(near(open, 230, 26, 26, 4)) << str(open);
    EXPECT_FALSE(isBackground(locked));
    EXPECT_FALSE(isBackground(off));
    EXPECT_LT(std::abs(locked.r - locked.g), 60) << "greyed " << str(locked);
    EXPECT_LT(std::abs(off.r - off.g), 60) << "greyed " << str(off);
    // The label is in the middle of the button and in a colour of its own.
    Box label = find([](Px p) { return p.g > 150 && p.r > 150; }, 25, kH / 2 - 40, 175, kH / 2 + 40);
    EXPECT_GT(label.count, 50);
    EXPECT_NEAR(label.cx(), 100, 6);
    // Rounded corners: the very corner of the rect is background.
    EXPECT_TRUE(isBackground(bottom(26, y - 39)));
}

TEST_F(RendererTest, ScrollViewShowsItsContentOnlyInsideItself) {
    json content = {
        {"name", "Content"},
        {"components", {{{"type", "UiPanel"}, {"anchor", {0, 0.5}}, {"size", {1000, 100}}}}},
        {"children",
         {element("Strip", {{"type", "UiImage"}, {"stretchX", true}, {"stretchY", true}, {"color", {1, 0, 0, 1}}})}}};
    json view = {
        {"name", "View"}, {"components", {{{"type", "UiScrollView"}, {"size", {300, 100}}}}}, {"children", {content}}};
    load({camera(), canvas({view})});
    frame();
    Box red = find(reddish);
    EXPECT_NEAR(red.width(), 300, 2);
    EXPECT_NEAR(red.height(), 100, 2);
    EXPECT_NEAR(red.cx(), kW / 2.0f, 2);
}

TEST_F(RendererTest, TextLabelIsReadableFromACameraLookingAlongZ) {
    json label = {
        {"name", "Sign"},
        {"position", {0, 0, 10}},
        {"components",
         {{{"type", "TextLabel"}, {"text", "LANE"}, {"characterSize", 1.5}, {"align", 0}, {"color", {1, 1, 0, 1}}}}}};
    load({camera(), label});
    frame();
    Box text = find(yellowish);
    ASSERT_GT(text.count, 200);
    // Left-aligned at the object: the text runs to the right of the screen centre.
    EXPECT_NEAR(text.x0, kW / 2, 8);
    EXPECT_GT(text.x1, kW / 2 + 100);
    // A line 1.5 units tall, 10 units away: 1.5 / (10 tan 30°) * 240 = 62 px for the line;
    // capitals take about 0.63 of it.
    EXPECT_NEAR(text.height(), 39, 6);
    EXPECT_NEAR(text.cy(), kH / 2.0f, 8);
    // Not mirrored: the "L" has its upright on the left, so the leftmost ink column reaches
    // from top to bottom of the text, while the "E" on the right has three arms, not a full
    // column at its left.
    int column = 0;
    for (int y = text.y0; y <= text.y1; ++y) column += yellowish(top(text.x0 + 2, y));
    EXPECT_GT(column, text.height() * 0.8);
    int rightColumn = 0;
    for (int y = text.y0; y <= text.y1; ++y) rightColumn += yellowish(top(text.x1 - 2, y));
    EXPECT_LT(rightColumn, text.height() * 0.6);
}

TEST_F(RendererTest, GuiTexturesUseTopLeftPixelsAndTurnClockwiseAboutTheirPivot) {
    load({camera()});
    rt_->frame(1.0 / 60.0);
    renderer_->draw(*rt_->scene());
    auto& commands = guiCommands();
    commands.clear();
    commands.push_back({{500, 40, 100, 100}, "white", 0, {}, "test"});
    // A bar 200 x 40 from (100, 100), turned 90° about the middle of its left end: it should
    // hang down from the pivot, not stand up.
    commands.push_back({{100, 100, 200, 40}, "white", 90, {100, 120}, "test"});
    renderer_->finish(*rt_->scene());
    grab();
    commands.clear();
    auto white = [](Px p) { return near(p, 255, 255, 255, 2); };
    EXPECT_TRUE(white(top(550, 90))) << str(top(550, 90));
    EXPECT_TRUE(white(top(505, 45)));
    EXPECT_TRUE(isBackground(top(550, 20)));
    EXPECT_TRUE(isBackground(top(550, 160)));
    Box bar = find(white, 0, 0, 400, kH);
    EXPECT_NEAR(bar.x0, 80, 2);
    EXPECT_NEAR(bar.x1, 119, 2);
    EXPECT_NEAR(bar.y0, 120, 2);
    EXPECT_NEAR(bar.y1, 319, 2);
}

// A canvas marked overGui (the help panel) covers the immediate-mode pass's textures (the steering
// wheel); an ordinary canvas lies under them.
TEST_F(RendererTest, ACanvasOverTheGuiPassCoversItsTexturesAndAnOrdinaryOneDoesNot) {
    auto square = [](const char* name, float x, json colour) {
        return element(name, {{"type", "UiImage"}, {"anchor", {0, 0}}, {"offset", {x, 100}}, {"size", {80, 80}},
                              {"color", colour}});
    };
    json under = canvas({square("Under", 150, {0, 1, 0, 1})});
    json over = canvas({square("Over", 450, {0, 0, 1, 1})});
    over["name"] = "Help";
    over["components"][0]["overGui"] = true;
    load({camera(), under, over});
    rt_->frame(1.0 / 60.0);
    renderer_->draw(*rt_->scene());
    auto& commands = guiCommands();
    commands.clear();
    // White textures over the middle of both squares (top-left pixels: y 380 is 100 from the bottom).
    commands.push_back({{130, 360, 40, 40}, "white", 0, {}, "test"});
    commands.push_back({{430, 360, 40, 40}, "white", 0, {}, "test"});
    renderer_->finish(*rt_->scene());
    grab();
    commands.clear();
    EXPECT_TRUE(near(bottom(150, 100), 255, 255, 255, 2)) << "the texture over the ordinary canvas " << str(bottom(150, 100));
    EXPECT_TRUE(near(bottom(450, 100), 0, 0, 255)) << "the canvas over the texture " << str(bottom(450, 100));
    EXPECT_TRUE(near(bottom(180, 100), 0, 255, 0)) << str(bottom(180, 100));
}

TEST_F(RendererTest, KindsThatRegisterHowTheyDrawAreDrawnInTheirPlaceInTheFrame) {
    json stamp = element("Stamp", {{"type", "Stamp"}, {"anchor", {0, 0}}, {"offset", {100, 100}}, {"size", {80, 60}}});
    json hidden = element("Off", {{"type", "Stamp"}, {"enabled", false}, {"anchor", {1, 1}}, {"offset", {-60, -60}}});
    json marker = {{"name", "Marker"},
                   {"position", {0, 0, 10}},
                   {"components", {{{"type", "Marker"}, {"radius", 1.5}}}}};
    json derived = element("Derived", {{"type", "PlainStamp"},
                                       {"anchor", {1, 0}},
                                       {"offset", {-100, 100}},
                                       {"size", {40, 50}},
                                       {"color", {0, 1, 1, 1}}});
    load({camera(), marker, canvas({stamp, hidden, derived})});
    render_test::overlayOn = true;
    frame();
    // The stamp fills its rectangle (x 60..140, y 70..130 from the bottom); a disabled one shows
    // nothing.
    Box magenta = find([](Px p) { return p.r > 240 && p.b > 240 && p.g < 10; });
    EXPECT_NEAR(magenta.width(), 80, 1);
    EXPECT_NEAR(magenta.height(), 60, 1);
    EXPECT_NEAR(magenta.x0, 60, 1);
    EXPECT_NEAR(magenta.y1, kH - 71, 1);
    Box cyan = find([](Px p) { return p.g > 240 && p.b > 240 && p.r < 10; });
    EXPECT_NEAR(cyan.width(), 40, 1);
    EXPECT_NEAR(cyan.height(), 50, 1);
    EXPECT_NEAR(cyan.cx(), kW - 100, 1);
    // The marker is a ball 3 units across, 10 units ahead: 3 / (10 tan 30°) of the half height.
    Box ball = find(greenish);
    EXPECT_NEAR(ball.height(), 125, 6);
    EXPECT_NEAR(ball.cx(), kW / 2.0f, 2);
    // The overlay lies over the scene and the UI; an interstitial lies over it.
    Box bar = find(yellowish, 0, kH - 40, kW, kH);
    EXPECT_EQ(bar.count, kW * 40);
    ads::FullScreenAd ad("test-interstitial");
    ad.loadAd({});
    ads_standin::tick(rt_->unscaledNow() + 1);
    ad.show();
    frame();
    render_test::overlayOn = false;
    EXPECT_EQ(find(yellowish).count, 0);
    EXPECT_EQ(find(greenish).count, 0);
    ad.destroy();
}

TEST_F(RendererTest, InterstitialPlaceholderCoversTheWholeScreen) {
    load({camera(), shape("Box", {0, 0, 5}, {2, 2, 2}, {1, 0, 0, 1}),
          canvas({element(
              "Bar", {{"type", "UiImage"}, {"size", {800, 40}}, {"anchor", {0.5, 0}}, {"color", {0, 1, 0, 1}}})})});
    ads::FullScreenAd ad("test-interstitial");
    ad.loadAd({});
    ads_standin::tick(rt_->unscaledNow() + 1);
    ASSERT_TRUE(ad.isLoaded());
    frame();
    EXPECT_GT(find(reddish).count, 1000) << "the scene shows before the ad";
    ad.show();
    ASSERT_TRUE(ads_standin::interstitialShowing());
    frame();
    EXPECT_EQ(find(reddish).count, 0);
    EXPECT_EQ(find(greenish).count, 0);
    EXPECT_EQ(find(isBackground).count, 0);
    // Dark everywhere but for its text and close button.
    Px corner = bottom(5, 5);
    EXPECT_LT(corner.r + corner.g + corner.b, 120) << str(corner);
    ScreenRect close = ads_standin::closeButtonRect();
    Px button = bottom(static_cast<int>(close.x + close.w * 0.5f), static_cast<int>(close.y + close.h * 0.12f));
    EXPECT_GT(button.r, 180) << "close button " << str(button);
    Box words = find([](Px p) { return p.r > 180; }, 0, 0, kW, kH);
    EXPECT_GT(words.count, 300);
    ad.destroy();
}

TEST_F(RendererTest, BannerPlaceholderSitsTopLeftAndSaysWhetherItLoaded) {
    load({camera()});
    ads::Banner banner("test-banner", ads::BannerSize::Banner, ads::BannerAnchor::TopLeft);
    banner.loadAd({});
    frame();
    auto grey = [](Px p) { return std::abs(p.r - p.g) < 12 && std::abs(p.g - p.b) < 12 && p.r > 90; };
    Box box = find(grey);
    EXPECT_EQ(box.x0, 0);
    EXPECT_EQ(box.y0, 0);
    EXPECT_NEAR(box.width(), 320, 1);
    EXPECT_NEAR(box.height(), 50, 1);
    auto dark = [](Px p) { return p.r < 60 && p.g < 60 && p.b < 60; };
    int loadingInk = find(dark, 0, 0, 320, 50).count;
    ads_standin::tick(rt_->unscaledNow() + 1);
    ASSERT_TRUE(banner.isLoaded());
    frame();
    int loadedInk = find(dark, 0, 0, 320, 50).count;
    EXPECT_GT(loadedInk, 30) << "\"Ad\"";
    EXPECT_GT(loadingInk, loadedInk * 2) << "\"Ad loading\" is longer";
    banner.destroy();
    frame();
    EXPECT_TRUE(isBackground(top(10, 10)));
}

TEST_F(RendererTest, UnknownTextureShowsACheckerAndIsReportedOnce) {
    load({camera(),
          canvas({element("Pic", {{"type", "UiImage"}, {"image", "no_such_picture"}, {"size", {128, 128}}})})});
    frame();
    frame();
    EXPECT_EQ(countLog("[render] no texture no_such_picture"), 1) << logText();
    Box magenta = find([](Px p) { return p.r > 240 && p.b > 240 && p.g < 10; });
    Box black = find([](Px p) { return p.r < 10 && p.g < 10 && p.b < 10; });
    EXPECT_GT(magenta.count, 4000);
    EXPECT_GT(black.count, 4000);
    EXPECT_NEAR(magenta.width(), 128, 2);
}

TEST_F(RendererTest, ImageFilesUnderAssetsTexturesComeFirst) {
    // Quarters: red top-left, green top-right, blue bottom-left, white bottom-right.
    std::filesystem::create_directories(folder_ / "textures");
    std::vector<uint8_t> img(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = &img[(y * 16 + x) * 4];
            bool right = x >= 8, lower = y >= 8;
            p[0] = (!lower && !right) || (lower && right) ? 255 : 0;
            p[1] = (!lower && right) || (lower && right) ? 255 : 0;
            p[2] = lower ? 255 : 0;
            p[3] = 255;
        }
    ASSERT_TRUE(stbi_write_png((folder_ / "textures" / "quarters.png").c_str(), 16, 16, 4, img.data(), 16 * 4));
    setenv("SWIMRACE_ASSETS", folder_.c_str(), 1);
    load({camera(), canvas({element("Pic", {{"type", "UiImage"}, {"image", "quarters"}, {"size", {200, 200}}})})});
    frame();
    unsetenv("SWIMRACE_ASSETS");
    const int cx = kW / 2, cy = kH / 2;  // bottom-left origin
    EXPECT_TRUE(reddish(bottom(cx - 50, cy + 50))) << str(bottom(cx - 50, cy + 50));
    EXPECT_TRUE(greenish(bottom(cx + 50, cy + 50))) << str(bottom(cx + 50, cy + 50));
    EXPECT_TRUE(bluish(bottom(cx - 50, cy - 50))) << str(bottom(cx - 50, cy - 50));
    EXPECT_TRUE(near(bottom(cx + 50, cy - 50), 255, 255, 255)) << str(bottom(cx + 50, cy - 50));
    EXPECT_EQ(countLog("[render]"), 0) << logText();
}

TEST_F(RendererTest, MenuScreensTakeFewDrawCalls) {
    // A level row as the level selection has it: fifteen buttons with locks, a scrollbar, texts.
    json row = json::array();
    for (int i = 0; i < 15; ++i) {
        json b = element("Level " + std::to_string(i + 1), {{"type", "UiButton"},
                                                            {"label", std::to_string(i + 1)},
                                                            {"interactable", i < 3},
                                                            {"anchor", {0, 0.5}},
                                                            {"offset", {90 + 180 * i, 0}},
                                                            {"size", {150, 150}},
                                                            {"color", {0.2, 0.55, 0.9, 1}}});
        b["children"] = {element("Lock", {{"type", "UiImage"}, {"image", "lock"}, {"size", {60, 60}}})};
        row.push_back(b);
    }
    json content = {{"name", "Content"},
                    {"components", {{{"type", "UiPanel"}, {"anchor", {0, 0.5}}, {"size", {2700, 150}}}}},
                    {"children", row}};
    load({camera(),
          canvas({element("Title", {{"type", "UiText"},
                                    {"text", "Choose a level"},
                                    {"fontSize", 34},
                                    {"anchor", {0.5, 1}},
                                    {"offset", {0, -40}},
                                    {"size", {500, 50}}}),
                  {{"name", "Scroll"},
                   {"components", {{{"type", "UiScrollView"}, {"size", {540, 220}}}}},
                   {"children", {content}}},
                  element("Bar",
                          {{"type", "UiScrollbar"}, {"anchor", {0.5, 0}}, {"offset", {0, 70}}, {"size", {540, 18}}}),
                  element("Back", {{"type", "UiButton"},
                                   {"label", "Back"},
                                   {"anchor", {0, 1}},
                                   {"offset", {70, -40}},
                                   {"size", {110, 50}}})})});
    frame();
    EXPECT_LE(renderer_->lastDrawCalls(), 3);
    EXPECT_GT(find([](Px p) { return p.r > 240 && p.g > 170 && p.b < 90; }).count, 200) << "locks drawn";
}

TEST_F(RendererTest, WritesThePictureAsPng) {
    json label = {{"name", "Title"},
                  {"position", {0, 3.2, 10}},
                  {"components", {{{"type", "TextLabel"}, {"text", "Swimrace °é€"}, {"characterSize", 1.2}}}}};
    json sprite = {
        {"name", "Flag"},
        {"position", {-5, 2.5, 9}},
        {"components",
         {{{"type", "SpriteRenderer"}, {"sprite", "circle"}, {"size", {1.5, 1.5}}, {"color", {1, 0.5, 0, 0.8}}}}}};
    load({camera({0.25, 0.55, 0.85, 1}, {0, 1.5, 0}, {10, 0, 0}), label, sprite,
          shape("Water", {0, -3, 14}, {20, 0.2, 12}, {0.1, 0.45, 0.85, 1}),
          shape("Box", {-4, -1.5, 10}, {1.5, 1.5, 1.5}, {0.95, 0.8, 0.2, 1}),
          shape("Ball", {-1.5, -1.5, 10}, {1.5, 1.5, 1.5}, {0.9, 0.2, 0.2, 1}, "sphere"),
          shape("Swimmer", {1, -1.5, 10}, {1, 1, 1}, {0.95, 0.6, 0.3, 1}, "capsule"),
          shape("Post", {3.5, -1.5, 10}, {1, 1, 1}, {0.6, 0.6, 0.65, 1}, "cylinder"),
          shape("Glass", {5.5, -1.5, 9}, {1.5, 1.5, 1.5}, {0.6, 1, 0.6, 0.4}, "sphere"),
          canvas({element("Panel", {{"type", "UiImage"},
                                    {"anchor", {1, 0}},
                                    {"offset", {-110, 70}},
                                    {"size", {200, 120}},
                                    {"color", {0, 0, 0, 0.5}}}),
                  element("Score", {{"type", "UiText"},
                                    {"text", "Time 01:23\nCash $250"},
                                    {"fontSize", 24},
                                    {"anchor", {1, 0}},
                                    {"offset", {-110, 70}},
                                    {"size", {200, 120}}}),
                  element("Play", {{"type", "UiButton"},
                                   {"label", "Play"},
                                   {"anchor", {0, 0}},
                                   {"offset", {90, 50}},
                                   {"size", {140, 56}}}),
                  element("Locked", {{"type", "UiButton"},
                                     {"label", "Level 2"},
                                     {"interactable", false},
                                     {"anchor", {0, 0}},
                                     {"offset", {250, 50}},
                                     {"size", {140, 56}}}),
                  element("Lock", {{"type", "UiImage"},
                                   {"image", "lock"},
                                   {"anchor", {0, 0}},
                                   {"offset", {250, 110}},
                                   {"size", {40, 40}}}),
                  element("Bar", {{"type", "UiScrollbar"},
                                  {"value", 0.7},
                                  {"anchor", {0.5, 0}},
                                  {"offset", {0, 12}},
                                  {"size", {300, 14}}})})});
    ads::Banner banner("test-banner", ads::BannerSize::Banner, ads::BannerAnchor::TopLeft);
    banner.loadAd({});
    rt_->frame(1.0 / 60.0);
    renderer_->draw(*rt_->scene());
    guiCommands().clear();
    guiCommands().push_back({{640, 20, 128, 128}, "steering", 30, {704, 84}, "test"});
    renderer_->finish(*rt_->scene());
    guiCommands().clear();
    grab();

    const std::string path = "/tmp/swimrace_renderer_test.png";
    std::string error;
    ASSERT_TRUE(renderer_->writePng(path, error)) << error;
    int w = 0, h = 0, n = 0;
    unsigned char* back = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    EXPECT_TRUE(std::equal(pixels_.begin(), pixels_.end(), back)) << "the file holds the frame, top row first";
    stbi_image_free(back);
    EXPECT_EQ(countLog("[render]"), 0) << logText();
    banner.destroy();
}

TEST_F(RendererTest, TheSunCastsASoftShadowOnTheFloorUnlessTheSceneTurnsShadowsOff) {
    // Seen from above: a white floor, a box lifted 2 units over it, the sun from +x at 45°, so
    // that the shadow lies 2 units towards -x of the box, on floor the camera sees.
    struct Case {
        DrawQuality quality;
        bool shadows;
        bool darkUnderTheSun;
    };
    for (Case c : {Case{DrawQuality::Full, true, true}, Case{DrawQuality::Full, false, false},
                   Case{DrawQuality::Light, true, true}, Case{DrawQuality::Light, false, false}}) {
        SCOPED_TRACE(std::string(c.quality == DrawQuality::Light ? "light look, " : "full look, ") +
                     (c.shadows ? "shadows on" : "shadows off"));
        useQuality(c.quality);
        load({camera({0.2, 0.4, 0.6, 1}, {0, 12, 0}, {90, 0, 0}),
              shape("Floor", {0, -0.05, 0}, {30, 0.1, 30}, {0.9, 0.9, 0.9, 1}),
              shape("Box", {0, 2, 0}, {1.5, 0.2, 1.5}, {0.9, 0.9, 0.9, 1})},
             {{"sun", {{"direction", {1, 1, 0}}}}, {"shadows", c.shadows}});
        frame();
        Camera* cam = rt_->scene()->find("Main Camera")->get<Camera>();
        auto at = [&](Vec3 world) {
            Vec3 p = cam->screenPointOf(world);
            return bottom(static_cast<int>(p.x), static_cast<int>(p.y));
        };
        Px shade = at({-2, 0, 0}), lit = at({2.5f, 0, 2.5f}), edge = at({-2, 0, 0.75f});
        if (c.darkUnderTheSun) {
            EXPECT_LT(shade.r, lit.r - 50) << "shade " << str(shade) << " lit " << str(lit);
            // The shadow's edge is soft: between the two.
            EXPECT_GT(edge.r, shade.r + 5) << str(edge);
            EXPECT_LT(edge.r, lit.r - 5) << str(edge);
        } else {
            EXPECT_NEAR(shade.r, lit.r, 4) << "shade " << str(shade) << " lit " << str(lit);
        }
    }
}

TEST_F(RendererTest, TheSceneSkyRunsFromItsHorizonUpToItsTopAndFogHidesFarShapes) {
    // Looking at the horizon: a near and a far red box on a sky from white to deep blue, over a
    // green ground so large that its corners lie deep in the fog while the part under the
    // camera does not.
    for (DrawQuality quality : {DrawQuality::Full, DrawQuality::Light}) {
        SCOPED_TRACE(quality == DrawQuality::Light ? "light look" : "full look");
        useQuality(quality);
        load({camera({0, 0, 0, 1}, {0, 0, 0}, {0, 0, 0}), shape("Near", {-3, 0, 10}, {2, 2, 2}, {1, 0, 0, 1}),
              shape("Far", {3, 0, 500}, {90, 90, 90}, {1, 0, 0, 1}),
              shape("Ground", {0, -1.5, 0}, {400, 1, 400}, {0.2, 0.7, 0.2, 1}, "plane")},
             {{"sky", {{"top", {0.1, 0.2, 0.7}}, {"horizon", {0.9, 0.9, 0.9}}}},
              {"fog", {{"start", 40}, {"end", 200}}}});
        frame();
        Px high = top(kW / 2 - 200, 5), low = top(kW / 2 - 200, kH / 2 - 5);
        EXPECT_LT(high.r, low.r - 40) << "top " << str(high) << " horizon " << str(low);
        EXPECT_GT(high.b, high.r + 40) << str(high);
        Camera* cam = rt_->scene()->find("Main Camera")->get<Camera>();
        Vec3 nearPx = cam->screenPointOf({-3, 0, 9}), farPx = cam->screenPointOf({3, 0, 455});
        Px nearBox = bottom(static_cast<int>(nearPx.x), static_cast<int>(nearPx.y));
        Px farBox = bottom(static_cast<int>(farPx.x), static_cast<int>(farPx.y));
        EXPECT_TRUE(reddish(nearBox)) << str(nearBox);
        EXPECT_TRUE(near(farBox, low.r, low.g, low.b, 12)) << "the far box is lost in the fog: " << str(farBox);
        Px ground = top(kW / 2, kH - 3);  // about 2 m ahead
        EXPECT_GT(ground.g, ground.r + 60) << "the near ground is clear of the fog: " << str(ground);
    }
}

TEST_F(RendererTest, ShapesOutOfViewCostNoDrawCallAndOnesReachingIntoItAreDrawn) {
    // The camera looks along +z. Behind it, and far out to the side, two boxes; a long bar whose
    // middle is out of view but whose end reaches into it. (The sun's shadow map has its own bounds: a shape behind the camera may
    // still cast a shadow into view, so its calls are left out.)
    auto drawCalls = [&](json objects) {
        load(objects);
        frame();
        return renderer_->lastDrawCalls() - renderer_->lastShadowDrawCalls();
    };
    json base = {camera({0.2, 0.4, 0.6, 1}, {0, 0, 0}, {0, 0, 0}),
                 shape("Seen", {0, 0, 10}, {1, 1, 1}, {0.9, 0.9, 0.9, 1})};
    int alone = drawCalls(base);
    json outOfView = base;
    outOfView.push_back(shape("Behind", {0, 0, -10}, {1, 1, 1}, {1, 0, 0, 1}));
    outOfView.push_back(shape("FarSide", {80, 0, 10}, {1, 1, 1}, {1, 0, 0, 1}));
    EXPECT_EQ(drawCalls(outOfView), alone);
    json reaching = base;
    reaching.push_back(shape("Bar", {-30, -2, 10}, {56, 0.5, 0.5}, {1, 0, 0, 1}));
    EXPECT_EQ(drawCalls(reaching), alone + 1);
    Box bar = find(reddish);
    EXPECT_GT(bar.count, 50) << "the bar's end shows at the left";
    EXPECT_LT(bar.x0, 10);
}

}  // namespace
}  // namespace swim::engine

#endif  // SWIM_WINDOW
