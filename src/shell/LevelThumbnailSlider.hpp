#pragma once
// A sliding row of level thumbnails driven by a horizontal scrollbar: the scrollbar settles on
// the nearest thumbnail, the thumbnail under it grows and comes to the front, and the next and
// previous buttons glide to the neighbouring thumbnail. It counts in frames, not seconds.
#include <string>
#include <vector>

#include "platform/Describe.hpp"
#include "platform/Ui.hpp"

class LevelThumbnailSlider : public swim::Component {
public:
    swim::Ref<swim::Canvas> YourCanvas;
    int SlidesInView = 3;
    bool ShowButtons = true;
    std::string ButtonSprite;
    swim::Color PreviousSlideColor{1, 1, 1, 255};
    swim::Color ActiveSlideColor{1, 1, 1, 255};
    swim::Color NextSlideColor{1, 1, 1, 255};
    std::string SlidesNamePrefix = "Button 0";
    float n = 0;
    bool Enable_Show_ScrollBar = true;
    swim::Ref<swim::UiScrollbar> HorizontalScrollBar;
    float k = 0;
    bool ButtonClicked = false;
    std::string Background;
    swim::Ref<swim::UiElement> ScrollContent;
    std::vector<swim::ObjectRef> LevelThumbnails;
    float Element_Width = 200, Element_Height = 150, Element_Margin = 20;
    float Element_Scale = 1.3f;
    float Transition_In = 0.2f, Transition_Out = 0.2f;
    bool DesktopPlatform = false;
    float ScrollSteps = 0;

    static void describe(swim::ClassBuilder<LevelThumbnailSlider>& c);
    void start() override;
    void update() override;

    void NextButton();
    void PreviousButton();
    void ContentDrag();

    // Whether scrollbar value v lies in thumbnail i's zone, for a step of s between thumbnails.
    static bool inZone(float v, int i, float s);
};
