/*
 * Plays the game without a window, with input from a script in place of a player. Before each
 * frame the player writes the commands that are due into the runtime's raw input, and the frame
 * then reads them. Commands stay where they were parsed; two sorted lists of indexes, one by frame
 * and one by time, feed a shared list that runs in file order. Short presses leave a release entry
 * for a later frame. The picture and the final dump are made after the loop, while the runtime
 * still exists.
 */
#include "app/HeadlessRunner.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/GameSetup.hpp"
#include "app/ScreenControls.hpp"
#include "app/WindowRunner.hpp"
#include "engine/core/LogText.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/StateDump.hpp"
#include "engine/core/UiSystem.hpp"
#include "platform/Camera.hpp"
#include "platform/Physics.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Ui.hpp"

namespace swim::app {

namespace {

// Steps such as 1/60 do not add up exactly, so the clock may stand a hair below 1.0 when a command
// for 1 s is due; without this slack the command would slip by a frame.
constexpr double kTimeEpsilon = 1e-9;

// The result indexes raw.keysHeld. Letters rely on the key codes from A to Z being consecutive, so
// "c" is Key::A + 2. Capitals and unknown names give -1, which callers must check before indexing.
int keyIndex(const std::string& name) {
    using input::Key;
    if (name == "escape") return static_cast<int>(Key::Escape);
    if (name == "left") return static_cast<int>(Key::Left);
    if (name == "right") return static_cast<int>(Key::Right);
    if (name == "up") return static_cast<int>(Key::Up);
    if (name == "down") return static_cast<int>(Key::Down);
    if (name == "space") return static_cast<int>(Key::Space);
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return static_cast<int>(Key::A) + (name[0] - 'a');
    return -1;
}

input::TouchPhase phaseOf(TouchPhaseName p) {
    switch (p) {
        case TouchPhaseName::Began: return input::TouchPhase::Began;
        case TouchPhaseName::Moved: return input::TouchPhase::Moved;
        case TouchPhaseName::Stationary: return input::TouchPhase::Stationary;
        case TouchPhaseName::Ended: return input::TouchPhase::Ended;
        case TouchPhaseName::Cancelled: return input::TouchPhase::Cancelled;
    }
    return input::TouchPhase::Began;
}

// The object a TYPE.FIELD reference names: the field of the first component of that type.
SceneObject* objectOfField(engine::Scene& scene, const std::string& typeField, std::string& error) {
    // Without a dot, find returns npos and npos + 1 wraps to 0, so type and field both become the
    // whole text and no substr call throws.
    size_t dot = typeField.find('.');
    std::string type = typeField.substr(0, dot), field = typeField.substr(dot + 1);
    const ClassInfo* info = findClass(type);
    if (!info) {
        error = "unknown component type " + type;
        return nullptr;
    }
    const FieldInfo* f = info->field(field);
    // The casts further down hold only for these two kinds of field, so other kinds must be turned
    // away here.
    if (!f || (f->kind != FieldKind::Object && f->kind != FieldKind::ComponentRef)) {
        error = type + " has no reference field " + field;
        return nullptr;
    }
    Component* comp = nullptr;
    // Destroyed components can still be in the list. The first live match decides, even when its
    // field is empty and a later component's is set.
    for (Component* c : scene.components())
        if (!c->destroyed() && info->isA(*c)) {
            comp = c;
            break;
        }
    if (!comp) {
        error = "no " + type + " in scene " + std::to_string(scene.buildIndex());
        return nullptr;
    }
    auto* h = static_cast<HandleBase*>(f->address(*comp));
    SceneObject* target = f->kind == FieldKind::Object ? static_cast<ObjectRef*>(h)->get() : nullptr;
    // A component reference leads to the object that carries the component.
    if (f->kind != FieldKind::Object)
        if (Component* c = static_cast<Ref<Component>*>(h)->get()) target = &c->object();
    if (!target) {
        error = typeField + " is empty";
        return nullptr;
    }
    return target;
}

}  // namespace

InputPlayer::InputPlayer(std::vector<InputCommand> commands, engine::Runtime& rt, std::string scriptName)
    : commands_(std::move(commands)), rt_(rt), scriptName_(std::move(scriptName)) {
    // Each index goes into exactly one of the two lists. Indexes rather than copies are kept
    // because an index also tells a command's place in the file, which beforeFrame sorts by.
    for (size_t i = 0; i < commands_.size(); ++i) (commands_[i].byFrame ? byFrame_ : byTime_).push_back(i);
    // Stable: commands due together keep their file order.
    std::stable_sort(byFrame_.begin(), byFrame_.end(),
                     [&](size_t a, size_t b) { return commands_[a].atFrame < commands_[b].atFrame; });
    std::stable_sort(byTime_.begin(), byTime_.end(),
                     [&](size_t a, size_t b) { return commands_[a].atSeconds < commands_[b].atSeconds; });
}

// Returns false so that a command can end with `return fail(...)`. A non-empty error_ is also how
// beforeFrame tells a failure from a quit.
bool InputPlayer::fail(const InputCommand& c, const std::string& message) {
    error_ = scriptName_ + ":" + std::to_string(c.line) + ": " + inputKindName(c.kind) + ": " + message;
    return false;
}

bool InputPlayer::tapAt(Vec2 screen) {
    tap_.tap(rt_, screen);
    return true;
}

// The script's game controller: one pad, plugged in and out by the script.
bool InputPlayer::runPad(const InputCommand& c) {
    engine::RawPad& pad = rt_.input().raw.pad;
    if (c.kind == InputKind::PadConnect) {
        if (pad.connected > 0) return fail(c, "a pad is plugged in already");
        // The whole state is cleared first, so a new pad starts with no button held and its axes
        // at their defaults.
        pad = {};
        pad.connected = 1;
        return true;
    }
    if (pad.connected <= 0) return fail(c, "no pad is plugged in (pad-connect first)");
    if (c.kind == InputKind::PadDisconnect) {
        pad = {};
        // Releases still waiting belong to the pad that has gone; if kept, they could let go a
        // button on a pad plugged in right after.
        padReleases_.clear();
        return true;
    }
    if (c.kind == InputKind::PadAxis) {
        if (c.name == "leftx") pad.leftX = c.x;
        if (c.name == "lefty") pad.leftY = -c.x;  // SDL's y is down, the game's up
        if (c.name == "rightx") pad.rightX = c.x;
        if (c.name == "righty") pad.rightY = -c.x;
        if (c.name == "righttrigger") pad.gas = c.x;
        if (c.name == "lefttrigger") pad.brake = c.x;
        return true;
    }
    // A button's place in kPadButtonNames is also its index in pad.held, so both must keep the
    // same order. The check after the search also keeps the index within pad.held.
    size_t b = 0;
    while (b < kPadButtonNames.size() && kPadButtonNames[b] != c.name) ++b;
    if (b >= pad.held.size()) return fail(c, "unknown pad button " + c.name);
    pad.held[b] = c.kind != InputKind::PadButtonUp;
    // frameCount() counts finished frames. A press made before frame 10 sees 9 and is noted for
    // 11, and the call before frame 11 lets it go, so the button is held for exactly one frame.
    if (c.kind == InputKind::PadButton) padReleases_.push_back({rt_.frameCount() + 2, static_cast<int>(b)});
    return true;
}

// Call it once before each frame, with the same dt the frame gets. Releases come before new
// commands, so a key pressed again in the frame its release falls due ends up held. False means a
// command failed and error_ says why; a quit returns true with quit_ set.
bool InputPlayer::beforeFrame(double dt) {
    long frame = rt_.frameCount() + 1;  // the frame about to run
    // This is the time the coming frame will reach. With a clock starting at 0 and steps of 0.1, a
    // command for 0.5 s runs before the fifth frame, not after it.
    double time = rt_.unscaledNow() + dt;
    auto& raw = rt_.input().raw;
    tap_.beforeFrame(rt_);
    auto releaseDue = [frame](std::vector<std::pair<long, int>>& due, auto&& release) {
        // erase already returns the following entry, so the iterator moves on by itself only when
        // nothing was removed.
        for (auto it = due.begin(); it != due.end();) {
            if (frame >= it->first) {
                release(static_cast<size_t>(it->second));
                it = due.erase(it);
            } else {
                ++it;
            }
        }
    };
    releaseDue(keyReleases_, [&](size_t k) { raw.keysHeld[k] = false; });
    releaseDue(padReleases_, [&](size_t b) { raw.pad.held[b] = false; });
    // due_ can still hold commands from a call that stopped early. The new ones are added by frame
    // first and then by time, so {5, 2} has to be sorted to {2, 5} to follow the file.
    const size_t before = due_.size();
    // Less-or-equal rather than equal, so a command for a frame already past still runs at the
    // first chance.
    while (nextFrame_ < byFrame_.size() && commands_[byFrame_[nextFrame_]].atFrame <= frame)
        due_.push_back(byFrame_[nextFrame_++]);
    while (nextTime_ < byTime_.size() && commands_[byTime_[nextTime_]].atSeconds <= time + kTimeEpsilon)
        due_.push_back(byTime_[nextTime_++]);
    // Commands due in the same frame run in file order, whether written by frame or by time.
    if (due_.size() - before > 1 || before > 0) std::sort(due_.begin(), due_.end());
    for (size_t i = 0; i < due_.size(); ++i) {
        if (!run(commands_[due_[i]]) || quit_) {
            // Drops the commands up to and including this one, even if it failed; those behind it
            // stay in due_ for a next call.
            due_.erase(due_.begin(), due_.begin() + static_cast<long>(i) + 1);
            return error_.empty();
        }
    }
    due_.clear();
    return true;
}

bool InputPlayer::run(const InputCommand& c) {
    auto& raw = rt_.input().raw;
    // On a screen 480 high, a script's y of 380 becomes 100 counted from the bottom.
    float h = static_cast<float>(rt_.config().screenHeight);
    Vec2 at{c.x, h - c.y};  // scripts use a top-left origin
    engine::Scene* scene = rt_.scene();
    switch (c.kind) {
        case InputKind::Tap: return tapAt(at);
        case InputKind::Down:
            // A press acts as the first mouse button and as touch 0 at once, so code that reads
            // either one sees it.
            raw.pointer = at;
            raw.buttonsHeld[0] = true;
            raw.touchEvents.push_back({0, at, input::TouchPhase::Began});
            return true;
        case InputKind::Move:
            raw.pointer = at;
            // With the button up this is a hovering mouse: the pointer moves, but no touch is
            // reported.
            if (raw.buttonsHeld[0]) raw.touchEvents.push_back({0, at, input::TouchPhase::Moved});
            return true;
        case InputKind::Up:
            raw.buttonsHeld[0] = false;
            // `up` carries no position of its own, so the touch ends where the pointer was last
            // put.
            raw.touchEvents.push_back({0, raw.pointer, input::TouchPhase::Ended});
            return true;
        case InputKind::Touch:
            // Only the list of touches changes here; the pointer and the buttons stay as they are.
            raw.touchEvents.push_back({c.touchId, at, phaseOf(c.phase)});
            return true;
        case InputKind::TapRef:
        case InputKind::TapObject: {
            if (!scene) return fail(c, "no scene is loaded");
            std::string err;
            SceneObject* target = c.kind == InputKind::TapRef ? objectOfField(*scene, c.target, err) : scene->find(c.target);
            // Only objectOfField fills err. After a plain find it is empty, and the general
            // message is used instead.
            if (!target) return fail(c, err.empty() ? "no object at \"" + c.target + "\"" : err);
            Camera* cam = nullptr;
            if (!c.via.empty()) {
                SceneObject* camObj = c.kind == InputKind::TapRef ? objectOfField(*scene, c.via, err) : scene->find(c.via);
                if (!camObj) return fail(c, err.empty() ? "no camera object at \"" + c.via + "\"" : err);
                cam = camObj->get<Camera>();
                if (!cam) return fail(c, "\"" + camObj->path() + "\" has no camera");
            } else {
                // Without a `via` the main camera is used to work out where the object appears on
                // the screen.
                cam = Camera::main();
                if (!cam) return fail(c, "the scene has no main camera");
            }
            Vec2 p;
            if (!objectScreenPoint(*target, *cam, p, err)) return fail(c, err);
            // The point is already counted from the bottom, as `at` is after its conversion, so it
            // must not be flipped again.
            return tapAt(p);
        }
        case InputKind::TapButton: {
            if (!scene) return fail(c, "no scene is loaded");
            size_t dot = c.target.find('.');
            // The button is looked up when the command runs, so it has to be showing at that
            // moment, not when the script was read.
            if (UiButton* b = liveButtonBoundTo(rt_, c.target.substr(0, dot), c.target.substr(dot + 1)))
                return tapAt(b->screenRect().centre());
            return fail(c, "no visible button bound to " + c.target);
        }
        case InputKind::Key:
        case InputKind::KeyDown:
        case InputKind::KeyUp: {
            int k = keyIndex(c.name);
            if (k < 0) return fail(c, "unknown key " + c.name);
            // Key and KeyDown both press; only Key also books a release, so KeyDown holds until a
            // KeyUp.
            raw.keysHeld[static_cast<size_t>(k)] = c.kind != InputKind::KeyUp;
            // As with a pad button, the key is let go in the call before the next frame, which
            // gives a press of one frame.
            if (c.kind == InputKind::Key) keyReleases_.push_back({rt_.frameCount() + 2, k});
            return true;
        }
        case InputKind::Axis: raw.horizontal = c.x; return true;
        case InputKind::Tilt: raw.acceleration = {c.x, c.y, c.z}; return true;
        case InputKind::Joystick:
        case InputKind::JoystickRelease:
            if (driveJoystick(rt_, c.name, {c.x, c.y}, c.kind == InputKind::JoystickRelease)) return true;
            return fail(c, "no on-screen joystick named \"" + c.name + "\" in this scene");
        case InputKind::PadConnect:
        case InputKind::PadDisconnect:
        case InputKind::PadButton:
        case InputKind::PadButtonDown:
        case InputKind::PadButtonUp:
        case InputKind::PadAxis: return runPad(c);
        case InputKind::Dump:
            // Commands run ahead of their frame, so the dump shows the state the previous frame
            // left. With no handler set, the command does nothing.
            if (onDump) onDump(c.target);
            return true;
        // The player stops here, so commands that stand after the quit in the same frame do not
        // run.
        case InputKind::Quit: quit_ = true; return true;
    }
    return true;
}

bool writeDump(engine::Runtime& rt, const std::string& path, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write the state dump " + path;
        return false;
    }
    out << engine::stateDump(rt).dump(1) << "\n";
    // Closing writes out what is still buffered, so a full disk may show only now; hence the
    // second check of the stream.
    out.close();
    if (!out) {
        error = "cannot write the state dump " + path;
        return false;
    }
    return true;
}

void RunFiles::flush() {
    if (logFile) logFile->flush();
    std::fflush(stdout);
}

// The script is read before the log is opened, so a script with an error does not empty the log of
// an earlier run.
bool openRunFiles(const RunnerOptions& options, RunFiles& files, std::string& error) {
    if (!options.input.empty()) {
        auto parsed = loadInputScript(options.input);
        if (!parsed.ok()) {
            error = parsed.error;
            return false;
        }
        files.commands = std::move(parsed.commands);
    }
    if (!options.log.empty()) {
        files.logFile = std::make_unique<std::ofstream>(options.log, std::ios::binary | std::ios::trunc);
        if (!*files.logFile) {
            error = "--log: cannot write " + options.log;
            return false;
        }
        // The sink keeps a plain pointer to the stream that `files` owns, so `files` must outlive
        // every runtime that logs through it.
        std::ofstream* out = files.logFile.get();
        files.sink = [out](const std::string& line) { *out << line << '\n'; };
    } else {
        files.sink = [](const std::string& line) {
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fputc('\n', stdout);
        };
    }
    return true;
}

int runHeadless(const RunnerOptions& options) {
    auto failLine = [](const std::string& msg) {
        // Paths and values from the command line or files may hold line breaks: one line still.
        std::fprintf(stderr, "swimrace: %s\n", engine::readableLogLine(msg).c_str());
        return 2;
    };
    // Pictures need the drawing layer on an offscreen GL surface; without --screenshot nothing
    // here starts SDL.
    std::unique_ptr<HeadlessPicture> picture;
    // The picture layer opens before the log file is emptied and the game starts, so a machine
    // that cannot draw fails early.
    if (!options.screenshot.empty()) {
        std::string why;
        picture = HeadlessPicture::open(options.screenWidth, options.screenHeight,
                                        options.look == LookChoice::Light, why);
        if (!picture) return failLine("--screenshot: " + why);
    }

    // Declared before the runtime, so that on an early return the log stream is still there while
    // the runtime ends.
    RunFiles files;
    std::string error;
    if (!openRunFiles(options, files, error)) return failLine(error);
    auto& commands = files.commands;
    auto& sink = files.sink;

    auto rt = startGame(options, sink, error);
    if (!rt) {
        // The details of a failed start are in the log, so they are written out before the summary
        // line.
        files.flush();
        return failLine(error);
    }

    // Drawing leaves the game as it is and is the costly part of a picture run, so only the
    // frame the picture shows is drawn: the last one the --frames count allows, or, where the run
    // ends sooner (a quit), the state it ends in, drawn once after the loop.
    bool lastDrawn = false;

    InputPlayer player(std::move(commands), *rt, options.input);
    PadActions padActions;
    std::string dumpError;
    // A dump that fails during play is only logged, and the run goes on with its status unchanged;
    // the final --dump does set status 2.
    player.onDump = [&](const std::string& file) {
        if (!writeDump(*rt, file, dumpError)) rt->writeLog("[error] " + dumpError);
    };
    int status = 0;
    // Without a frame count the loop runs until a quit or a failed command.
    for (long n = 0; !options.frames || n < *options.frames; ++n) {
        if (!player.beforeFrame(options.dt)) {
            status = failLine(player.error());
            break;
        }
        // A quit found here ends the run before the frame it was due in, so that frame is not
        // counted.
        if (player.quitRequested() || rt->quitRequested()) break;
        // This runs after the script's commands, so it works with the pad state meant for this
        // frame.
        padActions.beforeFrame(*rt);
        if (picture) {
            // With --frames 120 only n = 119 is drawn. Without a count no frame is known to be the
            // last, so this stays false.
            lastDrawn = options.frames && n + 1 == *options.frames;
            rt->setDrawer(lastDrawn ? picture->drawer() : nullptr);
        }
        rt->frame(options.dt);
        if (rt->quitRequested()) break;
    }
    if (picture && !lastDrawn && rt->frameCount() > 0) {
        // The GUI pass's textures of the last frame are still listed: they go on top as then.
        engine::FrameDrawer* drawer = picture->drawer();
        drawer->draw(*rt->scene());
        drawer->finish(*rt->scene());
    }
    if (picture) rt->setDrawer(nullptr);
    // A failed dump does not keep the picture from being written; either failure leaves status 2.
    if (!options.dump.empty() && !writeDump(*rt, options.dump, error)) status = failLine(error);
    if (picture) {
        if (rt->frameCount() == 0)
            status = failLine("--screenshot: no frame was drawn");
        else if (!picture->write(options.screenshot, error))
            status = failLine("--screenshot: " + error);
    }
    // The runtime ends first, so its last log lines reach the sink before the flush and the
    // drawing layer outlives the game that used it.
    rt.reset();
    picture.reset();
    files.flush();
    return status;
}

}  // namespace swim::app
