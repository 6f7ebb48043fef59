#pragma once
// A hook that fails in every frame (a script indexing a list that is too short, say) would write
// the same error line sixty times a second, and the log of a long play would grow without end.
// The first time a message comes it is written; after that the same message is only counted, and
// a summary line says how often it came again: every few seconds while it goes on, when the scene
// changes, and at exit.
#include <cstddef>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace swim::engine {

class RepeatedErrors {
public:
    static constexpr double kSummaryEvery = 5.0;  // seconds of real time
    static constexpr size_t kRemembered = 256;    // distinct messages kept; beyond, each is written

    // Whether to write `message` now (false: it was counted as a repeat).
    bool firstTime(const std::string& message, double now) {
        auto it = seen_.find(message);
        if (it == seen_.end()) {
            if (seen_.size() < kRemembered) seen_.emplace(message, Entry{});
            return true;
        }
        if (it->second.again++ == 0) {
            it->second.since = now;
            ++pending_;
        }
        return false;
    }

    // Writes the summaries that are due (all of them with `all`) through `write`.
    void summarise(double now, bool all, const std::function<void(const std::string&)>& write) {
        if (pending_ == 0) return;
        for (auto& [message, e] : seen_) {
            if (e.again == 0 || (!all && now - e.since < kSummaryEvery)) continue;
            char span[32];
            std::snprintf(span, sizeof span, "%.1f", now - e.since);
            write("the same error " + std::to_string(e.again) + " more time" + (e.again == 1 ? "" : "s") +
                  " in the last " + span + " s: " + message);
            e.again = 0;
            --pending_;
        }
    }

    // A new scene: its errors are written once more, the first time they come.
    void forget() { seen_.clear(); pending_ = 0; }

private:
    struct Entry {
        long again = 0;     // repeats not yet summarised
        double since = 0;   // when the first of them came
    };
    std::map<std::string, Entry> seen_;
    size_t pending_ = 0;
};

}  // namespace swim::engine
