// Scene files: references between objects (resolved once the tree exists, or at the end of a
// prefab instance for the references written inside it) and the bindings of buttons to
// operations.
#include "engine/core/SceneLoaderParts.hpp"
#include "engine/core/UiSystem.hpp"
#include "platform/Ui.hpp"

namespace swim::engine::sceneload {

// With a base, the path is relative to it, and an empty path or "." means the base itself;
// Transform::find would take "." for a child's name. Without a base the whole scene is searched.
SceneObject* Loader::findFrom(SceneObject* base, const std::string& path) {
    if (base) return path.empty() || path == "." ? base : base->transform().find(path);
    return scene_.find(path);
}

// Resolves the references queued from `first` on and forgets them.
void Loader::resolveRefs(size_t first) {
    // Entries before first stay queued. With five queued and first at 3, only the last two are
    // resolved, and the queue shrinks back to three. A failed reference adds an error and the loop
    // goes on, so one load can report several.
    for (size_t i = first; i < refs_.size(); ++i) {
        const PendingRef& r = refs_[i];
        SceneObject* target = findFrom(r.base, r.path);
        if (!target) {
            error(r.where + ": no object at \"" + r.path + "\"" + (r.base ? " inside the prefab" : ""));
            continue;
        }
        void* addr = r.field->address(*r.component);
        if (r.field->kind == FieldKind::Object) {
            *static_cast<ObjectRef*>(addr) = target->ref();
        } else if (r.field->kind == FieldKind::ObjectList) {
            (*static_cast<std::vector<ObjectRef>*>(addr))[static_cast<size_t>(r.index)] = target->ref();
        } else {
            // The first component the field accepts wins, in the order the target holds them.
            Component* match = nullptr;
            for (auto& c : target->components())
                if (r.field->refAccepts(*c)) {
                    match = c.get();
                    break;
                }
            if (!match) {
                error(r.where + ": \"" + r.path + "\" has no component of the field's type");
                continue;
            }
            *static_cast<HandleBase*>(addr) = HandleBase(match->slot(), match->generation());
        }
    }
    // Failed entries are dropped as well, so a later call does not report them again.
    refs_.resize(first);
}

// Object references first, then bindings. A binding is only checked here: parsed is discarded
// afterwards. Each test needs the result of the one before, so a binding yields at most one error.
void Loader::resolve() {
    resolveRefs(0);
    for (auto& b : bindings_) {
        ui::Binding parsed;
        std::string err;
        if (!ui::parseBinding(b.text, parsed, err)) {
            error(b.where + ": " + err);
            continue;
        }
        // Binding paths start at the scene, not at a prefab root.
        SceneObject* target = scene_.find(parsed.path);
        if (!target) {
            error(b.where + ": binding \"" + b.text + "\": no object at \"" + parsed.path + "\"");
            continue;
        }
        const ClassInfo* info = findClass(parsed.type);
        if (!info) {
            error(b.where + ": binding \"" + b.text + "\": unknown component type " + parsed.type);
            continue;
        }
        if (!info->operation(parsed.operation)) {
            error(b.where + ": binding \"" + b.text + "\": " + parsed.type + " has no operation " + parsed.operation);
            continue;
        }
        if (!target->getByTypeName(parsed.type))
            error(b.where + ": binding \"" + b.text + "\": \"" + parsed.path + "\" has no " + parsed.type);
    }
}

// Each problem is named by the component's object as it ends up in the scene (after renames by
// overrides) and by the file the component was written in.
void Loader::checkComponents() {
    for (const Built& b : built_) {
        LoadCheck check;
        b.component->classInfo().loadCheck(*b.component, check);
        std::string where = objectWhere(b.file, b.component->object().path()) + ", component " +
                            b.component->typeName();
        if (!b.overriddenIn.empty() && b.overriddenIn != b.file) where += " (with the overrides of " + b.overriddenIn + ")";
        for (const auto& p : check.problems())
            error(where + (p.field.empty() ? std::string() : ", field " + p.field) + ": " + p.what);
    }
}

}  // namespace swim::engine::sceneload
