// Scene files: component fields. Numbers are checked for range and finiteness, vectors and
// colours for their length, lists element by element; references and bindings are queued for
// SceneLoaderRefs.cpp; animation clips are read with their tracks and keys.
#include <climits>
#include <cmath>

#include "engine/core/SceneLoaderJson.hpp"
#include "engine/core/SceneLoaderParts.hpp"

namespace swim::engine::sceneload {

// Sets the named fields and leaves the others as they are, so an override changes just what it
// lists. A bad entry is reported and the loop goes on to the next key. "type" is skipped for a
// plain component because buildComponent has already used it, and "enabled" is handled before the
// field lookup because it belongs to the component itself.
void Loader::applyFields(const json& cj, Component& c, const std::string& cwhere, SceneObject* refBase, bool isOverride) {
    if (!cj.is_object()) return error(cwhere + ": fields must be an object");
    const ClassInfo& info = c.classInfo();
    for (auto it = cj.begin(); it != cj.end(); ++it) {
        const std::string& key = it.key();
        if (!isOverride && key == "type") continue;
        if (key == "enabled") {
            if (it.value().is_boolean())
                c.setEnabled(it.value().get<bool>());
            else
                error(cwhere + ", field enabled: expected true or false");
            continue;
        }
        const FieldInfo* f = info.field(key);
        if (!f) {
            error(cwhere + ": unknown field \"" + key + "\"");
            continue;
        }
        setField(c, *f, it.value(), cwhere + ", field " + key, refBase);
    }
}

// Reads one number as int or float and writes out only on success, so a refused value leaves the
// field as it was. For int, 2.0 is refused because JSON holds it as a fraction. 3000000000 is
// above INT_MAX, is replaced by LLONG_MAX and fails the range check; read as signed,
// 18446744073709551615 would have become -1 and passed. Negative numbers take the signed path.
template <class T>
bool Loader::number(const json& v, T& out, const std::string& where) {
    if constexpr (std::is_same_v<T, int>) {
        if (!v.is_number_integer()) return error(where + ": expected a whole number, got " + shortDump(v)), false;
        // Above the signed 64-bit range, reading it signed would wrap it round.
        auto n = v.is_number_unsigned() && v.get<unsigned long long>() > INT_MAX ? LLONG_MAX : v.get<long long>();
        if (n < INT_MIN || n > INT_MAX) return error(where + ": " + shortDump(v) + " does not fit a 32-bit integer"), false;
        out = static_cast<int>(n);
    } else {
        if (!v.is_number()) return error(where + ": expected a number, got " + shortDump(v)), false;
        // Range is checked on the double, before the cast. The limit lies a little under the
        // largest float, about 3.4e38, so the cast cannot overflow.
        double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > 3.0e38) return error(where + ": " + shortDump(v) + " is not a finite number"), false;
        out = static_cast<float>(d);
    }
    return true;
}

// Writes one checked value through an untyped address, so f.kind has to match the member's real
// type. Plain values are stored at once. References given as paths are only queued, since their
// target may not be built yet; the queue keeps the addresses of the component and of the field
// description, and both must outlive it.
void Loader::setField(Component& c, const FieldInfo& f, const json& v, const std::string& where, SceneObject* refBase) {
    void* addr = f.address(c);
    // A later value of a reference field (a second override) replaces one still waiting to resolve.
    if (f.kind == FieldKind::Object || f.kind == FieldKind::ComponentRef || f.kind == FieldKind::ObjectList)
        std::erase_if(refs_, [&](const PendingRef& r) { return r.component == &c && r.field == &f; });
    switch (f.kind) {
        case FieldKind::Int: number(v, *static_cast<int*>(addr), where); break;
        case FieldKind::Float: number(v, *static_cast<float*>(addr), where); break;
        case FieldKind::Bool:
            if (v.is_boolean())
                *static_cast<bool*>(addr) = v.get<bool>();
            else
                error(where + ": expected true or false, got " + shortDump(v));
            break;
        case FieldKind::String:
            if (v.is_string())
                *static_cast<std::string*>(addr) = v.get<std::string>();
            else
                error(where + ": expected a string, got " + shortDump(v));
            break;
        case FieldKind::Vec2: {
            float a = 0, b = 0;
            if (!v.is_array() || v.size() != 2) {
                error(where + ": expected an array of 2 numbers, got " + shortDump(v));
            } else if (number(v[0], a, where) && number(v[1], b, where)) {
                *static_cast<Vec2*>(addr) = {a, b};
            }
            break;
        }
        case FieldKind::Vec3: {
            float a = 0, b = 0, d = 0;
            if (!v.is_array() || v.size() != 3) {
                error(where + ": expected an array of 3 numbers, got " + shortDump(v));
            } else if (number(v[0], a, where) && number(v[1], b, where) && number(v[2], d, where)) {
                *static_cast<Vec3*>(addr) = {a, b, d};
            }
            break;
        }
        case FieldKind::Color: {
            // Alpha starts at 1, so [0.5, 0, 0] gives an opaque {0.5, 0, 0, 1}.
            float p[4] = {1, 1, 1, 1};
            if (!v.is_array() || v.size() < 3 || v.size() > 4) {
                error(where + ": expected a colour [r, g, b] or [r, g, b, a], got " + shortDump(v));
                break;
            }
            bool ok = true;
            // number() stands before ok so that it runs for each part and reports each bad one;
            // the other order would stop at the first.
            for (size_t i = 0; i < v.size(); ++i) ok = number(v[i], p[i], where) && ok;
            if (ok) *static_cast<Color*>(addr) = {p[0], p[1], p[2], p[3]};
            break;
        }
        case FieldKind::Object:
        case FieldKind::ComponentRef:
            if (v.is_null()) {
                // Takes effect at once. It lasts because an earlier path still waiting for this
                // field was dropped above; otherwise resolving that path later would undo the
                // null.
                static_cast<HandleBase*>(addr)->reset();
            } else if (v.is_string()) {
                // The index -1 marks a single reference; entries of an object list carry their
                // position instead.
                refs_.push_back({&c, &f, -1, v.get<std::string>(), refBase, where});
            } else {
                error(where + ": expected the path of an object or null, got " + shortDump(v));
            }
            break;
        case FieldKind::IntList:
        case FieldKind::FloatList:
        case FieldKind::StringList:
        case FieldKind::ObjectList: setList(c, f, addr, v, where, refBase); break;
        case FieldKind::Clips: setClips(*static_cast<std::vector<AnimationClip>*>(addr), v, where); break;
    }
    // String lists named on... (onClick, onDrag, ...) are bindings to operations.
    if (f.kind == FieldKind::StringList && f.name.size() > 2 && f.name.compare(0, 2, "on") == 0)
        for (const auto& text : *static_cast<std::vector<std::string>*>(addr)) bindings_.push_back({text, where});
}

// Clips: [{"name", "length", "loop", "tracks": [{"path", "property", "keys": [[t, x, y, z], ...]}]}]
void Loader::setClips(std::vector<AnimationClip>& out, const json& v, const std::string& where) {
    // The new list is built aside and replaces the old one at the end, so an override of clips
    // supplies the full list and is not merged with what the prefab had. A value that is not an
    // array leaves the old clips in place.
    if (!v.is_array()) return error(where + ": expected an array of clips, got " + shortDump(v));
    std::vector<AnimationClip> clips;
    for (size_t i = 0; i < v.size(); ++i) {
        const json& cj = v[i];
        std::string cw = where + "[" + std::to_string(i) + "]";
        if (!cj.is_object() || !cj.contains("name") || !cj["name"].is_string()) {
            error(cw + ": a clip needs a \"name\"");
            continue;
        }
        AnimationClip clip;
        clip.name = cj["name"].get<std::string>();
        cw += " (" + clip.name + ")";
        for (auto it = cj.begin(); it != cj.end(); ++it)
            if (it.key() != "name" && it.key() != "length" && it.key() != "loop" && it.key() != "tracks")
                error(cw + ": unknown clip key \"" + it.key() + "\"");
        // The sign is tested only if the number could be read, so a wrong type gives one message
        // and not two. Without the key, the clip keeps its default length.
        if (cj.contains("length") && number(cj["length"], clip.length, cw + ".length") && !(clip.length > 0))
            error(cw + ".length: must be greater than 0");
        if (cj.contains("loop")) {
            if (cj["loop"].is_boolean())
                clip.loop = cj["loop"].get<bool>();
            else
                error(cw + ".loop: expected true or false");
        }
        // Static so that the reference below has something lasting to bind to when a clip has no
        // tracks.
        static const json kNoTracks = json::array();
        const json& tracks = cj.contains("tracks") ? cj["tracks"] : kNoTracks;
        if (!tracks.is_array()) error(cw + ".tracks: expected an array");
        // The array test is repeated in the condition because the error above does not leave the
        // clip; with a wrong type the loop is skipped and the clip is still added.
        for (size_t t = 0; tracks.is_array() && t < tracks.size(); ++t) {
            const json& tj = tracks[t];
            std::string tw = cw + ".tracks[" + std::to_string(t) + "]";
            ClipTrack track;
            // A missing "property" yields a null value here, which fails the string test, so
            // absence and wrong type share one message.
            if (!tj.is_object() || !tj.value("property", json()).is_string() || !tj.contains("keys")) {
                error(tw + ": a track needs \"property\" and \"keys\"");
                continue;
            }
            // Must come before the read below: value() throws when the key exists with a type it
            // cannot convert.
            if (tj.contains("path") && !tj["path"].is_string()) {
                error(tw + ".path: expected the path of an object below the player, got " + shortDump(tj["path"]));
                continue;
            }
            track.path = tj.value("path", std::string());
            track.property = tj["property"].get<std::string>();
            if (track.property != "position" && track.property != "rotation") {
                error(tw + ": property must be \"position\" or \"rotation\", got \"" + track.property + "\"");
                continue;
            }
            const json& keys = tj["keys"];
            if (!keys.is_array() || keys.empty()) {
                error(tw + ".keys: expected [[time, x, y, z], ...]");
                continue;
            }
            bool ok = true;
            // Times and values grow together, one entry of each per key, so index k in one belongs
            // to index k in the other. The first bad key ends the track.
            for (size_t k = 0; k < keys.size() && ok; ++k) {
                std::string kw = tw + ".keys[" + std::to_string(k) + "]";
                float q[4] = {0, 0, 0, 0};
                if (!keys[k].is_array() || keys[k].size() != 4) {
                    error(kw + ": expected [time, x, y, z]");
                    ok = false;
                    break;
                }
                for (size_t n = 0; n < 4; ++n) ok = number(keys[k][n], q[n], kw) && ok;
                // Equal times are accepted: 0, 1, 1, 2 passes, while 0, 2, 1 fails at the third
                // key because 1 is less than 2. The empty test protects back() on the first key.
                if (ok && !track.times.empty() && q[0] < track.times.back()) {
                    error(kw + ": keys must be in time order");
                    ok = false;
                }
                if (ok) {
                    track.times.push_back(q[0]);
                    track.values.push_back({q[1], q[2], q[3]});
                }
            }
            // A track with a bad key is dropped as a whole, while its clip and the remaining
            // tracks are still read.
            if (ok) clip.tracks.push_back(std::move(track));
        }
        clips.push_back(std::move(clip));
    }
    out = std::move(clips);
}

// Replaces the whole list and does not append to it. Elements are checked one by one, and each
// message carries the index, so several bad entries show up in one load.
void Loader::setList(Component& c, const FieldInfo& f, void* addr, const json& v, const std::string& where, SceneObject* refBase) {
    if (!v.is_array()) return error(where + ": expected an array, got " + shortDump(v));
    switch (f.kind) {
        case FieldKind::IntList: {
            // Sized in advance, so a refused element stays 0 and the others keep their positions.
            // The float list works the same way, while the string list leaves a refused element
            // out.
            std::vector<int> out(v.size());
            for (size_t i = 0; i < v.size(); ++i) number(v[i], out[i], where + "[" + std::to_string(i) + "]");
            *static_cast<std::vector<int>*>(addr) = std::move(out);
            break;
        }
        case FieldKind::FloatList: {
            std::vector<float> out(v.size());
            for (size_t i = 0; i < v.size(); ++i) number(v[i], out[i], where + "[" + std::to_string(i) + "]");
            *static_cast<std::vector<float>*>(addr) = std::move(out);
            break;
        }
        case FieldKind::StringList: {
            std::vector<std::string> out;
            for (size_t i = 0; i < v.size(); ++i) {
                if (!v[i].is_string())
                    error(where + "[" + std::to_string(i) + "]: expected a string, got " + shortDump(v[i]));
                else
                    out.push_back(v[i].get<std::string>());
            }
            *static_cast<std::vector<std::string>*>(addr) = std::move(out);
            break;
        }
        case FieldKind::ObjectList: {
            auto& out = *static_cast<std::vector<ObjectRef>*>(addr);
            // Sized now with empty handles so that a resolved reference has a slot to go to. ["A",
            // null, "B"] gives three empty slots and queues entries for index 0 and 2; slot 1
            // stays empty. setField must already have dropped older entries for this field: if a
            // list of three were replaced by a list of one, a waiting index 2 would lie past the
            // end.
            out.assign(v.size(), ObjectRef{});
            for (size_t i = 0; i < v.size(); ++i) {
                if (v[i].is_string())
                    refs_.push_back({&c, &f, static_cast<long>(i), v[i].get<std::string>(), refBase, where + "[" + std::to_string(i) + "]"});
                else if (!v[i].is_null())
                    error(where + "[" + std::to_string(i) + "]: expected the path of an object or null, got " + shortDump(v[i]));
            }
            break;
        }
        // setField sends only the four list kinds here.
        default: break;
    }
}

}  // namespace swim::engine::sceneload
