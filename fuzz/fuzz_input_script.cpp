// An input script: parsed as a file would be, and every command named back.
#include "FuzzFiles.hpp"
#include "app/InputScript.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto r = swim::app::parseInputScript(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.input");
    swim::fuzz::requireOneLine(r.error, "input script error");
    for (const auto& c : r.commands) {
        (void)swim::app::inputKindName(c.kind);
        (void)swim::app::touchPhaseName(c.phase);
    }
    return 0;
}
