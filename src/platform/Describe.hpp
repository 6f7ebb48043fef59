#pragma once
// How a component class describes itself: its fields (for scene files and state dumps), its
// operations (for UI buttons and named messages), its timed sequences (started by name), its
// class-wide operations and its class-wide statics (reset when a test begins a fresh program run,
// listed in state dumps). Scripts of other folders reach a class's operations and statics by name
// (runClassOperation, setClassStatic), so that no script folder includes one above it.
//
//   void TimeController::describe(swim::ClassBuilder<TimeController>& c) {
//       c.field("timeTM", &TimeController::timeTM);
//       c.sequence("buttons", &TimeController::buttons);
//       c.staticField("isGamePaused", &isGamePaused, false);
//   }
//   SWIM_COMPONENT(TimeController);
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include "platform/Component.hpp"
#include "platform/Handle.hpp"
#include "platform/Math.hpp"
#include "platform/Sequence.hpp"

namespace swim {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color, Color) = default;
};

struct AnimationClip;

enum class FieldKind { Int, Float, Bool, String, Vec2, Vec3, Color, Object, ComponentRef, IntList, FloatList, StringList, ObjectList, Clips };

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Int;
    std::function<void*(Component&)> address;        // the member inside a component
    std::function<bool(const Component&)> refAccepts;  // component references: is it of the field's type
    std::string refTypeLabel;                          // for messages
    // Only for drawing (a surface's look, say): read from scene files, left out of state dumps,
    // so that what the game does reads the same whatever it looks like.
    bool lookOnly = false;
};

// The one argument an operation may take.
using OpArg = std::variant<std::monostate, bool, int, float, std::string>;

struct OperationInfo {
    std::string name;
    int argIndex = 0;  // which OpArg alternative it takes (0 = none)
    std::function<void(Component&, const OpArg&)> run;
};

struct SequenceInfo {
    std::string name;
    std::function<Sequence(Component&)> make;
};

using StaticValue = std::variant<bool, int, float, double, std::string>;
struct StaticInfo {
    std::string name;  // "Class.field"
    std::function<void()> reset;
    std::function<StaticValue()> read;
    // Sets a plain value; false when the value is not of the static's type (or it is no plain one).
    std::function<bool(const StaticValue&)> write;
};

// What a component finds wrong with its own fields once its scene file is loaded (every
// reference resolved): each problem names the field (or none, for the component as a whole), and
// the loader reports it like any other load error and refuses the scene. Classes check here what
// their hooks would otherwise trip over in every frame: lists too short or with holes, objects
// without the part the script needs, numbers the script divides by.
class LoadCheck {
public:
    struct Problem {
        std::string field;  // "wheels[2]", say; empty for the component as a whole
        std::string what;
    };
    void fail(std::string field, std::string what) { problems_.push_back({std::move(field), std::move(what)}); }
    // A number a script divides by, or scales a range with: it must be above 0.
    void positive(const std::string& field, float value) {
        if (value > 0) return;
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        fail(field, std::string(text) + " must be greater than 0");
    }
    const std::vector<Problem>& problems() const { return problems_; }

private:
    std::vector<Problem> problems_;
};

// An operation of the class itself, not of one of its components.
struct ClassOperationInfo {
    std::string name;
    std::function<void()> run;
};

struct ClassInfo {
    std::string name;
    const std::type_info* type = nullptr;
    std::function<std::unique_ptr<Component>()> make;
    std::function<bool(const Component&)> isA;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::vector<SequenceInfo> sequences;
    std::vector<StaticInfo> statics;
    std::vector<ClassOperationInfo> classOperations;
    bool hasUpdate = true, hasAfterFrame = true, hasGui = true, hasPhysicsStep = true;
    // A component that only draws (a figure's moving limbs): state dumps leave it out.
    bool lookOnly = false;
    // Checks a loaded component's fields (see LoadCheck); empty when the class has none.
    std::function<void(const Component&, LoadCheck&)> loadCheck;

    const FieldInfo* field(std::string_view n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
    const OperationInfo* operation(std::string_view n) const {
        for (auto& o : operations)
            if (o.name == n) return &o;
        return nullptr;
    }
    const SequenceInfo* sequence(std::string_view n) const {
        for (auto& s : sequences)
            if (s.name == n) return &s;
        return nullptr;
    }
};

namespace detail {
template <class M> struct FieldKindOf;
template <> struct FieldKindOf<int> { static constexpr FieldKind kind = FieldKind::Int; };
template <> struct FieldKindOf<float> { static constexpr FieldKind kind = FieldKind::Float; };
template <> struct FieldKindOf<bool> { static constexpr FieldKind kind = FieldKind::Bool; };
template <> struct FieldKindOf<std::string> { static constexpr FieldKind kind = FieldKind::String; };
template <> struct FieldKindOf<Vec2> { static constexpr FieldKind kind = FieldKind::Vec2; };
template <> struct FieldKindOf<Vec3> { static constexpr FieldKind kind = FieldKind::Vec3; };
template <> struct FieldKindOf<Color> { static constexpr FieldKind kind = FieldKind::Color; };
template <> struct FieldKindOf<ObjectRef> { static constexpr FieldKind kind = FieldKind::Object; };
template <class T> struct FieldKindOf<Ref<T>> { static constexpr FieldKind kind = FieldKind::ComponentRef; };
template <> struct FieldKindOf<std::vector<int>> { static constexpr FieldKind kind = FieldKind::IntList; };
template <> struct FieldKindOf<std::vector<float>> { static constexpr FieldKind kind = FieldKind::FloatList; };
template <> struct FieldKindOf<std::vector<std::string>> { static constexpr FieldKind kind = FieldKind::StringList; };
template <> struct FieldKindOf<std::vector<ObjectRef>> { static constexpr FieldKind kind = FieldKind::ObjectList; };
template <> struct FieldKindOf<std::vector<AnimationClip>> { static constexpr FieldKind kind = FieldKind::Clips; };

template <class M> struct RefTarget { using type = void; };
template <class T> struct RefTarget<Ref<T>> { using type = T; };

template <class V>
constexpr bool isStaticAlternative = std::is_same_v<V, bool> || std::is_same_v<V, int> || std::is_same_v<V, float> ||
                                     std::is_same_v<V, double> || std::is_same_v<V, std::string>;

template <class V> StaticValue toStatic(const V& v) {
    if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, int> || std::is_same_v<V, float> ||
                  std::is_same_v<V, double> || std::is_same_v<V, std::string>)
        return v;
    else if constexpr (std::is_integral_v<V>)
        return static_cast<int>(v);
    else
        return std::string("<object>");
}
}  // namespace detail

template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    // A field of the class or of one of its bases.
    template <class M, class C>
    ClassBuilder& field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = std::move(name);
        f.kind = detail::FieldKindOf<M>::kind;
        f.address = [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); };
        using Target = typename detail::RefTarget<M>::type;
        if constexpr (!std::is_void_v<Target>) {
            f.refAccepts = [](const Component& c) { return dynamic_cast<const Target*>(&c) != nullptr; };
            f.refTypeLabel = typeid(Target).name();
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A field that only changes how things look: see FieldInfo::lookOnly.
    template <class M, class C>
    ClassBuilder& lookField(std::string name, M C::*member) {
        field(std::move(name), member);
        info_.fields.back().lookOnly = true;
        return *this;
    }
    // The whole class only draws: see ClassInfo::lookOnly.
    ClassBuilder& lookOnly() {
        info_.lookOnly = true;
        return *this;
    }

    // A field of a struct member of the class, named "member.field" in scene files and dumps.
    template <class M, class S, class C>
    ClassBuilder& field(std::string name, S C::*outer, M S::*inner) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = std::move(name);
        f.kind = detail::FieldKindOf<M>::kind;
        f.address = [outer, inner](Component& c) -> void* { return &((static_cast<T&>(c).*outer).*inner); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    ClassBuilder& operation(std::string name, void (T::*fn)()) {
        info_.operations.push_back({std::move(name), 0, [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    template <class A>
    ClassBuilder& operation(std::string name, void (T::*fn)(A)) {
        using V = std::decay_t<A>;
        constexpr int idx = std::is_same_v<V, bool> ? 1 : std::is_same_v<V, int> ? 2 : std::is_same_v<V, float> ? 3 : 4;
        info_.operations.push_back({std::move(name), idx, [fn](Component& c, const OpArg& a) {
                                        V v{};
                                        if (auto* p = std::get_if<V>(&a)) v = *p;
                                        (static_cast<T&>(c).*fn)(v);
                                    }});
        return *this;
    }

    ClassBuilder& sequence(std::string name, Sequence (T::*fn)()) {
        info_.sequences.push_back({std::move(name), [fn](Component& c) { return (static_cast<T&>(c).*fn)(); }});
        return *this;
    }

    // A class-wide static and the value a fresh program run gives it.
    template <class V, class S>
    ClassBuilder& staticField(std::string name, V* address, S startValue) {
        V start = static_cast<V>(startValue);
        info_.statics.push_back({info_.name + "." + name, [address, start] { *address = start; },
                                 [address] { return detail::toStatic(*address); },
                                 [address](const StaticValue& v) {
                                     if constexpr (detail::isStaticAlternative<V>) {
                                         if (const V* p = std::get_if<V>(&v)) {
                                             *address = *p;
                                             return true;
                                         }
                                     }
                                     return false;
                                 }});
        return *this;
    }

    // What the class checks of a component once its scene is loaded (see LoadCheck).
    ClassBuilder& loadCheck(void (T::*fn)(LoadCheck&) const) {
        info_.loadCheck = [fn](const Component& c, LoadCheck& check) { (static_cast<const T&>(c).*fn)(check); };
        return *this;
    }

    // A class-wide operation, run by name with runClassOperation("Class", "name").
    ClassBuilder& classOperation(std::string name, void (*fn)()) {
        info_.classOperations.push_back({std::move(name), fn});
        return *this;
    }

    // A class-wide static that is not a plain value (an ad object, say): how to reset it for a
    // fresh program run and what the state dump shows of it.
    ClassBuilder& staticValue(std::string name, std::function<void()> reset, std::function<StaticValue()> read) {
        info_.statics.push_back({info_.name + "." + name, std::move(reset), std::move(read), nullptr});
        return *this;
    }

private:
    ClassInfo& info_;
};

namespace detail {
void addClass(std::unique_ptr<ClassInfo> info);
}

template <class T>
bool registerComponent(const char* name) {
    auto info = std::make_unique<ClassInfo>();
    info->name = name;
    info->type = &typeid(T);
    info->make = [] { return std::make_unique<T>(); };
    info->isA = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    info->hasUpdate = !std::is_same_v<decltype(&T::update), decltype(&Component::update)>;
    info->hasAfterFrame = !std::is_same_v<decltype(&T::afterFrame), decltype(&Component::afterFrame)>;
    info->hasGui = !std::is_same_v<decltype(&T::gui), decltype(&Component::gui)>;
    info->hasPhysicsStep = !std::is_same_v<decltype(&T::physicsStep), decltype(&Component::physicsStep)>;
    ClassBuilder<T> builder(*info);
    T::describe(builder);
    detail::addClass(std::move(info));
    return true;
}

// The registered class that a C++ type was registered as, or null.
const ClassInfo* findClass(std::string_view name);
const ClassInfo* findClass(const std::type_info& type);
std::vector<const ClassInfo*> allClasses();

// Runs a class-wide operation of a registered class by name; false, with an error line, when the
// class or the operation is not there.
bool runClassOperation(std::string_view className, std::string_view operation);
// Sets a class-wide static by its "Class.field" name; false, with an error line, when there is
// none by that name or the value is not of its type.
bool setClassStatic(std::string_view name, const StaticValue& value);

}  // namespace swim

#define SWIM_COMPONENT(T) \
    [[maybe_unused]] static const bool swimRegistered_##T = ::swim::registerComponent<T>(#T)
