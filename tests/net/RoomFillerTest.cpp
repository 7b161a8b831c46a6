// The lobby that fills waiting rooms: it asks for players only for open rooms that have waited,
// one at a time, and never for more than the free places, counting those on their way.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "net/server/BotPlayers.h"
#include "net/server/LocalLobby.h"
#include "net/server/RoomFiller.h"

namespace {

net::RoomListing Room(const std::string& name, int players, uint8_t size = 4) {
    net::RoomListing listing;
    listing.name = name;
    listing.applicationId = "aviora";
    listing.maxPlayers = size;
    listing.playerCount = players;
    return listing;
}

void Wait(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Until `asked` reaches `count`, for at most a few seconds.
bool Reaches(const std::atomic<int>& asked, int count) {
    for (int i = 0; i < 100 && asked < count; ++i) Wait(0.05);
    return asked >= count;
}

}  // namespace

TEST(RoomFiller, AsksForNoMoreThanTheFreePlacesOfARoomThatHasWaited) {
    std::atomic<int> asked{0};
    net::RoomFillSettings settings;
    settings.fillAfterSeconds = 0.3;
    settings.everySeconds = 0.05;
    net::RoomFiller filler(std::make_unique<net::LocalLobby>(), settings,
                           [&](const net::RoomListing&) { return ++asked, true; });
    filler.Publish(Room("waiting", 1));
    filler.Publish(Room("full", 4));
    net::RoomListing closed = Room("closed", 1);
    closed.isOpen = false;
    filler.Publish(closed);
    Wait(0.15);
    EXPECT_EQ(asked, 0) << "not before the room has waited";
    ASSERT_TRUE(Reaches(asked, 3));
    Wait(0.6);
    EXPECT_EQ(asked, 3) << "three places free, three players on their way, however long it waits";

    // One arrives and a person takes another place: one is still on its way, and nothing more
    // is asked for.
    filler.Publish(Room("waiting", 3));
    Wait(0.3);
    EXPECT_EQ(asked, 3);
    filler.Withdraw("waiting");
    EXPECT_EQ(filler.RoomCount(), 2u);
}

TEST(RoomFiller, APlayerThatCannotBeSentIsAskedForAgainLater) {
    std::atomic<int> asked{0};
    net::RoomFillSettings settings;
    settings.fillAfterSeconds = 0.1;
    settings.everySeconds = 0.1;
    net::RoomFiller filler(std::make_unique<net::LocalLobby>(), settings,
                           [&](const net::RoomListing&) { return ++asked, false; });
    filler.Publish(Room("waiting", 1, 2));
    EXPECT_TRUE(Reaches(asked, 3)) << "nobody is on the way, so the room keeps asking";
}

TEST(BotPlayers, KnowsARoomsKindOnlyFromItsLabel) {
    struct Case {
        const char* label;
        uint8_t size;
        bool known;
    } cases[] = {
        {"AvioraTypeGame0SizeRoom4", 4, true},     {"AvioraTypeGame4SizeRoom2", 2, true},
        {"AvioraTypeGame5SizeRoom4", 4, false},    {"AvioraTypeGame0SizeRoom4", 2, false},
        {"AvioraTypeGame0SizeRoom3", 3, false},    {"AvioraTypeGame0SizeRoom4; rm", 4, false},
        {"../AvioraTypeGame1SizeRoom6", 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        net::RoomListing room = Room("r", 1, c.size);
        room.lobbyProperties[c.label] = net::Value(std::string(c.label));
        EXPECT_EQ(net::BotPlayers::KindOf(room).has_value(), c.known);
    }
}
