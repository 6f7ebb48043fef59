// The game's screens at the shapes of phones and tablets (4:3, 16:10, 16:9, 19.5:9, 21:9, and the
// 5:3 of the 800 x 480 layout): a new player goes from the menu to the level selection, into
// level 1, through the briefing into the race and to the pause panel, with the advertising
// banner up all the way. At each screen the buttons and labels the player needs must lie fully
// on the screen and outside the banner (their rectangles as the runtime places them), and the
// picture must show them there (its pixels). The drawing runs in this process on SDL's offscreen
// driver.
#ifdef SWIM_WINDOW

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameSetup.hpp"
#include "app/HeadlessRunner.hpp"
#include "app/InputScript.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/packages/AdsDrawing.hpp"
#include "engine/packages/AdsStandIn.hpp"
#include "engine/render/Renderer.hpp"
#include "level/LevelTables.hpp"
#include "platform/Camera.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Ui.hpp"
#include "platform/packages/Joystick.hpp"
#include "support/OffscreenGl.hpp"
#include "support/TextOnScreen.hpp"

namespace swim {
namespace {

using test_support::boxOnScreen;
using test_support::textOnScreen;

struct Shape {
    const char* name;
    int w, h;
};

// Test names show the shape by its name.
void PrintTo(const Shape& s, std::ostream* os) {
    *os << s.name << " (" << s.w << " x " << s.h << ")";
}

const Shape kShapes[] = {
    {"4_3", 1024, 768},    {"16_10", 1280, 800}, {"16_9", 1280, 720},
    {"19_5_9", 1560, 720}, {"21_9", 1680, 720},  {"5_3", 800, 480},
};

// The player's way through the game, in seconds since start.
constexpr const char* kVisit =
    "at 1.2 tap-object play\n"
    "at 2.8 tap-button LevelSelection.button0\n"
    "at 4.4 tap-object MD/LSB via HUD\n"
    "at 9.2 joystick Move_Turn_Joystick 0 1\n"
    "at 10.3 tap-object controllers/pause via HUD\n";

struct Rgb {
    int r = 0, g = 0, b = 0;
};

class ScreenLayout : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override {
        shape_ = GetParam();
        ASSERT_NO_FATAL_FAILURE(gl_.open("layout", shape_.w, shape_.h));
        renderer_ = gl_.renderer.get();
        std::string error;

        store_ = (std::filesystem::path(::testing::TempDir()) /
                  ("swim_layout_" + std::to_string(::getpid()) + "_" + shape_.name + ".txt"))
                     .string();
        std::filesystem::remove(store_);
        app::RunnerOptions options;
        options.headless = true;
        options.scene = 0;
        options.store = store_;
        options.screenWidth = shape_.w;
        options.screenHeight = shape_.h;
        rt_ = app::startGame(
            options, [this](const std::string& l) { log_ += l + "\n"; }, error);
        ASSERT_NE(rt_, nullptr) << error;
        auto script = app::parseInputScript(kVisit, "visit");
        ASSERT_TRUE(script.ok()) << script.error;
        player_ = std::make_unique<app::InputPlayer>(script.commands, *rt_, "visit");
    }

    void TearDown() override {
        player_.reset();
        rt_.reset();
        engine::ads_standin::reset();
        std::error_code ec;
        std::filesystem::remove(store_, ec);
    }

    // Plays on without drawing until `seconds` since start.
    void playUntil(double seconds) {
        const double dt = 1.0 / 60.0;
        while (rt_->unscaledNow() + dt <= seconds + 1e-9) {
            ASSERT_TRUE(player_->beforeFrame(dt)) << player_->error();
            rt_->frame(dt);
        }
    }
    // Draws the next frame and keeps its picture.
    void drawFrame() {
        rt_->setDrawer(renderer_);
        rt_->frame(1.0 / 60.0);
        rt_->setDrawer(nullptr);
        int w = 0, h = 0;
        pixels_ = renderer_->readPixels(w, h);
        ASSERT_EQ(w, shape_.w);
        ASSERT_EQ(h, shape_.h);
        banner_ = engine::ads_standin::bannerRect(float(w), float(h));
    }

    // A pixel, origin bottom-left as the runtime counts.
    Rgb at(float x, float y) const {
        int px = std::clamp(int(x), 0, shape_.w - 1), py = std::clamp(shape_.h - 1 - int(y), 0, shape_.h - 1);
        const uint8_t* p = &pixels_[(size_t(py) * shape_.w + px) * 4];
        return {p[0], p[1], p[2]};
    }
    int count(const ScreenRect& r, const std::function<bool(Rgb)>& is) const {
        int n = 0;
        for (int y = int(std::ceil(r.y)); y < int(r.y + r.h); ++y)
            for (int x = int(std::ceil(r.x)); x < int(r.x + r.w); ++x) n += is(at(float(x), float(y)));
        return n;
    }

    // A missing object ends the test with its path (the test body catches the exception).
    SceneObject& object(const std::string& path) {
        SceneObject* o = rt_->scene()->find(path);
        if (!o) throw std::runtime_error("no object " + path + " in scene " + std::to_string(rt_->sceneIndex()));
        return *o;
    }
    Camera& hudCamera() { return object("HUD").require<Camera>(); }

    ScreenRect colliderOnScreen(const std::string& path, const Camera& cam) {
        SceneObject& o = object(path);
        auto& box = o.require<BoxCollider>();
        return boxOnScreen(o, box.center, box.size, cam);
    }
    ScreenRect shapeOnScreen(const std::string& path, const Camera& cam) {
        return boxOnScreen(object(path), {}, {1, 1, 1}, cam);
    }
    static bool within(const ScreenRect& inner, const ScreenRect& outer) {
        return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
               inner.x + inner.w <= outer.x + outer.w + 0.5f && inner.y + inner.h <= outer.y + outer.h + 0.5f;
    }
    static ScreenRect labelOnScreen(const SceneObject& o, const Camera& cam) { return test_support::labelOnScreen(o, cam); }
    ScreenRect labelOnScreen(const std::string& path, const Camera& cam) { return labelOnScreen(object(path), cam); }
    // Every shown 3D text under an object (its own included) is on the screen and clear of the banner.
    void expectLabelsClear(const std::string& root, const Camera& cam) {
        std::function<void(const SceneObject&)> visit = [&](const SceneObject& o) {
            if (!o.activeInTree()) return;
            if (auto* label = o.get<TextLabel>(); label && label->enabled() && !label->text.empty())
                expectClear(o.path() + " \"" + label->text + "\"", labelOnScreen(o, cam));
            for (const SceneObject* child : o.children()) visit(*child);
        };
        visit(object(root));
    }

    // Fully on the screen and clear of the banner.
    void expectClear(const std::string& what, const ScreenRect& r) {
        SCOPED_TRACE(what);
        const float slack = 0.5f;
        EXPECT_GT(r.w, 4.0f);
        EXPECT_GT(r.h, 4.0f);
        EXPECT_GE(r.x, -slack) << "cut off at the left";
        EXPECT_GE(r.y, -slack) << "cut off at the bottom";
        EXPECT_LE(r.x + r.w, shape_.w + slack) << "cut off at the right";
        EXPECT_LE(r.y + r.h, shape_.h + slack) << "cut off at the top";
        bool under = r.x < banner_.x + banner_.w && banner_.x < r.x + r.w && r.y < banner_.y + banner_.h &&
                     banner_.y < r.y + r.h;
        EXPECT_FALSE(under) << "under the banner: " << r.x << "," << r.y << " " << r.w << "x" << r.h << " banner "
                            << banner_.x << "," << banner_.y << " " << banner_.w << "x" << banner_.h;
    }
    // A point inside the rectangle, by fractions of its size from the bottom-left.
    static Vec2 inside(const ScreenRect& r, float fx, float fy) { return {r.x + r.w * fx, r.y + r.h * fy}; }
    static bool near(Rgb p, Rgb q, int tol) {
        return std::abs(p.r - q.r) <= tol && std::abs(p.g - q.g) <= tol && std::abs(p.b - q.b) <= tol;
    }
    static std::string str(Rgb p) {
        return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + ")";
    }
    // A UI button shows its own face colour inside (clear of its label, its rounded corners).
    void expectButtonFace(const std::string& path) {
        auto& b = object(path).require<UiButton>();
        ScreenRect r = b.screenRect();
        expectClear(path, r);
        Rgb face{int(std::lround(b.color.r * 255)), int(std::lround(b.color.g * 255)),
                 int(std::lround(b.color.b * 255))};
        Vec2 p = inside(r, 0.5f, 0.1f);
        EXPECT_TRUE(near(at(p.x, p.y), face, 3)) << path << " at " << p.x << "," << p.y << " " << str(at(p.x, p.y));
    }
    // The banner is up and drawn where its rectangle is.
    void expectBanner() {
        ASSERT_GT(banner_.w, 0.0f) << "the banner is up from the menu on";
        Vec2 p = inside(banner_, 0.05f, 0.5f);
        Rgb c = at(p.x, p.y);
        EXPECT_TRUE(near(c, {153, 153, 158}, 3)) << "the banner's face " << str(c);
    }
    // Every pixel of a strip is the same colour: nothing of the world shows through.
    void expectPlain(const std::string& what, const ScreenRect& strip) {
        Rgb first = at(strip.x + 1, strip.y + 1);
        int odd = count(strip, [&](Rgb p) { return !near(p, first, 4); });
        EXPECT_EQ(odd, 0) << what << ": " << odd << " pixels differ from " << str(first);
    }

    Shape shape_{};
    test_support::OffscreenGl gl_;
    engine::Renderer* renderer_ = nullptr;
    std::unique_ptr<engine::Runtime> rt_;
    std::unique_ptr<app::InputPlayer> player_;
    std::string store_, log_;
    std::vector<uint8_t> pixels_;
    ScreenRect banner_;
};

TEST_P(ScreenLayout, MenuSelectionLevelAndPausePanelLieOnScreenAndClearOfTheBanner) {
    // The main menu: its four 3D buttons.
    playUntil(1.0);
    ASSERT_EQ(rt_->sceneIndex(), 0) << log_;
    drawFrame();
    expectBanner();
    Camera* main = Camera::main();
    ASSERT_NE(main, nullptr);
    for (const char* b : {"play", "moreapps", "feedback", "exit"}) {
        ScreenRect r = colliderOnScreen(b, *main);
        expectClear(b, r);
        Rgb face = at(inside(r, 0.1f, 0.5f).x, inside(r, 0.1f, 0.5f).y);
        EXPECT_TRUE(face.r > 120 && face.r > face.b + 60 && face.g > face.b) << b << " shows gold " << str(face);
    }
    // The exit confirmation the back key opens: its panel and both answers.
    expectClear("dialogexit/Panel", shapeOnScreen("dialogexit/Panel", *main));
    for (const char* b : {"dialogexit/yes", "dialogexit/no"}) expectClear(b, colliderOnScreen(b, *main));

    // The level selection: title, back button, the fifteen levels inside their view, the
    // scrollbar and the arrows.
    playUntil(2.6);
    ASSERT_EQ(rt_->sceneIndex(), 2) << log_;
    drawFrame();
    expectBanner();
    expectButtonFace("UI/Back");
    expectButtonFace("UI/Previous");
    expectButtonFace("UI/Next");
    ScreenRect title = object("UI/Title").require<UiText>().screenRect();
    expectClear("UI/Title", title);
    EXPECT_GT(count(title, [](Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; }), 200) << "the title's letters";
    // (The view itself shows nothing: only its empty end slots may pass the screen's edges.)
    ScreenRect view = object("UI/Scroll").require<UiScrollView>().screenRect();
    for (int n = 1; n <= 15; ++n) {
        std::string path = std::string("UI/Scroll/Content/Level ") + (n < 10 ? "0" : "") + std::to_string(n);
        ScreenRect r = object(path).require<UiButton>().screenRect();
        expectClear(path, r);
        EXPECT_GE(r.x, view.x - 0.5f) << path << " cut by its view";
        EXPECT_LE(r.x + r.w, view.x + view.w + 0.5f) << path << " cut by its view";
    }
    expectButtonFace("UI/Scroll/Content/Level 01");  // open: the only one that shows its face
    expectClear("UI/Scrollbar", object("UI/Scrollbar").require<UiScrollbar>().screenRect());

    // Level 1 with its briefing: the START button, the pause button, the clock, the money labels.
    playUntil(4.2);
    ASSERT_EQ(rt_->sceneIndex(), 3) << log_;
    drawFrame();
    expectBanner();
    Camera& hud = hudCamera();
    expectClear("MD/LSB", colliderOnScreen("MD/LSB", hud));
    expectClear("MD/Panel", shapeOnScreen("MD/Panel", hud));
    expectClear("controllers/pause", colliderOnScreen("controllers/pause", hud));
    expectClear("HUD/TimerBacking", shapeOnScreen("HUD/TimerBacking", hud));
    expectLabelsClear("HUD", hud);
    expectLabelsClear("MD", hud);
    // Every swimming level's briefing, typed in full, and every other text of the panel fit the
    // briefing panel (the levels share it).
    ScreenRect panel = shapeOnScreen("MD/Panel", hud);
    auto& typed = object("MD/Text").require<TextLabel>();
    for (int scene = 3; scene <= 11; ++scene) {
        std::string briefing = level_tables::briefing(scene);
        EXPECT_TRUE(within(textOnScreen(object("MD/Text"), briefing, typed.characterSize, typed.align, hud), panel))
            << "the briefing of scene " << scene << " \"" << briefing << "\" inside its panel";
    }
    std::function<void(const SceneObject&)> inPanel = [&](const SceneObject& o) {
        if (!o.activeInTree()) return;
        if (auto* label = o.get<TextLabel>(); label && !label->text.empty() && o.path() != "MD/Text") {
            EXPECT_TRUE(within(labelOnScreen(o, hud), panel))
                << o.path() << " \"" << label->text << "\" inside the panel";
        }
        for (const SceneObject* child : o.children()) inPanel(*child);
    };
    inPanel(object("MD"));
    for (const char* label : {"HUD/Reward", "HUD/Cash"}) {
        auto& text = object(label).require<TextLabel>();
        ASSERT_FALSE(text.text.empty()) << label;
        ScreenRect r = labelOnScreen(label, hud);
        Rgb ink{int(text.color.r * 255), int(text.color.g * 255), int(text.color.b * 255)};
        EXPECT_GT(count(r, [&](Rgb p) { return near(p, ink, 40); }), 10) << label << " \"" << text.text << "\" shows";
    }

    // The race: the lap box and the standings board over the world, and the joystick.
    playUntil(10.0);
    ASSERT_TRUE(object("HUD/Race").activeInTree()) << log_;
    drawFrame();
    expectBanner();
    ScreenRect lapBox = shapeOnScreen("HUD/Race/LapBacking", hud);
    expectClear("HUD/Race/LapBacking", lapBox);
    expectClear("controllers/pause", colliderOnScreen("controllers/pause", hud));
    expectLabelsClear("HUD", hud);
    // The lap's caption and number fit their box, also with two digits.
    for (const char* label : {"HUD/Race/LapCaption", "HUD/Race/Lap"}) {
        auto& text = object(label).require<TextLabel>();
        for (std::string shown : {text.text, std::string("88")}) {
            ScreenRect r = textOnScreen(object(label), shown, text.characterSize, text.align, hud);
            EXPECT_TRUE(within(r, lapBox)) << label << " \"" << shown << "\" inside the lap box";
            if (label == std::string("HUD/Race/LapCaption")) break;
        }
    }
    ScreenRect caption = labelOnScreen("HUD/Race/LapCaption", hud);
    ScreenRect number =
        textOnScreen(object("HUD/Race/Lap"), "88", object("HUD/Race/Lap").require<TextLabel>().characterSize, 2, hud);
    EXPECT_LT(caption.x + caption.w, number.x) << "\"LAP\" and a two-digit number stay apart";
    // Above the lap's letters (and the dark rim round them) and along the board's right edge
    // nothing but the box shows.
    expectPlain("the lap box", {lapBox.x + 3, lapBox.y + lapBox.h * 0.91f, lapBox.w - 6, lapBox.h * 0.05f});
    ScreenRect board = shapeOnScreen("HUD/Race/Board/Backing", hud);
    expectClear("HUD/Race/Board/Backing", board);
    expectPlain("the standings board", {board.x + board.w * 0.9f, board.y + 3, board.w * 0.08f, board.h - 6});
    auto& stick = object("Controls/Joystick").require<joystick::VirtualJoystick>();
    EXPECT_TRUE(stick.object().activeInTree());
    expectClear("Controls/Joystick", stick.screenRect());

    // The pause panel, once its interstitial is closed: its three buttons.
    playUntil(10.6);
    ASSERT_TRUE(object("UI/Paused").activeInTree()) << log_;
    if (engine::ads_standin::interstitialShowing()) engine::ads_standin::closeInterstitial();
    drawFrame();
    expectBanner();
    expectClear("UI/Paused", object("UI/Paused").require<UiImage>().screenRect());
    for (const char* b : {"UI/Paused/Main", "UI/Paused/Restart", "UI/Paused/Resume"}) expectButtonFace(b);
    // The other dialogs share the panel's place: their buttons too.
    for (const char* b : {"UI/Success/Main", "UI/Success/Restart", "UI/Success/Next", "UI/Failed/Main",
                          "UI/Failed/Restart", "UI/TimesUp/Main", "UI/TimesUp/Restart"})
        expectClear(b, object(b).require<UiButton>().screenRect());

    // The HUD lies over the world: with the world taken away, the lap box and the board look
    // exactly the same (nothing of the world shows over them or through them).
    auto region = [&](const ScreenRect& r) {
        std::vector<Rgb> px;
        for (int y = int(r.y) + 3; y < int(r.y + r.h) - 2; ++y)
            for (int x = int(r.x) + 3; x < int(r.x + r.w) - 2; ++x) px.push_back(at(float(x), float(y)));
        return px;
    };
    auto sameRegion = [&](const char* what, const std::vector<Rgb>& a, const std::vector<Rgb>& b) {
        ASSERT_EQ(a.size(), b.size());
        size_t differ = 0;
        for (size_t i = 0; i < a.size(); ++i) differ += !near(a[i], b[i], 0);
        EXPECT_EQ(differ, 0u) << what << ": " << differ << " of " << a.size() << " pixels change with the world";
    };
    std::vector<Rgb> lapWithWorld = region(lapBox), boardWithWorld = region(board);
    for (const char* world : {"Pool", "Ropes", "Lanes", "Effects", "Props"}) object(world).setActive(false);
    drawFrame();
    sameRegion("the lap box", lapWithWorld, region(lapBox));
    sameRegion("the standings board", boardWithWorld, region(board));

    if (HasFailure()) {
        std::string path = std::string("/tmp/swimrace_layout_") + shape_.name + ".png";
        std::string error;
        if (renderer_->writePng(path, error)) ADD_FAILURE() << "the last picture: " << path;
    }
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, ScreenLayout, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace swim

#endif  // SWIM_WINDOW
