#pragma once
// Timed sequences: routines of a component that run in steps separated by waits in scaled seconds.
//
//   swim::Sequence TimeController::buttons() {
//       co_await swim::wait(0.1f);
//       cartilt->setActive(true);
//   }
//
// Starting one (Component::startSequence) runs its first step at once, up to its first wait.
// wait(s) with s > 0 resumes on the first frame whose scaled time is at or past the moment of the
// wait plus s, so a time scale of 0 holds it; wait(0) resumes on the next frame.
#include "platform/StdBridge.hpp"
#include <exception>

namespace swim {

class Sequence {
public:
    struct promise_type {
        double resumeAt = 0;      // scaled time at which the sequence may go on
        long resumeFrame = 0;     // or: the frame after which it may go on (waits of 0 s)
        bool byFrame = false;
        std::exception_ptr error;

        Sequence get_return_object() { return Sequence{stdx::coroutine_handle<promise_type>::from_promise(*this)}; }
        stdx::suspend_never initial_suspend() noexcept { return {}; }
        stdx::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = stdx::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = nullptr;
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (h_) h_.destroy();
    }
    // Hands the coroutine over to the runtime's scheduler.
    Handle release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }

private:
    Handle h_;
};

namespace detail {
double scaledTimeNow();
long frameNow();
}  // namespace detail

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        auto& p = h.promise();
        if (seconds > 0) {
            p.byFrame = false;
            p.resumeAt = detail::scaledTimeNow() + seconds;
        } else {
            p.byFrame = true;
            p.resumeFrame = detail::frameNow();
        }
    }
    void await_resume() const noexcept {}
};

inline WaitSeconds wait(float seconds) { return WaitSeconds{seconds}; }

}  // namespace swim
