// While one lives, the system refuses to let this process grow any file: a profile write fails
// the way it does on a full disk, for root too (who ignores file modes), and works again as soon
// as it goes. Keep one only around the writes under test: every file the process writes meanwhile
// is refused, and its signal for that is ignored so the refusal comes back as an error.
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace testing_support {

class RefusedWrites {
  public:
    RefusedWrites() {
        active_ = getrlimit(RLIMIT_FSIZE, &saved_) == 0;
        oldSignal_ = signal(SIGXFSZ, SIG_IGN);
        rlimit tiny = saved_;
        tiny.rlim_cur = 0;
        active_ = active_ && setrlimit(RLIMIT_FSIZE, &tiny) == 0;
    }
    ~RefusedWrites() {
        if (active_) setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, oldSignal_);
    }
    RefusedWrites(const RefusedWrites&) = delete;
    RefusedWrites& operator=(const RefusedWrites&) = delete;

    // False when the limit could not be set (the test then cannot make writes fail this way).
    bool active() const { return active_; }

  private:
    rlimit saved_{};
    sighandler_t oldSignal_ = SIG_DFL;
    bool active_ = false;
};

}  // namespace testing_support
