#pragma once
// The advertising package: banner views and full-screen interstitials that load from requests and
// report what happens to them through events.
#include <functional>
#include <string>

namespace swim::ads {

enum class AdSize { Banner };  // the standard 320 x 50 banner
enum class AdPosition { TopLeft, Top, TopRight, BottomLeft, Bottom, BottomRight };

struct AdRequest {};
class AdRequestBuilder {
public:
    AdRequest build() const { return {}; }
};

struct AdEvents {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opening;
    std::function<void()> closed;
    std::function<void()> leavingApplication;
};

void initialize(const std::string& appId);
bool initialized();

class BannerView {
public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;
    AdEvents events;
    void loadAd(const AdRequest& request);
    bool isLoaded() const;
    void destroy();
    const std::string& adUnitId() const { return unit_; }
    AdPosition position() const { return position_; }

private:
    std::string unit_;
    AdPosition position_;
    int id_ = 0;
};

class InterstitialAd {
public:
    explicit InterstitialAd(std::string adUnitId);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;
    AdEvents events;
    void loadAd(const AdRequest& request);
    bool isLoaded() const;
    // Shows the full-screen placeholder when loaded; it stays until its close button or the back
    // key closes it.
    void show();
    void destroy();
    const std::string& adUnitId() const { return unit_; }

private:
    std::string unit_;
    int id_ = 0;
};

}  // namespace swim::ads
