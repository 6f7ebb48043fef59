#pragma once
// Stretches an object laid out for an 800 x 480 screen to the actual aspect ratio, or scales a
// background sprite to fill an orthographic camera's view.
#include "platform/Camera.hpp"
#include "platform/Describe.hpp"

class ScreenShapeFit : public swim::Component {
public:
    bool MultiresPosition = true;
    bool MultiresScale = true;
    swim::Ref<swim::Camera> camera;
    int DefaultScreenWidth = 800;
    int DefaultScreenHeight = 480;
    bool isBackground = false;
    bool maintainAspectRation = false;

    static void describe(swim::ClassBuilder<ScreenShapeFit>& c);
    // At load: the sizes its start-up divides by.
    void checkLoaded(swim::LoadCheck& check) const;
    void start() override;
    void ResizeSpriteToScreen();

private:
    swim::Camera* usedCamera = nullptr;
};
