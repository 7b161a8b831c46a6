// The matchmaking the hosts of one server share: a seat given to a client on its way to another
// host counts in its room until it is claimed or lapses, and a ticket is good only once, at its
// host, from its address, in time.
#include <gtest/gtest.h>

#include "net/server/LocalLobby.h"
#include "net/server/Matchmaker.h"

namespace {

using net::Matchmaker;

net::RoomListing RoomOfTwo(int players) {
    net::RoomListing listing;
    listing.name = "local-1";
    listing.applicationId = "aviora";
    listing.gameVersion = "1.7";
    listing.lobbyProperties = {{"label", net::Value(std::string("label"))}};
    listing.maxPlayers = 2;
    listing.playerCount = players;
    return listing;
}

const net::MatchRequest kRequest{"aviora", "1.7", {{"label", net::Value(std::string("label"))}}, 2};

Matchmaker::Ticket SeatIn(const std::string& room) {
    Matchmaker::Ticket ticket;
    ticket.host = 1;
    ticket.clientHost = "10.0.0.7";
    ticket.applicationId = "aviora";
    ticket.gameVersion = "1.7";
    ticket.room = room;
    ticket.until = 10.0;
    return ticket;
}

TEST(Matchmaker, ASeatOnTheWayCountsInItsRoomUntilItIsClaimedOrLapses) {
    Matchmaker m(std::make_unique<net::LocalLobby>(), 0.3, 2);
    auto lock = m.Lock();
    m.Publish(1, RoomOfTwo(1));
    ASSERT_TRUE(m.FindRandom(kRequest, "10.0.0.7").has_value());
    EXPECT_EQ(m.FindRandom(kRequest, "10.0.0.7")->host, 1u);

    uint64_t ticket = m.Issue(SeatIn("local-1"));
    EXPECT_FALSE(m.FindRandom(kRequest, "10.0.0.7")) << "a room took more players than it holds";
    EXPECT_EQ(m.LoadOf(1, 5), 6u);
    // Its host's news of the room does not forget the seat on its way.
    m.Publish(1, RoomOfTwo(1));
    EXPECT_FALSE(m.FindRandom(kRequest, "10.0.0.7"));

    EXPECT_EQ(m.ExpireTickets(11.0), 1u);
    EXPECT_TRUE(m.FindRandom(kRequest, "10.0.0.7")) << "a lapsed seat was not given back";
    EXPECT_FALSE(m.Claim(ticket, 1, "10.0.0.7", 1, 11.0));
    EXPECT_EQ(m.LoadOf(1, 5), 5u);
}

// The counts a lobby was told, in order: what other servers sharing it would have seen.
class CountingLobby : public net::LocalLobby {
  public:
    explicit CountingLobby(std::vector<int>& counts) : counts_(counts) {}
    void Publish(const net::RoomListing& listing) override {
        counts_.push_back(listing.playerCount);
        LocalLobby::Publish(listing);
    }

  private:
    std::vector<int>& counts_;
};

TEST(Matchmaker, AClaimedSeatIsNeverListedFreeOnItsWayToTheClaimant) {
    for (bool good : {true, false}) {
        SCOPED_TRACE(good ? "claimed" : "claimed at the wrong host");
        std::vector<int> counts;
        Matchmaker m(std::make_unique<CountingLobby>(counts), 0.3, 2);
        auto lock = m.Lock();
        m.Publish(1, RoomOfTwo(1));
        uint64_t ticket = m.Issue(SeatIn("local-1"));
        EXPECT_EQ(counts, (std::vector<int>{1, 2}));
        counts.clear();
        EXPECT_EQ(m.Claim(ticket, good ? 1 : 0, "10.0.0.7", 1, 5.0).has_value(), good);
        // Claimed, the room's host lists it again with the claimant in; turned away, the seat
        // is free again at once.
        EXPECT_EQ(counts, good ? std::vector<int>{} : std::vector<int>{1});
    }
}

TEST(Matchmaker, ATicketIsGoodOnceAtItsHostFromItsAddressInTime) {
    struct Case {
        const char* name;
        size_t host;
        std::string address;
        double at;
        bool good;
    };
    for (const Case& c : {Case{"as given", 1, "10.0.0.7", 5.0, true},
                          Case{"at another host", 0, "10.0.0.7", 5.0, false},
                          Case{"from another address", 1, "10.0.0.8", 5.0, false},
                          Case{"too late", 1, "10.0.0.7", 10.5, false}}) {
        SCOPED_TRACE(c.name);
        Matchmaker m(std::make_unique<net::LocalLobby>(), 0.3, 2);
        auto lock = m.Lock();
        uint64_t ticket = m.Issue(SeatIn(""));
        EXPECT_EQ(m.Claim(ticket + 1, 1, "10.0.0.7", 1, 5.0).has_value(), false);
        std::optional<Matchmaker::Ticket> claimed = m.Claim(ticket, c.host, c.address, 1, c.at);
        EXPECT_EQ(claimed.has_value(), c.good);
        if (claimed) {
            EXPECT_EQ(claimed->applicationId, "aviora");
        }
        EXPECT_FALSE(m.Claim(ticket, 1, "10.0.0.7", 1, 5.0)) << "a ticket was good twice";
        EXPECT_FALSE(m.HasTickets());
    }
}

}  // namespace
