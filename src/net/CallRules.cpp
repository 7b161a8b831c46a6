#include "net/CallRules.h"

namespace net {

const char* CallSenderName(CallSender sender) {
    switch (sender) {
        case CallSender::Owner:
            return "the view's owner";
        case CallSender::MasterClient:
            return "the master client";
        case CallSender::AnyPeer:
            return "any peer";
    }
    return "nobody";
}

CallRules::CallRules(std::span<const CallRule> rules) {
    for (const CallRule& rule : rules) bySender_[std::string(rule.method)] = rule.sender;
}

const CallSender* CallRules::Find(const std::string& method) const {
    auto found = bySender_.find(method);
    return found == bySender_.end() ? nullptr : &found->second;
}

bool CallRules::Permits(CallSender rule, int32_t sender, int32_t owner, int32_t creator,
                        int32_t master) {
    // A room object's creator may have kept its calls while it was master (see the header).
    bool roomsCreator = owner == 0 && creator != 0 && sender == creator;
    switch (rule) {
        case CallSender::Owner:
            return owner != 0 ? sender == owner : sender == master || roomsCreator;
        case CallSender::MasterClient:
            return sender == master || roomsCreator;
        case CallSender::AnyPeer:
            return true;
    }
    return false;
}

bool CallRules::Allows(const std::string& method, int32_t sender, int32_t owner, int32_t creator,
                       int32_t master) const {
    if (IsEmpty()) return true;
    const CallSender* rule = Find(method);
    return rule && Permits(*rule, sender, owner, creator, master);
}

std::string CallRules::Refusal(const std::string& method, int32_t sender, int32_t owner,
                               int32_t creator, int32_t master) const {
    if (IsEmpty()) return "";
    const CallSender* rule = Find(method);
    if (!rule) return "the game makes no such call";
    if (Permits(*rule, sender, owner, creator, master)) return "";
    if (*rule == CallSender::Owner && owner != 0)
        return "only the view's owner (player " + std::to_string(owner) + ") sends it";
    return "only the master client (player " + std::to_string(master) + ") sends it";
}

}  // namespace net
