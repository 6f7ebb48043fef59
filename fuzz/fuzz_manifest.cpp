// The build manifest.
#include "FuzzFiles.hpp"
#include "engine/core/Manifest.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path =
        swim::fuzz::writeScratch("manifest/build.json", std::string_view(reinterpret_cast<const char*>(data), size));
    std::string error;
    auto m = swim::engine::Manifest::load(path, error);
    // A refusal is a normal outcome for fuzz input; only one with an empty message traps, so that
    // the fuzzer keeps the input.
    if (!m && error.empty()) __builtin_trap();  // refused without saying why
    return 0;
}
