/*
 * Keeps a single in-memory book of ads that the game-facing Banner and FullScreenAd objects refer
 * to by id. Loading, showing and closing only change an ad's state and queue an event; tick(), run
 * by the service in the input phase, finishes due loads, checks for a close and then calls the
 * handlers. The drawing code reads the same book through banner(), interstitialShowing() and
 * closeButtonRect(), so what is drawn and what reacts to input come from one state.
 */
#include "engine/packages/AdsStandIn.hpp"

#include <algorithm>
#include <deque>
#include <functional>
#include <map>

#include "engine/core/Runtime.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"

namespace swim::engine::ads_standin {

namespace {

enum class Kind { Banner, Interstitial };
enum class State { Idle, Loading, Loaded, Failed, Showing, Closed };

struct Ad {
    Kind kind;
    std::string unit;
    // Borrowed from the ad object that owns the handlers; that object's destroy() erases this
    // entry before the handlers go.
    ads::AdEvents* events;
    ads::BannerAnchor position = ads::BannerAnchor::TopLeft;
    State state = State::Idle;
    // On the unscaled clock; it has meaning only while the state is Loading.
    double readyAt = 0;
};

struct AdBook {
    Mode mode = Mode::Fill;
    double delay = 0.5;
    bool initialised = false;
    // Starts at 1 because an ad object holds id 0 once it has been destroyed.
    int nextId = 1;
    std::map<int, Ad> ads;
    // Events wait for the next frame's input phase, so handlers run at a defined point.
    std::deque<std::pair<int, std::function<void(ads::AdEvents&)>>> queue;
};

// Never destroyed: ad objects held in class-wide statics may outlive any ordinary static.
AdBook& svc() {
    static AdBook* s = new AdBook;
    return *s;
}

double now() { return Runtime::exists() ? Runtime::current().unscaledNow() : 0.0; }

void post(int id, std::function<void(ads::AdEvents&)> f) { svc().queue.emplace_back(id, std::move(f)); }

int add(Kind kind, std::string unit, ads::AdEvents* events) {
    int id = svc().nextId++;
    svc().ads[id] = Ad{kind, std::move(unit), events};
    return id;
}

// Sends the ad back to Loading from whatever state it was in; an unknown id is ignored. A load
// started at 10.0 with a delay of 0.5 is due at 10.5.
void startLoad(int id) {
    auto it = svc().ads.find(id);
    if (it == svc().ads.end()) return;
    it->second.state = State::Loading;
    it->second.readyAt = now() + svc().delay;
}

}  // namespace

// A new delay affects only loads started afterwards, while a new mode also decides loads still
// pending, since tick() reads it when they fall due.
void configure(Mode mode, double loadDelaySeconds) {
    svc().mode = mode;
    svc().delay = loadDelaySeconds;
}
Mode mode() { return svc().mode; }

// Drops undelivered events and the initialised flag too, but carries the configured mode and delay
// over into the new book.
void reset() {
    Mode m = svc().mode;
    double d = svc().delay;
    svc() = AdBook{};
    svc().mode = m;
    svc().delay = d;
}

void tick(double t) {
    auto& s = svc();
    if (s.ads.empty() && s.queue.empty()) return;  // nothing to load, show or deliver
    for (auto& [id, ad] : s.ads) {
        // The small tolerance keeps rounding in the clock sum from holding a due load back for
        // another frame.
        if (ad.state != State::Loading || s.mode == Mode::None || t + 1e-9 < ad.readyAt) continue;
        if (s.mode == Mode::Fill) {
            ad.state = State::Loaded;
            post(id, [](ads::AdEvents& e) {
                if (e.loaded) e.loaded();
            });
        } else {
            ad.state = State::Failed;
            post(id, [](ads::AdEvents& e) {
                if (e.failedToLoad) e.failedToLoad("No fill");
            });
        }
    }
    // Checked before delivery, so the closed event queued here reaches its handler in this same
    // tick.
    if (interstitialShowing() && Runtime::exists()) {
        auto& in = Runtime::current().input();
        if ((in.buttonDown(0) && closeButtonRect().contains(in.pointer())) || in.keyUp(input::Key::Escape)) {
            closeInterstitial();
            // The tap or back press that closed the ad was on the ad: the game must not get it too
            // (on Android the back key would otherwise also leave the level).
            in.clearFrame();
        }
    }
    // Handlers may destroy or create ads: take events one at a time and look the ad up again.
    size_t n = s.queue.size();
    // The count is fixed beforehand, so events that handlers post wait for the next tick; the
    // empty check covers a handler that calls reset().
    for (size_t i = 0; i < n && !s.queue.empty(); ++i) {
        auto [id, f] = std::move(s.queue.front());
        s.queue.pop_front();
        auto it = s.ads.find(id);
        if (it != s.ads.end() && it->second.events) f(*it->second.events);
    }
}

namespace {
// The stand-in as the runtime sees it: a fresh program run forgets every ad; the input phase
// delivers due events; a shown interstitial takes the input.
class AdsService : public Service {
public:
    const char* name() const override { return "ads"; }
    void programStart(Runtime&) override { reset(); }
    void inputPhase(Runtime& rt) override { tick(rt.unscaledNow()); }
    bool capturesInput() const override { return interstitialShowing(); }
};
SWIM_SERVICE(AdsService, 100);
}  // namespace

bool interstitialShowing() {
    for (auto& [id, ad] : svc().ads)
        if (ad.kind == Kind::Interstitial && ad.state == State::Showing) return true;
    return false;
}

void closeInterstitial() {
    for (auto& [id, ad] : svc().ads)
        if (ad.kind == Kind::Interstitial && ad.state == State::Showing) {
            // Closed is not Loaded, so the ad needs another loadAd() before show() works again.
            ad.state = State::Closed;
            logTagged("ads", "interstitial closed");
            post(id, [](ads::AdEvents& e) {
                if (e.closed) e.closed();
            });
        }
}

// A tenth of the screen height but at least 32 pixels, 8 in from the top right: on 800 x 480 it is
// 48 wide at (744, 424).
ScreenRect closeButtonRect() {
    float w = Runtime::exists() ? static_cast<float>(device::screenWidth()) : 800.0f;
    float h = Runtime::exists() ? static_cast<float>(device::screenHeight()) : 480.0f;
    float size = std::max(32.0f, h * 0.1f);
    return {w - size - 8, h - size - 8, size, size};
}

// With several banners, the one with the lowest id is reported.
std::optional<BannerState> banner() {
    for (auto& [id, ad] : svc().ads)
        if (ad.kind == Kind::Banner) return BannerState{ad.unit, ad.position, ad.state == State::Loaded};
    return std::nullopt;
}

int liveBanners() {
    return static_cast<int>(std::count_if(svc().ads.begin(), svc().ads.end(), [](auto& p) { return p.second.kind == Kind::Banner; }));
}
int liveInterstitials() {
    return static_cast<int>(
        std::count_if(svc().ads.begin(), svc().ads.end(), [](auto& p) { return p.second.kind == Kind::Interstitial; }));
}

}  // namespace swim::engine::ads_standin

namespace swim::ads {

using namespace swim::engine::ads_standin;

void initialize(const std::string& appId) {
    svc().initialised = true;
    logTagged("ads", "initialised for application " + appId);
}
bool initialized() { return svc().initialised; }

Banner::Banner(std::string adUnitId, BannerSize, BannerAnchor position)
    : unit_(std::move(adUnitId)), position_(position) {
    id_ = add(Kind::Banner, unit_, &events);
    svc().ads[id_].position = position;
}
Banner::~Banner() { destroy(); }
void Banner::loadAd(const AdRequest&) { startLoad(id_); }
bool Banner::isLoaded() const {
    auto it = svc().ads.find(id_);
    return it != svc().ads.end() && it->second.state == State::Loaded;
}
// Safe to repeat, as the id is zeroed; events still queued for the ad are dropped when tick()
// fails to find it.
void Banner::destroy() {
    if (id_) svc().ads.erase(id_);
    id_ = 0;
}

FullScreenAd::FullScreenAd(std::string adUnitId) : unit_(std::move(adUnitId)) {
    id_ = add(Kind::Interstitial, unit_, &events);
}
FullScreenAd::~FullScreenAd() { destroy(); }
void FullScreenAd::loadAd(const AdRequest&) { startLoad(id_); }
bool FullScreenAd::isLoaded() const {
    auto it = svc().ads.find(id_);
    return it != svc().ads.end() && it->second.state == State::Loaded;
}
// Does nothing unless the ad is loaded. Input is captured from this moment, though the opening
// handler runs only in a later tick.
void FullScreenAd::show() {
    auto it = svc().ads.find(id_);
    if (it == svc().ads.end() || it->second.state != State::Loaded) return;
    it->second.state = State::Showing;
    logTagged("ads", "interstitial shown");
    post(id_, [](AdEvents& e) {
        if (e.opening) e.opening();
    });
}
void FullScreenAd::destroy() {
    if (id_) svc().ads.erase(id_);
    id_ = 0;
}

}  // namespace swim::ads
