// The level thumbnail slider: zones, snapping, the growing thumbnail and the button glide.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/SceneObject.hpp"
#include "platform/Ui.hpp"
#include "shell/LevelThumbnailSlider.hpp"
#include "support/TestGame.hpp"

using swim::test_support::TestGame;

// Half a step on either side of a thumbnail's own value i * s belongs to it, the upper border
// included and the lower one not. With s = 0.25, thumbnail 1 sits at 0.25 and takes values above
// 0.125 up to 0.375, so 0.125 still goes to 0 and 0.1251 to 1.
TEST(SliderZones, EachValueBelongsToTheNearestThumbnail) {
    const float s = 0.25f;  // five thumbnails
    struct Case {
        float v;
        int zone;
    } cases[] = {{0.0f, 0}, {0.125f, 0}, {0.1251f, 1}, {0.3f, 1}, {0.375f, 1}, {0.5f, 2}, {0.874f, 3}, {0.875f, 3},
                 {0.8751f, 4}, {1.0f, 4}};
    for (const auto& c : cases) {
        // found keeps only the last hit, so matches is counted too: it shows overlapping zones as
        // 2 and a gap as 0.
        int found = -1, matches = 0;
        for (int i = 0; i < 5; ++i)
            if (LevelThumbnailSlider::inZone(c.v, i, s)) {
                found = i;
                ++matches;
            }
        EXPECT_EQ(found, c.zone) << "v = " << c.v;
        EXPECT_EQ(matches, 1) << "v = " << c.v;
    }
}

namespace {

// Builds a scene whose slider refers to its scrollbar, content and thumbnails by path, so the
// names given to the children must agree with the paths in the list. The step between thumbnails
// is 1 / (thumbs - 1): 0.25 for five, 0.5 for three.
nlohmann::json sliderScene(int thumbs, bool desktop) {
    nlohmann::json children = nlohmann::json::array(), list = nlohmann::json::array();
    for (int i = 0; i < thumbs; ++i) {
        std::string name = "T" + std::to_string(i);
        children.push_back({{"name", name}, {"components", {{{"type", "UiImage"}, {"anchor", {0, 0.5}}}}}});
        list.push_back("UI/Content/" + name);
    }
    // The JSON library reads a braced list of pairs that start with a string as an object, so the
    // extra brace levels are what make "components" and "children" arrays.
    return {{"objects",
             {{{"name", "Main Camera"}, {"tag", "MainCamera"}, {"components", {{{"type", "Camera"}}}}},
              {{"name", "Background"}, {"components", {{{"type", "UiImage"}}}}},
              {{"name", "UI"},
               {"components", {{{"type", "Canvas"}}}},
               {"children",
                {{{"name", "Content"}, {"components", {{{"type", "UiPanel"}}}}, {"children", children}},
                 {{"name", "Bar"}, {"components", {{{"type", "UiScrollbar"}}}}}}}},
              {{"name", "Slider"},
               {"components",
                {{{"type", "LevelThumbnailSlider"},
                  {"HorizontalScrollBar", "UI/Bar"},
                  {"ScrollContent", "UI/Content"},
                  {"LevelThumbnails", list},
                  {"Background", "title"},
                  {"Element_Width", 100},
                  {"Element_Height", 80},
                  {"Element_Margin", 10},
                  {"Element_Scale", 2.0},
                  {"Transition_In", 0.5},
                  {"Transition_Out", 0.5},
                  {"DesktopPlatform", desktop}}}}}}}};
}

}  // namespace

TEST(LevelThumbnailSlider, LaysOutTheRowOnce) {
    TestGame game({{0, sliderScene(5, false)}});
    ASSERT_TRUE(game.load(0));
    game.frames(1);
    auto& slider = game.find("Slider")->require<LevelThumbnailSlider>();
    EXPECT_FLOAT_EQ(slider.ScrollSteps, 0.25f);
    EXPECT_FLOAT_EQ(slider.n, 4.0f);
    EXPECT_EQ(game.find("Background")->require<swim::UiImage>().image, "title");
    // Thumbnail i at m * (width / 2 + margin), m = 2i + 3.
    EXPECT_FLOAT_EQ(game.find("UI/Content/T0")->transform().localPosition().x, 3 * 60.0f);
    EXPECT_FLOAT_EQ(game.find("UI/Content/T0")->transform().localPosition().z, 10.0f);
    EXPECT_FLOAT_EQ(game.find("UI/Content/T2")->transform().localPosition().x, 7 * 60.0f);
    auto& t2 = game.find("UI/Content/T2")->require<swim::UiImage>();
    EXPECT_FLOAT_EQ(t2.size.x, 100.0f);
    EXPECT_FLOAT_EQ(t2.size.y, 80.0f);
    // Each slot is 120 wide, the 100 of the thumbnail plus a margin of 10 on both sides; the
    // content is seven slots for five thumbnails, 840.
    EXPECT_FLOAT_EQ(game.find("UI/Content")->require<swim::UiPanel>().size.x, 120.0f * 7);
}

TEST(LevelThumbnailSlider, AReleasedScrollbarSnapsAndItsThumbnailGrows) {
    TestGame game({{0, sliderScene(5, false)}});
    ASSERT_TRUE(game.load(0));
    game.frames(1);
    auto& bar = game.find("UI/Bar")->require<swim::UiScrollbar>();
    bar.value = 0.3f;
    game.frames(1);
    // One frame covers a tenth of the distance to the thumbnail's value: 0.3 + 0.1 * (0.25 - 0.3)
    // = 0.295.
    EXPECT_NEAR(bar.value, 0.295f, 1e-6f);
    auto* t1 = game.find("UI/Content/T1");
    EXPECT_NEAR(t1->transform().localScale().x, 1.5f, 1e-5f);  // half way toward 2
    EXPECT_FLOAT_EQ(t1->transform().localScale().z, 0.0f);
    EXPECT_EQ(t1->parent()->children().back(), t1) << "the growing thumbnail is drawn in front";
    // T0 grew in the first frame (value 0 is its zone) and now shrinks half way back toward 1.
    EXPECT_NEAR(game.find("UI/Content/T0")->transform().localScale().x, 1.25f, 1e-5f);
    // The remaining distance shrinks by 0.9 a frame, so it nears 0.25 without landing on it
    // exactly; hence the tolerance.
    game.frames(200);
    EXPECT_NEAR(bar.value, 0.25f, 1e-4f);
}

// The desktop flag turns off only the snapping. The scale still closes half its gap to 2 each
// frame, which leaves about 0.001 after ten frames.
TEST(LevelThumbnailSlider, ADesktopScrollbarNeverSnapsButStillGrowsItsThumbnail) {
    TestGame game({{0, sliderScene(5, true)}});
    ASSERT_TRUE(game.load(0));
    game.frames(1);
    auto& bar = game.find("UI/Bar")->require<swim::UiScrollbar>();
    bar.value = 0.3f;
    game.frames(10);
    EXPECT_FLOAT_EQ(bar.value, 0.3f);
    EXPECT_GT(game.find("UI/Content/T1")->transform().localScale().x, 1.9f);
}

TEST(LevelThumbnailSlider, NextAndPreviousGlideAndStopAtTheEnds) {
    TestGame game({{0, sliderScene(3, true)}});  // steps of 0.5
    ASSERT_TRUE(game.load(0));
    game.frames(1);
    auto& slider = game.find("Slider")->require<LevelThumbnailSlider>();
    auto& bar = game.find("UI/Bar")->require<swim::UiScrollbar>();
    // The target k is already at the first thumbnail, so going back leaves it at 0.
    slider.PreviousButton();
    EXPECT_FLOAT_EQ(slider.k, 0.0f);
    slider.NextButton();
    EXPECT_FLOAT_EQ(slider.k, 0.5f);
    EXPECT_TRUE(slider.ButtonClicked);
    game.frames(1);
    EXPECT_NEAR(bar.value, 0.05f, 1e-6f);  // a tenth of the way each frame
    game.frames(100);
    EXPECT_NEAR(bar.value, 0.5f, 1e-3f);
    // The first press moves the target from 0.5 to 1, and the second has nowhere further to go.
    slider.NextButton();
    slider.NextButton();
    EXPECT_FLOAT_EQ(slider.k, 1.0f);
    // A drag takes over: the glide stops and the target follows the scrollbar.
    bar.value = 0.7f;
    // The value has to be set before this call, which copies it into k.
    slider.ContentDrag();
    EXPECT_FALSE(slider.ButtonClicked);
    EXPECT_FLOAT_EQ(slider.k, 0.7f);
    // With the glide stopped and no snapping on desktop, nothing pulls the bar from 0.7 to a
    // thumbnail's value.
    game.frames(5);
    EXPECT_FLOAT_EQ(bar.value, 0.7f);
}
