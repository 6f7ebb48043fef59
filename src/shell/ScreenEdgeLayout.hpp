#pragma once
// Lays out the buttons and labels of a HUD rig (objects in front of a camera that draws over the
// world) for the screen's shape, as canvases lay out theirs: each item keeps its distance from a
// point of the screen, an edge or the middle, in units of the 800 x 480 layout the rig was
// designed on, scaled by the smaller of the screen's two ratios to that layout. Without it a HUD
// camera keeps the middle 5:3 of a wide screen, so the rig's corners sat far from the screen's.
//
// The items are the first objects down each branch below the rig that lie in front of the
// camera (groups at the camera's own place are looked through). Where an item keeps its distance
// from: `anchor` (0..1 of the screen from its bottom-left corner), or, along an axis where the
// anchor is below 0, the nearest of the rig's layout: items in the left (bottom) third keep to the
// left (bottom) edge, those in the right (top) third to the right (top) edge, the others to the
// middle. The items are placed when the rig starts and again whenever the screen's size changes.
#include <vector>

#include "platform/Camera.hpp"
#include "platform/Describe.hpp"
#include "platform/Handle.hpp"
#include "platform/Math.hpp"

class ScreenEdgeLayout : public swim::Component {
public:
    swim::Ref<swim::Camera> camera;  // the HUD camera the rig is seen through
    swim::Vec2 anchor{-1, -1};       // below 0 along an axis: by the item's third of the layout

    static void describe(swim::ClassBuilder<ScreenEdgeLayout>& c);
    void start() override;
    void update() override;
    // Places every item now for the current screen.
    void place();

    // Where an item designed at `design` (800 x 480 layout units, bottom-left origin) goes on a
    // screen of w x h pixels, keeping its distance from `anchor` (per axis, below 0: by thirds).
    static swim::Vec2 placed(swim::Vec2 design, swim::Vec2 anchor, float w, float h);

private:
    struct Item {
        swim::ObjectRef object;
        swim::Vec2 design;  // where it sat on the 800 x 480 layout
        float depth = 0;    // its distance in front of the camera
    };
    void collect(swim::SceneObject& o, const swim::Camera& cam);
    std::vector<Item> items_;
    int placedW_ = 0, placedH_ = 0;
};
