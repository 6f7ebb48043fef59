// Our stand-in for the virtual joystick package: the joysticks, the table of move handlers and
// the character control that drives a character controller from a joystick.
#include "platform/packages/Joystick.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "platform/Device.hpp"
#include "platform/Input.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Time.hpp"

namespace swim::joystick {

namespace {

// One subscription. A handler that belongs to a component (the character control) names it, and
// goes when that component goes, also when a scene is unloaded without disabling hooks.
struct Entry {
    int id = 0;
    MoveHandler move;
    MoveEndHandler end;
    // The package's own character control also hears a joystick that goes away while pushed
    // (hidden or switched off): the character stops, but nobody raised a move-end.
    MoveEndHandler gone;
    Ref<Component> owner;  // empty: the handler belongs to nobody in particular
    bool live = true;
};

struct Handlers {
    // Shared entries: a dispatch walks a copy of the list, so handlers may subscribe and
    // unsubscribe (themselves too) while it runs without pulling the ground from under it.
    std::vector<std::shared_ptr<Entry>> entries;
};

// Never destroyed, so components torn down at exit can still unsubscribe.
Handlers& handlers() {
    static Handlers* h = new Handlers;
    return *h;
}

// Ids only grow, also across fresh program runs: an old id can never cancel a newer handler.
int g_nextId = 1;

int add(std::shared_ptr<Entry> e) {
    e->id = g_nextId++;
    int id = e->id;
    handlers().entries.push_back(std::move(e));
    return id;
}

bool ownerGone(const Entry& e) { return !e.owner.empty() && !e.owner.get(); }

void dropAll() {
    for (auto& e : handlers().entries) e->live = false;
    handlers().entries.clear();
}

// A handler that throws ends only its own call, with one error line in the runtime's words: on
// the component the handler belongs to, else on the joystick that raised the event.
void reportHandlerError(const Entry& e, Component* source, const char* hook) {
    Component* owner = e.owner.get();
    Component* on = owner ? owner : source;
    if (on && engine::Runtime::exists()) {
        engine::Runtime::current().reportHookError(*on, hook, std::current_exception());
        return;
    }
    try {
        throw;
    } catch (const std::exception& ex) {
        logError(std::string("joystick ") + hook + ": " + ex.what());
    } catch (...) {
        logError(std::string("joystick ") + hook + ": unknown error");
    }
}

template <class Call>
void dispatch(Component* source, const char* hook, Call&& call) {
    std::vector<std::shared_ptr<Entry>> now = handlers().entries;
    for (const auto& e : now) {
        if (!e->live) continue;
        if (ownerGone(*e)) {
            unsubscribe(e->id);
            continue;
        }
        try {
            call(*e);
        } catch (...) {
            reportHandlerError(*e, source, hook);
        }
    }
}

void raiseMove(Component* source, std::string name, Vec2 axis) {
    MoveEvent ev{std::move(name), axis};
    dispatch(source, "move handler", [&](Entry& e) {
        if (e.move) e.move(ev);
    });
}

void raiseMoveEnd(Component* source, std::string name) {
    dispatch(source, "move-end handler", [&](Entry& e) {
        if (e.end) e.end(name);
    });
}

// A hidden or switched-off joystick has not been let go by the player: it raises no move-end (a
// swimmer at the finish keeps its pose), only its own character controls stop.
void raiseGone(Component* source, std::string name) {
    dispatch(source, "joystick-gone handler", [&](Entry& e) {
        if (e.gone) e.gone(name);
    });
}

int subscribeMoveFor(const Component& owner, MoveHandler handler) {
    auto e = std::make_shared<Entry>();
    e->move = std::move(handler);
    e->owner = owner.refAs<Component>();
    return add(std::move(e));
}

int subscribeMoveEndFor(const Component& owner, MoveEndHandler handler, MoveEndHandler gone) {
    auto e = std::make_shared<Entry>();
    e->end = std::move(handler);
    e->gone = std::move(gone);
    e->owner = owner.refAs<Component>();
    return add(std::move(e));
}

// Inside the unit circle, keeping the direction.
Vec2 clampToCircle(Vec2 v) {
    float len = std::sqrt(v.x * v.x + v.y * v.y);
    return len > 1.0f ? Vec2{v.x / len, v.y / len} : v;
}

float finiteOrZero(float f) { return std::isfinite(f) ? f : 0.0f; }

bool overlayTakesInput() {
    if (!engine::Runtime::exists()) return false;
    return engine::Runtime::current().inputCaptured();
}

bool desktopKeys() {
    auto p = device::platform();
    return p == device::Platform::Desktop || p == device::Platform::Editor;
}

}  // namespace

int subscribeMove(MoveHandler handler) {
    if (!handler) return 0;
    auto e = std::make_shared<Entry>();
    e->move = std::move(handler);
    return add(std::move(e));
}

int subscribeMoveEnd(MoveEndHandler handler) {
    if (!handler) return 0;
    auto e = std::make_shared<Entry>();
    e->end = std::move(handler);
    return add(std::move(e));
}

void unsubscribe(int id) {
    if (id <= 0) return;
    auto& list = handlers().entries;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e->id == id; });
    if (it == list.end()) return;
    (*it)->live = false;  // a dispatch holding a copy of the list skips it from now on
    list.erase(it);
}

// ---- VirtualJoystick ----

void VirtualJoystick::describe(ClassBuilder<VirtualJoystick>& c) {
    c.field("anchor", &VirtualJoystick::anchor);
    c.field("offset", &VirtualJoystick::offset);
    c.field("size", &VirtualJoystick::size);
    c.field("stretchX", &VirtualJoystick::stretchX);
    c.field("stretchY", &VirtualJoystick::stretchY);
    c.field("joystickName", &VirtualJoystick::joystickName);
    c.field("keyboard", &VirtualJoystick::keyboard);
    c.field("color", &VirtualJoystick::color);
    c.field("axis", &VirtualJoystick::axis);
    c.field("pushed", &VirtualJoystick::pushed);
    c.operation("release", &VirtualJoystick::release);
    // The move handlers live for the program run; a fresh run starts without any.
    c.staticValue(
        "handlers", [] { dropAll(); }, [] { return StaticValue(static_cast<int>(handlers().entries.size())); });
}
SWIM_COMPONENT(VirtualJoystick);

void VirtualJoystick::update() {
    bool wasPushed = pushed;
    bool captured = false;
    Vec2 next{};
    if (forced_) {
        next = axis;  // force() put the value there
        captured = true;
    } else if (overlayTakesInput()) {
        // A full-screen overlay has the input: whoever held the joystick lets go of it.
        touchId_ = -1;
        mouse_ = false;
    } else {
        ScreenRect rect = screenRect();
        // A finger or the mouse that holds it: still there?
        if (touchId_ >= 0) {
            bool held = false;
            for (int i = 0; i < input::touchCount(); ++i) {
                input::Touch t = input::touch(i);
                if (t.id != touchId_) continue;
                held = t.phase != input::TouchPhase::Ended && t.phase != input::TouchPhase::Cancelled;
                if (held) next = t.position;
                break;
            }
            if (!held) touchId_ = -1;
        } else if (mouse_) {
            if (input::pointerWentUp(0) || !input::pointerHeld(0))
                mouse_ = false;
            else
                next = input::pointerPosition();
        }
        // Nobody holds it: a touch beginning inside takes it, else the pointer going down inside.
        if (touchId_ < 0 && !mouse_) {
            for (int i = 0; i < input::touchCount(); ++i) {
                input::Touch t = input::touch(i);
                if (t.phase == input::TouchPhase::Began && rect.contains(t.position)) {
                    touchId_ = t.id;
                    next = t.position;
                    break;
                }
            }
            if (touchId_ < 0 && input::pointerWentDown(0) && rect.contains(input::pointerPosition())) {
                mouse_ = true;
                next = input::pointerPosition();
            }
        }
        captured = touchId_ >= 0 || mouse_;
        if (captured) {
            Vec2 c = rect.centre();
            float hx = rect.w * 0.5f, hy = rect.h * 0.5f;
            next = clampToCircle({hx > 0 ? (next.x - c.x) / hx : 0.0f, hy > 0 ? (next.y - c.y) / hy : 0.0f});
        } else if (keyboard && desktopKeys()) {
            using input::Key;
            auto held = [](Key a, Key b) { return input::keyHeld(a) || input::keyHeld(b); };
            next = {0, 0};
            if (held(Key::Right, Key::D)) next.x += 1;
            if (held(Key::Left, Key::A)) next.x -= 1;
            if (held(Key::Up, Key::W)) next.y += 1;
            if (held(Key::Down, Key::S)) next.y -= 1;
            // A game controller's stick pushes it as far as the stick is pushed.
            Vec2 pad = input::padStick();
            if (pad.x != 0 || pad.y != 0) next = pad;
            next = clampToCircle(next);  // a diagonal is as strong as a straight push
        } else {
            next = {0, 0};
        }
    }
    axis = next;
    pushed = captured || axis.x != 0 || axis.y != 0;
    if (pushed)
        raiseMove(this, joystickName, axis);
    else if (wasPushed)
        raiseMoveEnd(this, joystickName);
}

void VirtualJoystick::onDisabled() {
    bool wasPushed = pushed;
    forced_ = false;
    touchId_ = -1;
    mouse_ = false;
    axis = {};
    pushed = false;
    if (wasPushed) raiseGone(this, joystickName);
}

void VirtualJoystick::force(Vec2 value) {
    forced_ = true;
    touchId_ = -1;
    mouse_ = false;
    axis = {std::clamp(finiteOrZero(value.x), -1.0f, 1.0f), std::clamp(finiteOrZero(value.y), -1.0f, 1.0f)};
}

void VirtualJoystick::release() {
    if (!forced_) return;
    forced_ = false;
    axis = {};  // the next frame reads the real input again (and ends the move if nothing pushes)
}

// ---- JoystickCharacterControl ----

void JoystickCharacterControl::describe(ClassBuilder<JoystickCharacterControl>& c) {
    c.field("joystickName", &JoystickCharacterControl::joystickName);
    c.field("speed", &JoystickCharacterControl::speed);
    c.field("turnSpeed", &JoystickCharacterControl::turnSpeed);
    c.field("gravity", &JoystickCharacterControl::gravity);
    c.field("deadZone", &JoystickCharacterControl::deadZone);
    c.field("straightenWithin", &JoystickCharacterControl::straightenWithin);
    c.field("straightenSpeed", &JoystickCharacterControl::straightenSpeed);
    c.field("slowWhileTurning", &JoystickCharacterControl::slowWhileTurning);
}
SWIM_COMPONENT(JoystickCharacterControl);

void JoystickCharacterControl::onEnabled() {
    unsubscribe(moveSub_);
    unsubscribe(endSub_);
    // The handlers reach this control through its handle: once it is gone they do nothing and
    // are dropped, even when its scene went without running disabled hooks.
    Ref<JoystickCharacterControl> self = refAs<JoystickCharacterControl>();
    moveSub_ = subscribeMoveFor(*this, [self](const MoveEvent& ev) {
        JoystickCharacterControl* me = self.get();
        if (!me || ev.name != me->joystickName) return;
        me->axis_ = ev.axis;
        me->active_ = true;
    });
    auto stop = [self](const std::string& name) {
        JoystickCharacterControl* me = self.get();
        if (!me || name != me->joystickName) return;
        me->axis_ = {};
        me->active_ = false;
    };
    endSub_ = subscribeMoveEndFor(*this, stop, stop);
}

void JoystickCharacterControl::onDisabled() {
    unsubscribe(moveSub_);
    unsubscribe(endSub_);
    moveSub_ = endSub_ = 0;
    axis_ = {};
    active_ = false;
}

// The sideways push that turns: what lies inside the dead zone is no turn, the rest is scaled
// back to the full range so that a full push still turns at full speed.
float JoystickCharacterControl::turnPush(float x) const {
    float dz = std::clamp(deadZone, 0.0f, 0.99f);
    float a = std::fabs(x);
    if (a <= dz) return 0.0f;
    return std::copysign((a - dz) / (1.0f - dz), x);
}

// Degrees about the vertical from the heading to the nearest quarter turn (along or across the
// grid of the world axes), -45..45.
float JoystickCharacterControl::offGrid(const Transform& tr) {
    Vec3 f = tr.forward();
    float yaw = std::atan2(f.x, f.z) / kDeg2Rad;
    return std::remainder(std::round(yaw / 90.0f) * 90.0f - yaw, 360.0f);
}

void JoystickCharacterControl::update() {
    if (!active_) return;
    float dt = game_time::delta();
    Transform& tr = transform();
    float turn = turnPush(axis_.x);
    auto rotate = [&](float degrees) {
        tr.setRotation((Quat::axisAngle({0, 1, 0}, degrees) * tr.rotation()).normalized());
    };
    if (turn != 0 && dt != 0) {
        rotate(turn * turnSpeed * dt);
    } else if (straightenWithin > 0 && dt != 0) {
        // Not turning: a heading a little off a straight line settles onto it, so a turn held a
        // moment too long or too short still ends swimming straight down the lane.
        float off = offGrid(tr);
        if (off != 0 && std::fabs(off) <= straightenWithin) rotate(std::clamp(off, -straightenSpeed * dt, straightenSpeed * dt));
    }
    float forward = axis_.y;
    // Turning hard nearly stops the swim, so that a turn with the push still forward stays
    // close to the spot where it began instead of sweeping into the next lane.
    if (slowWhileTurning) forward *= (1.0f - std::fabs(turn)) * (1.0f - std::fabs(turn));
    Vec3 delta = tr.forward() * (forward * speed * dt);
    if (gravity) delta.y -= 9.81f * dt * dt;
    object().require<CharacterController>().move(delta);
}

}  // namespace swim::joystick
