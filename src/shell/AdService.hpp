#pragma once
// Keeps the one banner and the one interstitial of the program run and logs every ad event.
#include <memory>

#include "platform/Describe.hpp"
#include "platform/packages/Ads.hpp"

class AdService : public swim::Component {
public:
    static std::unique_ptr<swim::ads::Banner> bannerView;
    static std::unique_ptr<swim::ads::FullScreenAd> interstitial;

    static void describe(swim::ClassBuilder<AdService>& c);

    // Replace the banner and start loading it.
    static void RequestBanner();
    // Replace the interstitial and start loading it.
    static void RequestInterstitial();
    // Show the interstitial if it has loaded.
    static void ShowInterstitial();
};
