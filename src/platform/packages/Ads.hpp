#pragma once
// The advertising package: banner views and full-screen interstitials that load from requests and
// report what happens to them through events.
#include <functional>
#include <string>

namespace swim::ads {

enum class BannerSize { Banner };  // the standard 320 x 50 banner
enum class BannerAnchor { TopLeft, Top, TopRight, BottomLeft, Bottom, BottomRight };

struct AdRequest {};
class AdRequestMaker {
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

class Banner {
public:
    Banner(std::string adUnitId, BannerSize size, BannerAnchor position);
    ~Banner();
    Banner(const Banner&) = delete;
    Banner& operator=(const Banner&) = delete;
    AdEvents events;
    void loadAd(const AdRequest& request);
    bool isLoaded() const;
    void destroy();
    const std::string& adUnitId() const { return unit_; }
    BannerAnchor position() const { return position_; }

private:
    std::string unit_;
    BannerAnchor position_;
    int id_ = 0;
};

class FullScreenAd {
public:
    explicit FullScreenAd(std::string adUnitId);
    ~FullScreenAd();
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;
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
