/*
 * Lays out a row of thumbnails and eases a scrollbar and the thumbnails' scales a fraction of the
 * way each frame. start() derives ScrollSteps, the scrollbar distance between neighbours, and
 * every later zone test depends on it. Two positions are kept: the scrollbar's value, which
 * decides the enlarged thumbnail, and k, the target that the buttons move. ButtonClicked links
 * them: while it is set the scrollbar follows k, and a drag clears it and makes k follow the
 * scrollbar.
 */
#include "shell/LevelThumbnailSlider.hpp"

#include <algorithm>

#include "platform/Input.hpp"
#include "platform/Scenes.hpp"
#include "platform/SceneObject.hpp"

using namespace swim;

// n and ScrollSteps are registered like the settings, but start() overwrites both from the number
// of thumbnails.
void LevelThumbnailSlider::describe(ClassBuilder<LevelThumbnailSlider>& c) {
    c.field("YourCanvas", &LevelThumbnailSlider::YourCanvas);
    c.field("SlidesInView", &LevelThumbnailSlider::SlidesInView);
    c.field("ShowButtons", &LevelThumbnailSlider::ShowButtons);
    c.field("ButtonSprite", &LevelThumbnailSlider::ButtonSprite);
    c.field("PreviousSlideColor", &LevelThumbnailSlider::PreviousSlideColor);
    c.field("ActiveSlideColor", &LevelThumbnailSlider::ActiveSlideColor);
    c.field("NextSlideColor", &LevelThumbnailSlider::NextSlideColor);
    c.field("SlidesNamePrefix", &LevelThumbnailSlider::SlidesNamePrefix);
    c.field("n", &LevelThumbnailSlider::n);
    c.field("Enable_Show_ScrollBar", &LevelThumbnailSlider::Enable_Show_ScrollBar);
    c.field("HorizontalScrollBar", &LevelThumbnailSlider::HorizontalScrollBar);
    c.field("k", &LevelThumbnailSlider::k);
    c.field("ButtonClicked", &LevelThumbnailSlider::ButtonClicked);
    c.field("Background", &LevelThumbnailSlider::Background);
    c.field("ScrollContent", &LevelThumbnailSlider::ScrollContent);
    c.field("LevelThumbnails", &LevelThumbnailSlider::LevelThumbnails);
    c.field("Element_Width", &LevelThumbnailSlider::Element_Width);
    c.field("Element_Height", &LevelThumbnailSlider::Element_Height);
    c.field("Element_Margin", &LevelThumbnailSlider::Element_Margin);
    c.field("Element_Scale", &LevelThumbnailSlider::Element_Scale);
    c.field("Transition_In", &LevelThumbnailSlider::Transition_In);
    c.field("Transition_Out", &LevelThumbnailSlider::Transition_Out);
    c.field("DesktopPlatform", &LevelThumbnailSlider::DesktopPlatform);
    c.field("ScrollSteps", &LevelThumbnailSlider::ScrollSteps);
    c.operation("NextButton", &LevelThumbnailSlider::NextButton);
    c.operation("PreviousButton", &LevelThumbnailSlider::PreviousButton);
    c.operation("ContentDrag", &LevelThumbnailSlider::ContentDrag);
}
SWIM_COMPONENT(LevelThumbnailSlider);

bool LevelThumbnailSlider::inZone(float v, int i, float s) {
    float fi = static_cast<float>(i);
    return s * 0.5f + s * (fi - 1.0f) < v && v <= std::clamp(s * 0.5f + s * fi, 0.0f, 1.0f);
}

void LevelThumbnailSlider::start() {
    scenes::find("Background")->require<UiImage>().image = Background;
    int count = static_cast<int>(LevelThumbnails.size());
    for (int i = 0; i < count; ++i) {
        SceneObject& thumb = *LevelThumbnails[static_cast<size_t>(i)];
        thumb.require<UiElement>().size = {Element_Width, Element_Height};
        // Neighbours stand Element_Width + 2 * Element_Margin apart, and the first is one and a
        // half such distances from 0. With width 200 and margin 20 the thumbnails sit at x = 360,
        // 600, 840 and so on.
        float m = 2.0f * static_cast<float>(i) + 3.0f;
        thumb.transform().setLocalPosition({m * Element_Width * 0.5f + m * Element_Margin, 0, 10});
    }
    // Two thumbnail distances more than the row itself takes: five thumbnails at 240 each give a
    // width of 1680.
    ScrollContent->size = {(Element_Width + 2 * Element_Margin) * static_cast<float>(count + 2), Element_Height};
    n = static_cast<float>(count - 1);
    // The row needs two thumbnails at least: with one there is no step between them.
    if (count < 2) throw MissingReference(nullptr, "LevelThumbnails needs at least two thumbnails");
    ScrollSteps = 1.0f / static_cast<float>(count - 1);
}

void LevelThumbnailSlider::update() {
    UiScrollbar& bar = *HorizontalScrollBar;
    bar.object().setActive(Enable_Show_ScrollBar);
    int count = static_cast<int>(LevelThumbnails.size());
    float S = ScrollSteps;

    // Without a finger down, the scrollbar closes a tenth of its distance to the middle of its
    // zone per frame. This also pulls against the button glide at the end of update(): with k one
    // step ahead the two balance at about 0.526 of a step, just past the zone border at 0.5, after
    // which this pull helps. Changing either 0.1 alone can leave the glide stuck before the
    // border.
    if (!DesktopPlatform && input::touchCount() == 0)
        for (int i = 0; i < count; ++i)
            if (inZone(bar.value, i, S)) bar.setValue(bar.value + (S * static_cast<float>(i) - bar.value) * 0.1f);

    // The target settles on a thumbnail in the same way, so a press after an uneven drag still
    // ends on one: k = 0.3 plus a step of 0.25 gives 0.55, which eases to 0.5.
    for (int i = 0; i < count; ++i)
        if (inZone(k, i, S)) k = k + (S * static_cast<float>(i) - k) * 0.1f;

    // Stays -1 when the value lies in no zone; every thumbnail then shrinks back towards scale 1.
    int active = -1;
    for (int i = 0; i < count && active < 0; ++i)
        if (inZone(bar.value, i, S)) active = i;
    for (int i = 0; i < count; ++i) {
        Transform& t = LevelThumbnails[static_cast<size_t>(i)]->transform();
        Vec3 s = t.localScale();
        if (i == active) {
            // Covers the share Transition_In of the remaining growth per frame: from 1 towards 1.3
            // at 0.2 gives 1.06, then 1.108.
            t.setLocalScale({s.x + (Element_Scale - s.x) * Transition_In, s.y + (Element_Scale - s.y) * Transition_In, 0});
            // Reordering the children does not disturb this loop, which walks LevelThumbnails and
            // not the parent's child list.
            t.makeLastChild();
        } else {
            t.setLocalScale({s.x + (1.0f - s.x) * Transition_Out, s.y + (1.0f - s.y) * Transition_Out, 0});
        }
    }

    if (ButtonClicked) bar.setValue(bar.value + (k - bar.value) * 0.1f);
}

// Moves only the target; update() does the gliding. Quick presses add up, and the clamp makes a
// press at the last thumbnail keep k at 1.
void LevelThumbnailSlider::NextButton() {
    k = std::clamp(k + ScrollSteps, 0.0f, 1.0f);
    ButtonClicked = true;
}

void LevelThumbnailSlider::PreviousButton() {
    k = std::clamp(k - ScrollSteps, 0.0f, 1.0f);
    ButtonClicked = true;
}

// Ends a running glide, which would otherwise pull the scrollbar away from the drag, and lets the
// next button press count from where the drag left it.
void LevelThumbnailSlider::ContentDrag() {
    ButtonClicked = false;
    k = std::clamp(HorizontalScrollBar->value, 0.0f, 1.0f);
}
