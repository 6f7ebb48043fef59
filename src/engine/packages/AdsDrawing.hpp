#pragma once
// Where the advertising stand-in's placeholders lie on the screen. They draw themselves as
// overlays over everything else: the banner while one exists, the interstitial while it shows.
#include "platform/Ui.hpp"

namespace swim::engine::ads_standin {

// The banner's rectangle on a screen of that size, in pixels from the bottom-left: the standard
// banner, 320 x 50 pixels of the 800 x 480 screen the UI is laid out for, scaled as the UI
// canvases scale, at the corner or edge it is anchored to. Empty when there is no banner.
ScreenRect bannerRect(float screenWidth, float screenHeight);

}  // namespace swim::engine::ads_standin
