// Scene files: the top-level "look" block, how the scene is lit and what lies around it.
//   "look": {"sun": {"direction": [x, y, z], "color": [r, g, b], "strength": s},
//            "ambient": {"sky": [r, g, b], "ground": [r, g, b]},
//            "sky": {"top": [r, g, b], "horizon": [r, g, b]},
//            "fog": {"start": metres, "end": metres}, "shadows": true}
// Every part may be left out; colours are 0..1 (as the scene's other colours, before lighting).
#include <cmath>

#include "engine/core/SceneLoaderParts.hpp"

namespace swim::engine::sceneload {

namespace {

// Keys of one block: each named in `known`, else an error naming the block.
bool onlyKeys(const json& j, std::initializer_list<const char*> known, const std::string& where,
              std::vector<std::string>& errors) {
    if (!j.is_object()) {
        errors.push_back(where + ": must be an object");
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool ok = false;
        for (const char* k : known) ok = ok || it.key() == k;
        if (!ok) errors.push_back(where + ": unknown key \"" + it.key() + "\"");
    }
    return true;
}

bool finiteNumber(const json& v) {
    return v.is_number() && std::isfinite(v.get<double>());
}

// Three numbers; colours (`colour`) must lie in 0..1.
bool readTriple(const json& j, const char* key, const std::string& where, bool colour, Vec3& out,
                std::vector<std::string>& errors) {
    if (!j.contains(key)) return false;
    const json& v = j[key];
    bool ok = v.is_array() && v.size() == 3 && finiteNumber(v[0]) && finiteNumber(v[1]) && finiteNumber(v[2]);
    Vec3 r = ok ? Vec3{v[0].get<float>(), v[1].get<float>(), v[2].get<float>()} : Vec3{};
    if (ok && colour)
        for (float c : {r.x, r.y, r.z}) ok = ok && c >= 0 && c <= 1;
    if (!ok) {
        errors.push_back(where + ": \"" + key + "\" must be 3 " + (colour ? "numbers from 0 to 1" : "numbers"));
        return false;
    }
    out = r;
    return true;
}

bool readColour(const json& j, const char* key, const std::string& where, Color& out,
                std::vector<std::string>& errors) {
    Vec3 c;
    if (!readTriple(j, key, where, true, c, errors)) return false;
    out = {c.x, c.y, c.z, 1};
    return true;
}

bool readNumber(const json& j, const char* key, const std::string& where, float low, float high, float& out,
                std::vector<std::string>& errors) {
    if (!j.contains(key)) return false;
    const json& v = j[key];
    if (!finiteNumber(v) || v.get<float>() < low || v.get<float>() > high) {
        errors.push_back(where + ": \"" + key + "\" must be a number from " + std::to_string(static_cast<int>(low)) +
                         " to " + std::to_string(static_cast<int>(high)));
        return false;
    }
    out = v.get<float>();
    return true;
}

}  // namespace

void Loader::readLook(const json& j, const std::string& where, SceneLook& out) {
    if (!onlyKeys(j, {"sun", "ambient", "sky", "fog", "shadows"}, where, errors_)) return;
    if (j.contains("sun") && onlyKeys(j["sun"], {"direction", "color", "strength"}, where + ".sun", errors_)) {
        const json& sun = j["sun"];
        Vec3 d;
        if (readTriple(sun, "direction", where + ".sun", false, d, errors_)) {
            if (d.length() < 1e-4f || d.y <= 0)
                error(where + ".sun: \"direction\" must point up into the sky (y above 0)");
            else
                out.toSun = d.normalized();
        }
        readColour(sun, "color", where + ".sun", out.sunColor, errors_);
        readNumber(sun, "strength", where + ".sun", 0, 4, out.sunStrength, errors_);
    }
    if (j.contains("ambient") && onlyKeys(j["ambient"], {"sky", "ground"}, where + ".ambient", errors_)) {
        readColour(j["ambient"], "sky", where + ".ambient", out.skyLight, errors_);
        readColour(j["ambient"], "ground", where + ".ambient", out.groundLight, errors_);
    }
    if (j.contains("sky") && onlyKeys(j["sky"], {"top", "horizon"}, where + ".sky", errors_)) {
        Color c;
        if (readColour(j["sky"], "top", where + ".sky", c, errors_)) out.skyTop = c;
        if (readColour(j["sky"], "horizon", where + ".sky", c, errors_)) out.skyHorizon = c;
    }
    if (j.contains("fog") && onlyKeys(j["fog"], {"start", "end"}, where + ".fog", errors_)) {
        readNumber(j["fog"], "start", where + ".fog", 0, 100000, out.fogStart, errors_);
        readNumber(j["fog"], "end", where + ".fog", 0, 100000, out.fogEnd, errors_);
        if (out.fogEnd <= out.fogStart) error(where + ".fog: \"end\" must lie beyond \"start\"");
    }
    if (j.contains("shadows")) {
        if (j["shadows"].is_boolean())
            out.shadows = j["shadows"].get<bool>();
        else
            error(where + ": \"shadows\" must be true or false");
    }
}

}  // namespace swim::engine::sceneload
