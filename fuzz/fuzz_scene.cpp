// A scene file with the prefab files it uses, as one bundle (see FuzzFiles.hpp).
#include "FuzzFiles.hpp"
#include "FuzzRuntime.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    swim::fuzz::loadAndWalk(
        swim::fuzz::writeBundle("scene", std::string_view(reinterpret_cast<const char*>(data), size)));
    return 0;
}
