// The stored-settings file: loaded at start; a file that loads must save and load back to the
// same values, and a damaged one must leave the store empty and the damaged file kept aside.
#include <unistd.h>

#include <filesystem>

#include "FuzzFiles.hpp"
#include "engine/core/SettingsStore.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const std::string folder = swim::fuzz::scratchFolder() + "/settings";
    fs::remove_all(folder);
    const std::string path =
        swim::fuzz::writeScratch("settings/settings.txt", std::string_view(reinterpret_cast<const char*>(data), size));
    bool damaged = false;
    auto log = [&](const std::string& line) {
        swim::fuzz::requireOneLine(line, "settings log line");
        damaged = true;
    };
    std::map<std::string, int, std::less<>> loaded;
    {
        swim::engine::SettingsStore store(path, log);
        loaded = store.values();
        if (damaged && !loaded.empty()) __builtin_trap();  // a damaged file must not half-load
        if (damaged && !fs::exists(path + ".corrupt")) __builtin_trap();  // the damaged file is kept
        store.setInt("fuzz check", 1);
        if (!store.flush()) __builtin_trap();
    }
    swim::engine::SettingsStore again(path, log);
    loaded["fuzz check"] = 1;
    if (again.values() != loaded) __builtin_trap();  // the save did not keep what was loaded
    return 0;
}
