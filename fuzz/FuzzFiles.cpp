/*
 * Turns raw fuzz input into files that the loaders can open by path. A bundle is split into named
 * parts in memory, each later part's name is checked as text alone, and what passes goes through
 * one writer into a folder of this process. That folder is made on first use and shared by later
 * inputs, so a target that needs a clean start clears its own subfolder.
 */
#include "FuzzFiles.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace swim::fuzz {

namespace fs = std::filesystem;

// The process id keeps fuzz processes running side by side apart; leftovers under a reused id are
// removed before the first write.
const std::string& scratchFolder() {
    static const std::string folder = [] {
        std::string base = fs::is_directory("/dev/shm") ? "/dev/shm" : fs::temp_directory_path().string();
        std::string f = base + "/swimrace-fuzz." + std::to_string(::getpid());
        fs::remove_all(f);
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

std::string writeScratch(std::string_view name, std::string_view text) {
    fs::path p = fs::path(scratchFolder()) / fs::path(name);
    std::error_code ec;  // a name clashing with an earlier part's folder is simply not written
    fs::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return p.string();
}

// "A\n#file x\nB" gives ("scene.json", "A\n") and ("x", "B"). Empty data still gives one part,
// with empty text.
std::vector<std::pair<std::string, std::string>> splitBundle(std::string_view data) {
    std::vector<std::pair<std::string, std::string>> parts;
    std::string name = "scene.json";
    std::size_t pos = 0;
    std::string text;
    while (pos <= data.size()) {
        std::size_t nl = data.find('\n', pos);
        std::size_t end = nl == std::string_view::npos ? data.size() : nl;
        std::string_view line = data.substr(pos, end - pos);
        if (line.starts_with("#file ")) {
            parts.emplace_back(std::move(name), std::move(text));
            name = std::string(line.substr(6));
            text.clear();
        } else {
            text.append(line);
            // The newline is put back only where the input had one, so a part's text stays byte
            // for byte what was sent.
            if (nl != std::string_view::npos) text += '\n';
        }
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    parts.emplace_back(std::move(name), std::move(text));
    return parts;
}

std::string writeBundle(std::string_view folder, std::string_view data) {
    std::error_code ec;
    fs::remove_all(scratchFolder() + "/" + std::string(folder), ec);
    std::string scene;
    bool first = true;
    for (const auto& [name, text] : splitBundle(data)) {
        // Normalising settles the dots before the check: "../prefabs/x.json" becomes
        // "a/prefabs/x.json" and is kept, while "../../../x" becomes "../x" and is refused.
        fs::path rel = (fs::path("a/b") / name).lexically_normal();
        bool inside = !name.empty() && name.size() < 200 && name.front() != '/' && name.back() != '/' &&
                      name.find('\0') == std::string::npos && !rel.empty() && *rel.begin() != ".." &&
                      rel != fs::path("a/b/scene.json");
        // The first part is placed by position, not by name: its own name gives the reserved scene
        // path, which the check above turns down.
        if (first) rel = "a/b/scene.json";
        if (!first && !inside) continue;
        std::string p = writeScratch(std::string(folder) + "/" + rel.string(), text);
        if (first) scene = p;
        first = false;
    }
    return scene;
}

void requireOneLine(std::string_view message, const char* what) {
    if (message.find('\n') != std::string_view::npos || message.find('\r') != std::string_view::npos) {
        std::fprintf(stderr, "%s spans several lines: %.*s\n", what, static_cast<int>(message.size()), message.data());
        std::abort();
    }
}

}  // namespace swim::fuzz
