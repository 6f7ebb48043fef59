/*
 * Builds one JSON object from the running game. It reads run state, stored settings, class statics
 * and scene objects in turn, and only then lets each service add to the finished object. It
 * changes nothing in the scene itself and relies on the class descriptions for field names.
 */
#include "engine/core/StateDump.hpp"

#include "engine/core/Runtime.hpp"
#include "engine/core/SceneLoader.hpp"
#include "platform/Describe.hpp"
#include "platform/Ui.hpp"

namespace swim::engine {

using nlohmann::json;

namespace {
// The fixed json return type is needed because std::visit wants one result type for whichever
// alternative the variant holds.
json staticToJson(const StaticValue& v) {
    return std::visit([](const auto& x) -> json { return x; }, v);
}
}  // namespace

json stateDump(Runtime& rt) {
    json out;
    out["scene"] = rt.sceneIndex();
    out["frame"] = rt.frameCount();
    out["time"] = rt.scaledNow();
    out["unscaled_time"] = rt.unscaledNow();
    out["time_scale"] = rt.timeScale();
    // Starting from json::object() makes an empty store print as {} where a default json value
    // would print as null.
    json store = json::object();
    for (const auto& [k, v] : rt.store().values()) store[k] = v;
    out["store"] = store;
    json statics = json::object();
    for (const ClassInfo* c : allClasses())
        for (const auto& s : c->statics) statics[s.name] = staticToJson(s.read());
    out["statics"] = statics;
    json objects = json::array();
    // Without a scene the list stays an empty array, so readers find "objects" either way.
    if (Scene* scene = rt.scene()) {
        scene->forEachObject([&](SceneObject& o) {
            if (o.destroyed()) return;
            json j;
            j["path"] = o.path();
            j["name"] = o.name();
            j["tag"] = o.tag();
            j["active"] = o.activeSelf();
            j["active_in_tree"] = o.activeInTree();
            Vec3 p = o.transform().position();
            j["position"] = json::array({p.x, p.y, p.z});
            if (auto* t = o.get<TextLabel>())
                j["text"] = t->text;
            else if (auto* u = o.get<UiText>())
                j["text"] = u->text;
            json comps = json::array();
            for (auto& c : o.components()) {
                // Look-only components are left out whole, and look-only fields of the others are
                // dropped below.
                if (c->destroyed() || c->classInfo().lookOnly) continue;
                json cj;
                cj["type"] = c->typeName();
                cj["enabled"] = c->enabled();
                json fields = json::object();
                for (const auto& f : c->classInfo().fields)
                    if (!f.lookOnly) fields[f.name] = fieldToJson(*c, f);
                cj["fields"] = fields;
                comps.push_back(cj);
            }
            j["components"] = comps;
            objects.push_back(j);
        });
    }
    out["objects"] = objects;
    for (const auto& s : rt.services()) s->dump(rt, out);  // the sound layer's "audio", ...
    return out;
}

}  // namespace swim::engine
