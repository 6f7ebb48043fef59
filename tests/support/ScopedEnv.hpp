#pragma once
// Sets an environment variable for the runs of one test and puts it back afterwards.
#include <cstdlib>
#include <optional>
#include <string>

namespace swim::test_support {

class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// The options a child program's leak checker runs with when it draws: graphics drivers keep
// memory to the end on purpose, so such a child reports no leaks.
inline std::string asanOptionsWithoutLeakChecks() {
    const char* asan = std::getenv("ASAN_OPTIONS");
    return std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0";
}

}  // namespace swim::test_support
