/*
 * Holds at most one banner and one interstitial in static pointers shared by the whole class, and
 * writes a log line for each event they report. Each request destroys the ad held before, creates
 * a new one from the build's unit id, attaches the handlers and then starts the load. Showing the
 * interstitial is a separate step that depends on an earlier request having finished loading.
 */
#include "shell/AdService.hpp"

#include "platform/Log.hpp"
#include "shell/BuildIdentifiers.hpp"

using namespace swim;

std::unique_ptr<ads::Banner> AdService::bannerView;
std::unique_ptr<ads::FullScreenAd> AdService::interstitial;

void AdService::describe(ClassBuilder<AdService>& c) {
    c.classOperation("RequestBanner", &AdService::RequestBanner);
    c.classOperation("RequestInterstitial", &AdService::RequestInterstitial);
    c.classOperation("ShowInterstitial", &AdService::ShowInterstitial);
    // The first function clears the static and the second reports it as text. Here "loading" means
    // only that a banner exists and isLoaded() is still false.
    c.staticValue(
        "bannerView", [] { bannerView.reset(); },
        [] { return StaticValue(std::string(!bannerView ? "none" : bannerView->isLoaded() ? "loaded" : "loading")); });
    c.staticValue(
        "interstitial", [] { interstitial.reset(); },
        [] { return StaticValue(std::string(!interstitial ? "none" : interstitial->isLoaded() ? "loaded" : "not loaded")); });
}
SWIM_COMPONENT(AdService);

void AdService::RequestBanner() {
    if (bannerView) {
        bannerView->destroy();
        bannerView.reset();
    }
    bannerView = std::make_unique<ads::Banner>(BuildIdentifiers::ids().BANNER_UNIT_ID, ads::BannerSize::Banner,
                                                   ads::BannerAnchor::TopLeft);
    // The handlers are set before loadAd, so an event raised as soon as loading starts already
    // finds them. They capture nothing, so they hold no reference to an ad that is later replaced.
    auto& e = bannerView->events;
    e.loaded = [] { log("HandleAdLoaded event received"); };
    e.failedToLoad = [](const std::string& m) { log("HandleFailedToReceiveAd event received with message: " + m); };
    e.opening = [] { log("HandleAdOpened event received"); };
    e.closed = [] { log("HandleAdClosed event received"); };
    e.leavingApplication = [] { log("HandleAdLeftApplication event received"); };
    bannerView->loadAd(ads::AdRequestMaker().build());
}

void AdService::RequestInterstitial() {
    if (interstitial) {
        interstitial->destroy();
        interstitial.reset();
    }
    interstitial = std::make_unique<ads::FullScreenAd>(BuildIdentifiers::ids().INTERSTITIAL_UNIT_ID);
    auto& e = interstitial->events;
    e.loaded = [] { log("HandleInterstitialLoaded event received"); };
    e.failedToLoad = [](const std::string& m) { log("HandleInterstitialFailedToLoad event received with message: " + m); };
    e.opening = [] { log("HandleInterstitialOpened event received"); };
    e.closed = [] { log("HandleInterstitialClosed event received"); };
    e.leavingApplication = [] { log("HandleInterstitialLeftApplication event received"); };
    interstitial->loadAd(ads::AdRequestMaker().build());
}

// Showing neither requests nor releases an ad: the same object stays in the static until the next
// RequestInterstitial.
void AdService::ShowInterstitial() {
    if (interstitial && interstitial->isLoaded())
        interstitial->show();
    else
        log("Interstitial is not ready yet");
}
