// The UI reads over every scene on the screen shapes of phones and tablets (4:3, 16:9, 19.5:9,
// 21:9): each scene of the build is played from its shipped input scripts and drawn at a few
// moments (the briefing with and without the help panel, moments of play, the dialog each script
// ends on, and the pause, success, failure and time-up dialogs opened into the play), and at each
// of them every text the player sees stands out from what lies right around it, and every control
// the player can press stands out from what lies around it. The drawing runs in this process on
// SDL's offscreen driver.
//
// The measure is the contrast ratio of relative luminances that readability guidelines for screens
// use, (L_light + 0.05) / (L_dark + 0.05) with L from the sRGB pixel: 1 for the same brightness,
// 21 for black on white. Colour alone does not make a label readable for everyone (red on green is
// one shade of grey to many eyes), brightness does, and a ratio, unlike a difference, weighs the
// dark end as the eye does. The threshold is 3:1, the guidelines' ratio for large type and for the
// parts of a control that make it out: the game's texts are large (a HUD line is some 3 % of the
// screen's height, a button's label nearly half its button).
//  - A text: the frame is drawn once as the player sees it and once more with every text taken
//    out. The pixels that changed are the letters and the rim under them; of those, the ones in
//    the text's own colour are its strokes. Each stroke pixel is held against the median luminance
//    of the other pixels within a stroke's width around it as drawn (the rim, the panel or the
//    world beside the letter; the median passes over the letters' soft edges), and the text
//    passes when nine in ten of its stroke pixels reach the ratio. A text whose strokes cannot be told from what was there before (white on a white sky)
//    is held against the frame without texts under it.
//  - A control (a UI button, a 3D pad of a HUD rig, a stick, the steering wheel and the pedals)
//    is told apart by a readable label on it, as a text is; one without passes when its face or
//    the marks on it stand out. The frame is drawn once more without the controls; the pixels of
//    its rectangle that changed are its face, whose median luminance (its label left out) is held
//    against the median of a band around its rectangle as it lies without the control, and its
//    marks (an icon, a ring: its darkest or lightest twentieth) are held against the face.
// Texts and controls a dialog or the help panel covers are not looked at (they are not for
// reading then); the world's own 3D texts (signs, lane numbers) are scenery, not the UI.
#ifdef SWIM_WINDOW

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/ScreenControls.hpp"
#include "engine/core/GuiPass.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/UiDrawables.hpp"
#include "platform/Camera.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Ui.hpp"
#include "platform/packages/Flight.hpp"
#include "platform/packages/Joystick.hpp"
#include "support/LevelPlay.hpp"
#include "support/OffscreenGl.hpp"
#include "support/Picture.hpp"
#include "support/TextOnScreen.hpp"

namespace swim {
namespace {

namespace fs = std::filesystem;
using test_support::Picture;
using test_support::ScreenShape;

constexpr double kMinContrast = 3.0;
constexpr double kStrokeShare = 0.9;  // of a text's stroke pixels that must reach it

// The relative luminance of an sRGB pixel, 0 (black) to 1 (white).
double luminance(const std::array<int, 3>& c) {
    auto lin = [](int v) {
        double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c[0]) + 0.7152 * lin(c[1]) + 0.0722 * lin(c[2]);
}
double ratio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// A text the player sees now: where it lies on the screen (bottom-left origin), its colour and
// its type's height in pixels.
struct SeenText {
    std::string what;
    ScreenRect rect;
    Color ink;
    float height;
};

// Pixel boxes, clipped to the picture, top-left origin, inclusive.
struct Box {
    int x0, y0, x1, y1;
    bool empty() const { return x1 < x0 || y1 < y0; }
};

class UiContrast : public ::testing::TestWithParam<ScreenShape> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(gl_.open("contrast", GetParam().w, GetParam().h));
        manifest_ = test_support::buildManifest();
        if (const char* dir = std::getenv("SWIM_CONTRAST_SHOTS")) shots_ = dir;
    }

    Box boxOf(const ScreenRect& r, float margin) const {
        const int W = GetParam().w, H = GetParam().h;
        Box b{int(std::floor(r.x - margin)), int(std::floor(H - (r.y + r.h) - margin)), int(std::ceil(r.x + r.w + margin)),
              int(std::ceil(H - r.y + margin))};
        b.x0 = std::max(b.x0, 0), b.y0 = std::max(b.y0, 0);
        b.x1 = std::min(b.x1, W - 1), b.y1 = std::min(b.y1, H - 1);
        return b;
    }

    // Draws the frame the run stands at once more, without moving it on.
    Picture drawNow() {
        engine::Scene& scene = *play_.rt().scene();
        gl_.renderer->draw(scene);
        gl_.renderer->finish(scene);
        int w = 0, h = 0;
        std::vector<uint8_t> px = gl_.renderer->readPixels(w, h);
        EXPECT_EQ(w, GetParam().w);
        EXPECT_EQ(h, GetParam().h);
        return Picture(w, h, std::move(px));
    }

    // The topmost camera that shows a 3D text on the screen (the HUD's over the world's).
    const Camera* cameraOf(const SceneObject& o, const std::vector<const Camera*>& cameras) const {
        const float W = float(GetParam().w), H = float(GetParam().h);
        for (const Camera* cam : cameras) {
            Vec3 s = cam->screenPointOf(o.transform().position());
            if (s.z < cam->nearClip || s.z > cam->farClip) continue;
            if (s.x >= 0 && s.x <= W && s.y >= 0 && s.y <= H) return cam;
        }
        return nullptr;
    }
    // A 3D text is the UI's when a camera carries it (it hangs under the camera's object) or an
    // overlay camera shows it (a HUD rig); the others are the world's (signs, lane numbers).
    static bool carriedByCamera(const SceneObject& o) {
        for (const SceneObject* p = &o; p; p = p->parent())
            if (p->get<Camera>()) return true;
        return false;
    }

    // Every text of the UI shown now: the UI's texts, buttons' and flight sticks' labels, and the
    // 3D texts of the HUD rigs.
    std::vector<SeenText> seenTexts() {
        std::vector<SeenText> out;
        engine::Scene& scene = *play_.rt().scene();
        std::vector<const Camera*> cameras;
        for (Component* c : scene.components())
            if (auto* cam = dynamic_cast<Camera*>(c); cam && !cam->destroyed() && cam->liveAndEnabled())
                cameras.push_back(cam);
        std::stable_sort(cameras.begin(), cameras.end(),
                         [](const Camera* a, const Camera* b) { return a->depth > b->depth; });
        for (Component* c : scene.components()) {
            if (c->destroyed() || !c->object().activeInTree()) continue;
            const std::string path = c->object().path();
            if (auto* t = dynamic_cast<UiText*>(c); t && t->enabled() && !t->text.empty() && t->color.a > 0.05f) {
                Canvas* cv = t->canvas();
                out.push_back({path + " \"" + t->text + "\"", t->screenRect(), t->color,
                               t->fontSize * (cv ? cv->scaleFactor() : 1.0f)});
            } else if (auto* b = dynamic_cast<UiButton*>(c); b && !b->label.empty()) {
                ScreenRect r = b->screenRect();
                out.push_back({path + " \"" + b->label + "\"", r, engine::render::buttonInk(*b), r.h * 0.45f});
            } else if (auto* f = dynamic_cast<flight::FlightStick*>(c); f && f->enabled() && !f->label.empty()) {
                // As the stick draws it: under its base.
                ScreenRect r = f->screenRect();
                float size = std::max(10.0f, r.h * 0.11f);
                out.push_back({path + " \"" + f->label + "\"", {r.x - r.w * 0.2f, r.y - size * 1.6f, r.w * 1.4f, size * 1.4f},
                               {1, 1, 1, 0.95f}, size});
            } else if (auto* l = dynamic_cast<TextLabel*>(c);
                       l && l->enabled() && !l->text.empty() && l->color.a > 0.05f) {
                const Camera* cam = cameraOf(c->object(), cameras);
                if (!cam || !(cam->clearDepthOnly || carriedByCamera(c->object()))) continue;
                ScreenRect r = test_support::labelOnScreen(c->object(), *cam);
                size_t lines = size_t(std::count(l->text.begin(), l->text.end(), '\n')) + 1;
                out.push_back({path + " \"" + l->text + "\"", r, l->color, r.h / float(lines)});
            }
        }
        return out;
    }

    // What a dialog or the help panel covers is not for reading now: with a dialog up, all but
    // the dialog and the help over it; with the help open, what lies under its panel.
    bool covered(const std::string& path, const ScreenRect& r) {
        auto under = [&](const std::string& root) { return path == root || path.rfind(root + "/", 0) == 0; };
        if (under("Help")) return false;
        engine::Scene& scene = *play_.rt().scene();
        for (const char* dialog : {"UI/Success", "UI/Failed", "UI/TimesUp", "UI/GameOver", "UI/Paused"}) {
            SceneObject* o = scene.find(dialog);
            if (o && o->activeInTree()) return !under(dialog);
        }
        SceneObject* help = scene.find("Help/Panel");
        if (help && help->activeInTree())
            if (auto* panel = help->get<UiImage>()) {
                ScreenRect p = panel->screenRect();
                return r.x < p.x + p.w && p.x < r.x + r.w && r.y < p.y + p.h && p.y < r.y + r.h;
            }
        return false;
    }

    void hideTexts() {
        for (Component* c : play_.rt().scene()->components()) {
            if (auto* t = dynamic_cast<UiText*>(c)) {
                hide(t->color);
            } else if (auto* l = dynamic_cast<TextLabel*>(c)) {
                hide(l->color);
            } else if (auto* b = dynamic_cast<UiButton*>(c); b && !b->label.empty()) {
                hiddenLabels_.push_back({&b->label, b->label});
                b->label.clear();
            } else if (auto* f = dynamic_cast<flight::FlightStick*>(c); f && !f->label.empty()) {
                hiddenLabels_.push_back({&f->label, f->label});
                f->label.clear();
            }
        }
    }
    // The controls taken out too: buttons, sticks, the 3D pads' shapes, the immediate-mode pass's
    // pictures (the steering wheel, the bus's pedals).
    void hideControls(const std::vector<app::ScreenControl>& controls) {
        for (Component* c : play_.rt().scene()->components()) {
            if (auto* b = dynamic_cast<UiButton*>(c))
                hide(b->color);
            else if (auto* j = dynamic_cast<joystick::VirtualJoystick*>(c))
                hide(j->color);
        }
        // A 3D pad with the shapes on it (the pause button's bars).
        std::function<void(SceneObject&)> hideShapes = [&](SceneObject& o) {
            if (auto* m = o.get<MeshShape>(); m && !m->hidden) hiddenShapes_.push_back(m), m->hidden = true;
            for (SceneObject* child : o.children()) hideShapes(*child);
        };
        for (const auto& c : controls)
            if (c.kind == "button3d")
                if (SceneObject* o = play_.rt().scene()->find(c.path)) hideShapes(*o);
        hiddenGui_ = std::move(engine::guiCommands());
        engine::guiCommands().clear();
    }
    void hide(Color& c) {
        hiddenColours_.push_back({&c, c});
        c.a = 0;
    }
    void restore() {
        for (auto& [where, was] : hiddenColours_) *where = was;
        for (auto& [where, was] : hiddenLabels_) *where = was;
        for (MeshShape* m : hiddenShapes_) m->hidden = false;
        if (!hiddenGui_.empty()) engine::guiCommands() = std::move(hiddenGui_);
        hiddenColours_.clear();
        hiddenLabels_.clear();
        hiddenShapes_.clear();
        hiddenGui_.clear();
    }

    // The contrast of a text, as the file's head says; 0 where it is not on the screen (covered,
    // cut off, scrolled out of its view).
    double textContrast(const SeenText& t, const Picture& with, const Picture& without) const {
        Box b = boxOf(t.rect, std::max(3.0f, t.height * 0.2f));
        if (b.empty()) return 0;
        const int bw = b.x1 - b.x0 + 1, bh = b.y1 - b.y0 + 1;
        auto idx = [&](int x, int y) { return size_t(y - b.y0) * size_t(bw) + size_t(x - b.x0); };
        std::vector<char> changed(size_t(bw) * bh, 0), stroke(size_t(bw) * bh, 0);
        int nChanged = 0;
        for (int y = b.y0; y <= b.y1; ++y)
            for (int x = b.x0; x <= b.x1; ++x) {
                auto p = with.at(x, y), q = without.at(x, y);
                int d = std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
                if (d > 24) changed[idx(x, y)] = 1, ++nChanged;
            }
        if (nChanged < 8) return 0;
        // The text's colour as drawn over what was there (its own alpha).
        auto inkOver = [&](const std::array<int, 3>& under) {
            float a = std::clamp(t.ink.a, 0.0f, 1.0f);
            return std::array<int, 3>{int(std::lround((t.ink.r * a) * 255 + under[0] * (1 - a))),
                                      int(std::lround((t.ink.g * a) * 255 + under[1] * (1 - a))),
                                      int(std::lround((t.ink.b * a) * 255 + under[2] * (1 - a)))};
        };
        std::vector<std::pair<int, int>> strokes;
        for (int y = b.y0; y <= b.y1; ++y)
            for (int x = b.x0; x <= b.x1; ++x) {
                auto p = with.at(x, y), ink = inkOver(without.at(x, y));
                int d = std::max({std::abs(p[0] - ink[0]), std::abs(p[1] - ink[1]), std::abs(p[2] - ink[2])});
                if (d <= 40 && changed[idx(x, y)]) stroke[idx(x, y)] = 1, strokes.push_back({x, y});
            }
        if (strokes.size() < 6) {
            // No stroke shows in the text's colour: the letters against what lies under them.
            std::vector<double> under;
            for (int y = b.y0; y <= b.y1; ++y)
                for (int x = b.x0; x <= b.x1; ++x) under.push_back(luminance(without.at(x, y)));
            auto mid = without.at((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2);
            return ratio(luminance(inkOver(mid)), median(under));
        }
        // A stroke and its soft edge: the type's strokes are about a tenth of its height wide.
        const int r = std::max(3, int(std::lround(t.height * 0.12f)));
        // (Big type has many stroke pixels and wide windows: a few hundred of them tell enough.)
        const size_t every = strokes.size() / 600 + 1;
        std::vector<double> local;
        local.reserve(strokes.size());
        std::vector<double> around;
        for (size_t i = 0; i < strokes.size(); i += every) {
            auto [x, y] = strokes[i];
            around.clear();
            for (int yy = std::max(b.y0, y - r); yy <= std::min(b.y1, y + r); ++yy)
                for (int xx = std::max(b.x0, x - r); xx <= std::min(b.x1, x + r); ++xx)
                    if (!stroke[idx(xx, yy)]) around.push_back(luminance(with.at(xx, yy)));
            if (!around.empty()) local.push_back(ratio(luminance(with.at(x, y)), median(around)));
        }
        if (local.empty()) return 0;
        // The ratio that nine in ten stroke pixels reach.
        size_t k = size_t(std::floor(double(local.size()) * (1 - kStrokeShare)));
        std::nth_element(local.begin(), local.begin() + long(k), local.end());
        return local[k];
    }

    // The contrast of a control: of its face (the pixels its drawing changes, its label left
    // out) with the band around its rectangle as it lies without the control, or of the marks on
    // it (an icon, a ring: the face's darkest or lightest twentieth) with the face, whichever is
    // higher; 0 where nothing of it shows.
    double controlContrast(const app::ScreenControl& c, const Picture& bare, const Picture& without) const {
        const ScreenRect& r = c.rect;
        if (r.w < 8 || r.h < 8) return 0;
        std::vector<double> face, band;
        Box inside = boxOf(r, 0);
        for (int y = inside.y0; y <= inside.y1; ++y)
            for (int x = inside.x0; x <= inside.x1; ++x) {
                auto p = bare.at(x, y), q = without.at(x, y);
                if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24)
                    face.push_back(luminance(p));
            }
        if (face.size() < 16) return 0;
        const float t = std::max(3.0f, std::min(r.w, r.h) * 0.12f);
        Box outer = boxOf(r, t);
        for (int y = outer.y0; y <= outer.y1; ++y)
            for (int x = outer.x0; x <= outer.x1; ++x)
                if (x < inside.x0 || x > inside.x1 || y < inside.y0 || y > inside.y1)
                    band.push_back(luminance(without.at(x, y)));
        if (band.size() < 16) return 0;
        std::sort(face.begin(), face.end());
        double mid = face[face.size() / 2], dark = face[face.size() / 20], light = face[face.size() - 1 - face.size() / 20];
        return std::max({ratio(mid, median(band)), ratio(dark, mid), ratio(light, mid)});
    }

    // Draws the moment and measures every text and control in it.
    void look(const std::string& where) {
        engine::Runtime& rt = play_.rt();
        if (!rt.scene()) return;
        std::string at = "scene " + std::to_string(rt.sceneIndex()) + " (" + where + ")";
        std::vector<SeenText> texts = seenTexts();
        std::vector<app::ScreenControl> controls = app::liveControls(rt);
        Picture with = drawNow();
        hideTexts();
        Picture bare = drawNow();  // without texts
        hideControls(controls);
        Picture without = drawNow();  // without texts and controls
        restore();
        bool bad = false;
        std::vector<std::string> readable;  // the paths of the texts that read
        for (const SeenText& t : texts) {
            std::string path = t.what.substr(0, t.what.find(" \""));
            if (covered(path, t.rect)) continue;
            double c = textContrast(t, with, bare);
            if (c > 0 && c < kMinContrast)
                bad |= fault(at, "text " + t.what, c);
            else if (c > 0)
                readable.push_back(path);
        }
        for (const auto& c : controls) {
            if (covered(c.path.substr(0, c.path.find(" (")), c.rect)) continue;
            // A control that says what it is in a readable label is told apart by it.
            bool labelled = std::any_of(readable.begin(), readable.end(), [&](const std::string& p) {
                return p == c.path || p.rfind(c.path + "/", 0) == 0;
            });
            if (labelled) continue;
            double k = controlContrast(c, bare, without);
            if (k > 0 && k < kMinContrast) bad |= fault(at, "control " + c.path, k);
        }
        ++looks_;
        if (bad && !shots_.empty()) {
            std::string name = std::string(GetParam().name) + "_" + std::to_string(looks_) + ".png", error;
            std::ofstream(shots_ + "/index.txt", std::ios::app) << name << ": " << at << "\n";
            gl_.renderer->draw(*rt.scene());
            gl_.renderer->finish(*rt.scene());
            gl_.renderer->writePng(shots_ + "/" + name, error);
        }
    }
    // Keyed by scene and thing: the same text at another moment is the same fault; its worst
    // ratio and the moment of that are kept.
    bool fault(const std::string& at, const std::string& what, double contrast) {
        std::string key = "scene " + std::to_string(play_.rt().sceneIndex()) + ": " + what;
        auto [it, fresh] = faults_.try_emplace(key, Fault{at, contrast, 0});
        if (contrast < it->second.worst) it->second = {at, contrast, it->second.looks};
        ++it->second.looks;
        return true;
    }
    std::string report() const {
        std::ostringstream s;
        s.precision(2);
        for (const auto& [key, f] : faults_)
            s << key << ": " << std::fixed << f.worst << ":1 at " << f.at << " (" << f.looks << " looks)\n";
        return s.str();
    }

    bool start(int scene, const fs::path& script) {
        return play_.start(scene, test_support::readText(script), script.filename().string(), GetParam().w,
                           GetParam().h);
    }
    // The script's run, looked at: at the briefing (and with the help open), at a few moments of
    // play, and at its end, on the dialog it ends on.
    void playScript(int scene, const fs::path& script, bool withMoments) {
        std::string name = script.filename().string();
        if (!start(scene, script)) return;
        bool on = play_.playUntil(0.5);
        if (on && withMoments) {
            look(name + ", briefing");
            if (play_.showHelp()) {
                look(name + ", briefing, help open");
                play_.hideHelp();
            }
            for (double t : {10.0, 30.0}) {
                if (!(on = play_.playUntil(t))) break;
                look(name + " at " + std::to_string(int(t)) + " s");
            }
        }
        while (on) on = play_.playUntil(play_.rt().unscaledNow() + 1.0);
        look(name + ", its end");
    }
    void dialogInScript(int scene, const fs::path& script, double at, const std::string& dialog) {
        if (!start(scene, script)) return;
        play_.playUntil(at);
        if (!play_.openDialog(scene, dialog)) return;
        play_.rt().frame(test_support::LevelPlay::kFrame);
        look(script.filename().string() + ", " + dialog + " at " + std::to_string(int(at)) + " s");
    }

    struct Fault {
        std::string at;
        double worst;
        int looks;
    };

    test_support::OffscreenGl gl_;
    engine::Manifest manifest_;
    test_support::LevelPlay play_{std::string("contrast_") + GetParam().name};
    std::vector<std::pair<Color*, Color>> hiddenColours_;
    std::vector<std::pair<std::string*, std::string>> hiddenLabels_;
    std::vector<MeshShape*> hiddenShapes_;
    std::vector<engine::GuiCommand> hiddenGui_;
    std::map<std::string, Fault> faults_;
    std::string shots_;  // where the frames with faults go, when SWIM_CONTRAST_SHOTS names a folder
    int looks_ = 0;
};

TEST_P(UiContrast, EveryTextAndControlStandsOutInEveryScene) {
    for (const auto& [index, file] : manifest_.scenes) {
        std::vector<fs::path> scripts = test_support::shippedScripts(manifest_, index);
        if (scripts.empty()) {
            // The menu and the level selection: their screen, and the help over it.
            if (!play_.start(index, "", "none", GetParam().w, GetParam().h)) continue;
            play_.playUntil(1.0);
            look("open");
            if (play_.showHelp()) look("open, help open");
            continue;
        }
        // A winning script looked at through its play, the first losing one at its end.
        fs::path first = scripts.front();
        for (const fs::path& s : scripts)
            if (s.filename().string().find("_lose") == std::string::npos) {
                first = s;
                break;
            }
        playScript(index, first, true);
        for (const fs::path& s : scripts)
            if (s.filename().string().find("_lose") != std::string::npos) {
                playScript(index, s, false);
                break;
            }
        for (const char* dialog : {"Dia_Paused", "Dia_Success", "Dia_Failed", "Dia_TimesUp"})
            dialogInScript(index, first, 6.0, dialog);
    }
    EXPECT_GT(looks_, 100);
    EXPECT_TRUE(faults_.empty()) << faults_.size() << " texts and controls below " << kMinContrast << ":1 in "
                                 << looks_ << " looks:\n"
                                 << report();
}

INSTANTIATE_TEST_SUITE_P(Shapes, UiContrast, ::testing::ValuesIn(test_support::kPhoneShapes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace swim

#endif  // SWIM_WINDOW
