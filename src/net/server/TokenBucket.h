// Rate limit per client: `rate` tokens a second refill the bucket up to `burst`; each message
// takes one. A client may go fast for a moment (a course laid out in one frame) but not for long.
#pragma once

#include <algorithm>

namespace net {

class TokenBucket {
  public:
    TokenBucket(double rate, double burst, double now)
        : rate_(rate), burst_(burst), tokens_(burst), last_(now) {}

    // False when the bucket is empty; the message should then be refused.
    bool Take(double now) {
        tokens_ = std::min(burst_, tokens_ + (now - last_) * rate_);
        last_ = now;
        if (tokens_ < 1.0) return false;
        tokens_ -= 1.0;
        return true;
    }

  private:
    double rate_;
    double burst_;
    double tokens_;
    double last_;
};

}  // namespace net
