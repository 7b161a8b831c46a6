// Who may send which remote call, as data: a game hands its table to its room client and to the
// room server, and both refuse a call from anyone the table does not name. The library itself
// knows no game's calls; an empty table lets every call through, so a server or a client given
// none behaves as one that checks nothing.
//
// A rule only says who may speak for a view. Whether what they say is plausible (a distance, a
// death) is for the receiving behaviour to judge against its own copy.
//
// Room objects and scene views belong to no player: the master client speaks for them. So does
// a room object's creator, even when it is no longer the master client: the calls it kept in the
// room while it was master are replayed to every later joiner, stamped with its actor number,
// long after the master role may have moved on.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace net {

enum class CallSender {
    Owner,         // the view's owner; for room objects and scene views, the master client
    MasterClient,  // the master client, whoever owns the view
    AnyPeer,       // anyone in the room; the receiver checks the value against its own copy
};

const char* CallSenderName(CallSender sender);

struct CallRule {
    std::string_view method;
    CallSender sender;
};

class CallRules {
  public:
    CallRules() = default;
    explicit CallRules(std::span<const CallRule> rules);

    bool IsEmpty() const { return bySender_.empty(); }
    // Null for a method the table does not list.
    const CallSender* Find(const std::string& method) const;

    // `owner` and `creator` are the view's (0 for a scene view, owner 0 for a room object);
    // `master` is the room's master client. With an empty table, always true.
    bool Allows(const std::string& method, int32_t sender, int32_t owner, int32_t creator,
                int32_t master) const;
    // Why Allows is false, for log lines and the server's reason ("" when it allows).
    std::string Refusal(const std::string& method, int32_t sender, int32_t owner, int32_t creator,
                        int32_t master) const;

  private:
    static bool Permits(CallSender rule, int32_t sender, int32_t owner, int32_t creator,
                        int32_t master);

    // Looked up once per call on the server's busiest path, hence hashed.
    std::unordered_map<std::string, CallSender> bySender_;
};

}  // namespace net
