/*
 * Turns a JSON state dump into text lines, each holding a full key, a tab and a compact JSON
 * value. flatten walks down recursively and hands the top-level objects array to flattenObjects,
 * which builds keys from paths and component types and calls flatten back for the values. Both
 * append to the same string, so lines come out in the order of the walk.
 */
#include "app/DumpPrint.hpp"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>

namespace swim::app {
namespace {

using nlohmann::json;

bool plainList(const json& v) {
    for (const json& e : v)
        if (e.is_object() || e.is_array()) return false;
    return true;
}

void flatten(const std::string& key, const json& v, std::string& out);

// The objects list by path, their components by type.
void flattenObjects(const std::string& key, const json& objects, std::string& out) {
    for (size_t i = 0; i < objects.size(); ++i) {
        const json& o = objects[i];
        // An object without a string path falls back to its index. The contains test must come
        // first, because [] on a const json requires the key to exist.
        std::string at = key + "[" + (o.is_object() && o.contains("path") && o["path"].is_string()
                                          ? o["path"].get<std::string>()
                                          : std::to_string(i)) +
                         "]";
        if (!o.is_object()) {
            flatten(at, o, out);
            continue;
        }
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (it.key() != "components" || !it->is_array()) {
                flatten(at + "." + it.key(), *it, out);
                continue;
            }
            std::map<std::string, int> seen;
            for (size_t c = 0; c < it->size(); ++c) {
                const json& comp = (*it)[c];
                std::string type = comp.is_object() ? comp.value("type", std::to_string(c)) : std::to_string(c);
                // Counts repeats of a type within one object: two BoxCollider entries become
                // components[BoxCollider] and components[BoxCollider#2], keeping their keys apart.
                int n = ++seen[type];
                std::string ckey = at + ".components[" + type + (n > 1 ? "#" + std::to_string(n) : "") + "]";
                if (!comp.is_object()) {
                    flatten(ckey, comp, out);
                    continue;
                }
                // The type is already in the key, so a component with no other fields prints no
                // line.
                for (auto f = comp.begin(); f != comp.end(); ++f)
                    if (f.key() != "type") flatten(ckey + "." + f.key(), *f, out);
            }
        }
    }
}

void flatten(const std::string& key, const json& v, std::string& out) {
    // Empty objects and arrays skip both branches and reach the last line, where they print as {}
    // or [].
    if (v.is_object() && !v.empty()) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string sub = key.empty() ? it.key() : key + "." + it.key();
            if (key.empty() && it.key() == "objects" && it->is_array())
                flattenObjects(sub, *it, out);
            else
                flatten(sub, *it, out);
        }
        return;
    }
    // A list of plain values such as [1,2,3] stays on one line, while [[1],[2]] is split into
    // key[0] and key[1].
    if (v.is_array() && !v.empty() && !plainList(v)) {
        for (size_t i = 0; i < v.size(); ++i) flatten(key + "[" + std::to_string(i) + "]", v[i], out);
        return;
    }
    // Invalid UTF-8 in a string is shown replaced rather than ending the listing.
    out += key + "\t" + v.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace

std::string dumpLines(const json& dump) {
    std::string out;
    flatten("", dump, out);
    return out;
}

int printDumpFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "swimrace: --print-dump: cannot read %s\n", path.c_str());
        return 2;
    }
    // The final false turns off parse exceptions; malformed text gives a discarded value, which
    // the next check refuses.
    json dump = json::parse(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), nullptr, false);
    if (dump.is_discarded() || !dump.is_object()) {
        std::fprintf(stderr, "swimrace: --print-dump: %s is not a state dump (a JSON object)\n", path.c_str());
        return 2;
    }
    std::string text = dumpLines(dump);
    std::fwrite(text.data(), 1, text.size(), stdout);
    // Output may still be buffered here, so flushing lets a failed write show in the exit status.
    return std::fflush(stdout) == 0 ? 0 : 2;
}

}  // namespace swim::app
