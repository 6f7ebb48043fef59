#include "shell/LevelThumbnailSlider.hpp"

#include <algorithm>

#include "platform/Input.hpp"
#include "platform/Scenes.hpp"
#include "platform/SceneObject.hpp"

using namespace swim;

void SliderMenu::describe(ClassBuilder<SliderMenu>& c) {
    c.field("YourCanvas", &SliderMenu::YourCanvas);
    c.field("SlidesInView", &SliderMenu::SlidesInView);
    c.field("ShowButtons", &SliderMenu::ShowButtons);
    c.field("ButtonSprite", &SliderMenu::ButtonSprite);
    c.field("PreviousSlideColor", &SliderMenu::PreviousSlideColor);
    c.field("ActiveSlideColor", &SliderMenu::ActiveSlideColor);
    c.field("NextSlideColor", &SliderMenu::NextSlideColor);
    c.field("SlidesNamePrefix", &SliderMenu::SlidesNamePrefix);
    c.field("n", &SliderMenu::n);
    c.field("Enable_Show_ScrollBar", &SliderMenu::Enable_Show_ScrollBar);
    c.field("HorizontalScrollBar", &SliderMenu::HorizontalScrollBar);
    c.field("k", &SliderMenu::k);
    c.field("ButtonClicked", &SliderMenu::ButtonClicked);
    c.field("Background", &SliderMenu::Background);
    c.field("ScrollContent", &SliderMenu::ScrollContent);
    c.field("LevelThumbnails", &SliderMenu::LevelThumbnails);
    c.field("Element_Width", &SliderMenu::Element_Width);
    c.field("Element_Height", &SliderMenu::Element_Height);
    c.field("Element_Margin", &SliderMenu::Element_Margin);
    c.field("Element_Scale", &SliderMenu::Element_Scale);
    c.field("Transition_In", &SliderMenu::Transition_In);
    c.field("Transition_Out", &SliderMenu::Transition_Out);
    c.field("DesktopPlatform", &SliderMenu::DesktopPlatform);
    c.field("ScrollSteps", &SliderMenu::ScrollSteps);
    c.operation("NextButton", &SliderMenu::NextButton);
    c.operation("PreviousButton", &SliderMenu::PreviousButton);
    c.operation("ContentDrag", &SliderMenu::ContentDrag);
}
SWIM_COMPONENT(SliderMenu);

bool SliderMenu::inZone(float v, int i, float s) {
    float fi = static_cast<float>(i);
    return s * 0.5f + s * (fi - 1.0f) < v && v <= std::clamp(s * 0.5f + s * fi, 0.0f, 1.0f);
}

void SliderMenu::start() {
    scenes::find("Background")->require<UiImage>().image = Background;
    int count = static_cast<int>(LevelThumbnails.size());
    for (int i = 0; i < count; ++i) {
        SceneObject& thumb = *LevelThumbnails[static_cast<size_t>(i)];
        thumb.require<UiElement>().size = {Element_Width, Element_Height};
        float m = 2.0f * static_cast<float>(i) + 3.0f;
        thumb.transform().setLocalPosition({m * Element_Width * 0.5f + m * Element_Margin, 0, 10});
    }
    ScrollContent->size = {(Element_Width + 2 * Element_Margin) * static_cast<float>(count + 2), Element_Height};
    n = static_cast<float>(count - 1);
    // The row needs two thumbnails at least: with one there is no step between them.
    if (count < 2) throw MissingReference(nullptr, "LevelThumbnails needs at least two thumbnails");
    ScrollSteps = 1.0f / static_cast<float>(count - 1);
}

void SliderMenu::update() {
    UiScrollbar& bar = *HorizontalScrollBar;
    bar.object().setActive(Enable_Show_ScrollBar);
    int count = static_cast<int>(LevelThumbnails.size());
    float S = ScrollSteps;

    if (!DesktopPlatform && input::touchCount() == 0)
        for (int i = 0; i < count; ++i)
            if (inZone(bar.value, i, S)) bar.setValue(bar.value + (S * static_cast<float>(i) - bar.value) * 0.1f);

    for (int i = 0; i < count; ++i)
        if (inZone(k, i, S)) k = k + (S * static_cast<float>(i) - k) * 0.1f;

    int active = -1;
    for (int i = 0; i < count && active < 0; ++i)
        if (inZone(bar.value, i, S)) active = i;
    for (int i = 0; i < count; ++i) {
        Transform& t = LevelThumbnails[static_cast<size_t>(i)]->transform();
        Vec3 s = t.localScale();
        if (i == active) {
            t.setLocalScale({s.x + (Element_Scale - s.x) * Transition_In, s.y + (Element_Scale - s.y) * Transition_In, 0});
            t.makeLastChild();
        } else {
            t.setLocalScale({s.x + (1.0f - s.x) * Transition_Out, s.y + (1.0f - s.y) * Transition_Out, 0});
        }
    }

    if (ButtonClicked) bar.setValue(bar.value + (k - bar.value) * 0.1f);
}

void SliderMenu::NextButton() {
    k = std::clamp(k + ScrollSteps, 0.0f, 1.0f);
    ButtonClicked = true;
}

void SliderMenu::PreviousButton() {
    k = std::clamp(k - ScrollSteps, 0.0f, 1.0f);
    ButtonClicked = true;
}

void SliderMenu::ContentDrag() {
    ButtonClicked = false;
    k = std::clamp(HorizontalScrollBar->value, 0.0f, 1.0f);
}
