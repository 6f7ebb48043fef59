#pragma once
// Our stand-in for the advertising package. Loads answer after a short delay with an ad (fill),
// with a failure message (fail) or never (none). A shown interstitial covers the screen and takes
// the input until its close button or the back key closes it.
#include <optional>
#include <string>

#include "platform/Ui.hpp"
#include "platform/packages/Ads.hpp"

namespace swim::engine::ads_standin {

enum class Mode { Fill, Fail, None };

void configure(Mode mode, double loadDelaySeconds = 0.5);
Mode mode();
// Forgets every ad (a fresh program run in tests).
void reset();
// Delivers due events and handles the close button; runs in the input phase of every frame.
void tick(double unscaledNow);

bool interstitialShowing();
void closeInterstitial();
// Where the close button of a shown interstitial is, in screen pixels (bottom-left origin).
ScreenRect closeButtonRect();

struct BannerState {
    std::string adUnitId;
    ads::BannerAnchor position;
    bool loaded;
};
std::optional<BannerState> banner();
int liveBanners();
int liveInterstitials();

}  // namespace swim::engine::ads_standin
