// Who the call rules let speak for a view: the owner of a player's view, the master client (or
// the creator, whose kept calls outlive its mastership) for the room's, anyone for open calls.
#include <gtest/gtest.h>

#include "net/CallRules.h"

namespace {

constexpr net::CallRule kRules[] = {
    {"Own", net::CallSender::Owner},
    {"Master", net::CallSender::MasterClient},
    {"Any", net::CallSender::AnyPeer},
};

struct Case {
    const char* name;
    const char* method;
    int32_t sender, owner, creator, master;
    bool allowed;
};

TEST(CallRulesTest, EachRuleNamesWhoMaySpeakForAView) {
    // Player 1 is the master client; player 2 owns a bird; player 3 created a room object while
    // it was master.
    const Case cases[] = {
        {"the owner of its bird", "Own", 2, 2, 2, 1, true},
        {"the master for another's bird", "Own", 1, 2, 2, 1, false},
        {"another player for a bird", "Own", 3, 2, 2, 1, false},
        {"the master for a room object", "Own", 1, 0, 3, 1, true},
        {"a room object's creator, no longer master", "Own", 3, 0, 3, 1, true},
        {"someone else for a room object", "Own", 2, 0, 3, 1, false},
        {"the master for a scene view", "Own", 1, 0, 0, 1, true},
        {"someone else for a scene view", "Own", 2, 0, 0, 1, false},
        {"the master on a bird", "Master", 1, 2, 2, 1, true},
        {"the owner on its bird, not master", "Master", 2, 2, 2, 1, false},
        {"a room object's creator", "Master", 3, 0, 3, 1, true},
        {"someone else on a room object", "Master", 2, 0, 3, 1, false},
        {"anyone, open call", "Any", 3, 2, 2, 1, true},
        {"anyone on a scene view", "Any", 2, 0, 0, 1, true},
        {"a call not in the table", "Nope", 2, 2, 2, 1, false},
    };
    net::CallRules rules(kRules);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rules.Allows(c.method, c.sender, c.owner, c.creator, c.master), c.allowed);
        // A refusal always says why; an allowed call has nothing to say.
        EXPECT_EQ(rules.Refusal(c.method, c.sender, c.owner, c.creator, c.master).empty(),
                  c.allowed);
    }
}

TEST(CallRulesTest, AnEmptyTableLetsEveryCallThrough) {
    net::CallRules none;
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_TRUE(none.Allows("Anything", 3, 2, 2, 1));
    EXPECT_TRUE(none.Allows("Own", 1, 0, 0, 2));
    EXPECT_EQ(none.Refusal("Anything", 3, 2, 2, 1), "");
}

}  // namespace
