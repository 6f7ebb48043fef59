// The advertising stand-in's placeholders: a grey banner that says whether its ad has loaded,
// and a dark full-screen interstitial with its close button. They are overlays: drawn after the
// scene, the UI and the immediate-mode pass, the interstitial over the banner.
#include "engine/packages/AdsDrawing.hpp"

#include <algorithm>

#include "engine/core/DrawList.hpp"
#include "engine/packages/AdsStandIn.hpp"

namespace swim::engine::ads_standin {

namespace {

constexpr int kBannerOrder = 100, kInterstitialOrder = 200;

void paintBanner(draw::ScreenList& out, float w, float h) {
    auto state = banner();
    if (!state) return;
    ScreenRect r = bannerRect(w, h);
    float s = r.h / 50.0f;
    out.rect(r, {0.42f, 0.42f, 0.45f, 1});
    out.rect({r.x + 2 * s, r.y + 2 * s, r.w - 4 * s, r.h - 4 * s}, {0.6f, 0.6f, 0.62f, 1});
    out.text(state->loaded ? "Ad" : "Ad loading", r, r.h * 0.45f, 1, {0.15f, 0.15f, 0.17f, 1});
}

void paintInterstitial(draw::ScreenList& out, float w, float h) {
    if (!interstitialShowing()) return;
    out.rect({0, 0, w, h}, {0.09f, 0.09f, 0.11f, 1});
    float s = h / 480.0f;
    ScreenRect panel{w * 0.15f, h * 0.25f, w * 0.7f, h * 0.5f};
    out.rounded(panel, 16 * s, {0.18f, 0.18f, 0.22f, 1});
    out.text("Advertisement", panel, 44 * s, 1, {0.92f, 0.92f, 0.95f, 1});
    ScreenRect close = closeButtonRect();
    out.rounded(close, close.w * 0.5f, {0.85f, 0.85f, 0.88f, 1});
    out.text("X", close, close.h * 0.6f, 1, {0.1f, 0.1f, 0.12f, 1});
}

[[maybe_unused]] const bool kBanner = draw::registerOverlay(kBannerOrder, paintBanner);
[[maybe_unused]] const bool kInterstitial = draw::registerOverlay(kInterstitialOrder, paintInterstitial);

}  // namespace

ScreenRect bannerRect(float w, float h) {
    auto state = banner();
    if (!state) return {};
    // The UI's own scale: the 800 x 480 layout always fits the screen.
    float s = std::min(w / 800.0f, h / 480.0f);
    float bw = 320 * s, bh = 50 * s;
    float x = 0, y = h - bh;
    switch (state->position) {
        case ads::BannerAnchor::TopLeft:
            break;
        case ads::BannerAnchor::Top:
            x = (w - bw) * 0.5f;
            break;
        case ads::BannerAnchor::TopRight:
            x = w - bw;
            break;
        case ads::BannerAnchor::BottomLeft:
            y = 0;
            break;
        case ads::BannerAnchor::Bottom:
            x = (w - bw) * 0.5f, y = 0;
            break;
        case ads::BannerAnchor::BottomRight:
            x = w - bw, y = 0;
            break;
    }
    return {x, y, bw, bh};
}

}  // namespace swim::engine::ads_standin
