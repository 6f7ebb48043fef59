// The runner's command line: the input split at NUL bytes into arguments.
#include <string>
#include <vector>

#include "FuzzFiles.hpp"
#include "app/RunnerOptions.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    auto r = swim::app::parseRunnerOptions(args);
    swim::fuzz::requireOneLine(r.error, "command-line error");
    if (r.ok() && r.options.help) (void)swim::app::usageText();
    return 0;
}
