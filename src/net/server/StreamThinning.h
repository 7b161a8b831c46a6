// How far a room server's host thins out its rooms' streams, from whether its reads leave a
// backlog (see StreamRelay.h for the shedding, Pong for what the clients are asked).
//
// One step further for each tenth of a second a backlog lasts. A step back is tried after a
// while without a backlog; one that brings the backlog back makes the next try wait twice as
// long (up to half a minute), and one that holds halves the wait again, so that a host that can
// serve only so much settles near it rather than swinging in and out of its capacity. The small
// steps near the top keep the surge of a step back small. At the most, a view's state still goes
// out once a second: on a machine that leaves the host little of a core, the calls and their
// acknowledgements, which are never shed, take most of what it can send, and a third of a
// second's updates no longer fit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace net {

class StreamThinning {
  public:
    StreamThinning();
    // After each read: whether it left a backlog. True when the step changed.
    bool Update(bool backlog, double now);
    size_t Step() const { return step_; }
    // Stream updates a second the clients are asked for; 0: no limit.
    uint8_t StreamsPerSecond() const;
    // How far apart a sender's updates are passed on (StreamRelay::KeepStreamsApart). Rounds of
    // a player who keeps to the asked rate come one slice of the second apart, give or take a
    // tick; half a slice tells them from the extra updates of a client that sends more.
    double StreamsApart() const;

  private:
    size_t step_ = 0;
    double backlogSince_ = -1;  // the start of the backlog that lasts, if one does
    int stepsThisBacklog_ = 0;
    double lastBacklog_ = 0;
    double relaxAfter_;
    double lastRelax_ = 0;
    double relaxedAt_ = -1;  // the last step back, while it has yet to hold
};

}  // namespace net
