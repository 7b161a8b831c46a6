// The in-memory lobby on its own: which listing a random join finds, and in which order.
#include <gtest/gtest.h>

#include "net/server/LocalLobby.h"

namespace {

using net::Value;

// Every listing shares one application and version with what Want() asks for, so a test varies
// only properties, size or the fields it changes itself. One player is already in, so a room of
// the default size 4 has three seats free. The open and visible flags keep their defaults, which
// these tests rely on to be findable.
net::RoomListing Room(const std::string& name, net::protocol::Properties props, uint8_t size = 4) {
    net::RoomListing room;
    room.name = name;
    room.applicationId = "aviora";
    room.gameVersion = "1.7";
    room.lobbyProperties = std::move(props);
    room.maxPlayers = size;
    room.playerCount = 1;
    return room;
}

// A size of 0 asks for a room of any size, as the "any size" case below checks.
net::MatchRequest Want(net::protocol::Properties props, uint8_t size = 4) {
    return {"aviora", "1.7", std::move(props), size};
}

}  // namespace

// All cases query the same single listing. Finding a room takes no seat in it, so ten searches in
// a row leave its count at 1 and no case affects the next. A match also needs the same kind of
// value: an expected 1.f does not find the room's integer 1.
TEST(LobbyTest, AJoinFindsOnlyARoomWithEveryExpectedPropertyAndTheSize) {
    struct Case {
        const char* name;
        net::MatchRequest request;
        bool found;
    } cases[] = {
        {"all properties", Want({{"mode", Value(1)}, {"map", Value(std::string("a"))}}), true},
        {"a subset", Want({{"map", Value(std::string("a"))}}), true},
        {"none expected", Want({}), true},
        {"any size", Want({{"mode", Value(1)}}, 0), true},
        {"other size", Want({{"mode", Value(1)}}, 6), false},
        {"other value", Want({{"mode", Value(2)}}), false},
        {"value of another kind", Want({{"mode", Value(1.f)}}), false},
        {"a property the room lacks", Want({{"mode", Value(1)}, {"x", Value(0)}}), false},
        {"other version", {"aviora", "1.8", {{"mode", Value(1)}}, 4}, false},
        {"other application", {"other", "1.7", {{"mode", Value(1)}}, 4}, false},
    };
    net::LocalLobby lobby;
    lobby.Publish(Room("r", {{"mode", Value(1)}, {"map", Value(std::string("a"))}}));
    for (const Case& c : cases)
        EXPECT_EQ(lobby.FindRandom(c.request).has_value(), c.found) << c.name;
}

TEST(LobbyTest, ClosedHiddenFullAndWithdrawnRoomsAreNotFoundAndReopenedOnesAre) {
    net::LocalLobby lobby;
    net::RoomListing room = Room("r", {{"mode", Value(-0.f)}});
    auto request = Want({{"mode", Value(0.f)}});
    lobby.Publish(room);
    EXPECT_EQ(lobby.FindRandom(request), "r");  // -0 equals 0
    // Each change goes to a copy published under the same name, which replaces the listing.
    // Publishing the untouched room again gives the next change a findable start. The unary plus
    // turns each lambda into a plain function pointer, so the list has a single element type.
    for (auto change : {+[](net::RoomListing& r) { r.isOpen = false; },
                        +[](net::RoomListing& r) { r.isVisible = false; },
                        +[](net::RoomListing& r) { r.playerCount = r.maxPlayers; }}) {
        net::RoomListing changed = room;
        change(changed);
        lobby.Publish(changed);
        EXPECT_FALSE(lobby.FindRandom(request).has_value());
        lobby.Publish(room);
        EXPECT_EQ(lobby.FindRandom(request), "r");
    }
    lobby.Withdraw("r");
    EXPECT_FALSE(lobby.FindRandom(request).has_value());
    EXPECT_EQ(lobby.RoomCount(), 0u);
}

// The search goes on after the last room picked. If the repeated listing of "b" moved it to the
// end, the picks would begin a, c, b instead of a, b, c.
TEST(LobbyTest, SerialMatchingTakesRoomsInCreationOrderAndWrapsRound) {
    net::LocalLobby lobby;
    for (const char* name : {"a", "b", "other", "c"})
        lobby.Publish(Room(name, {{"mode", Value(std::string(name) == "other" ? 2 : 1)}}));
    lobby.Publish(Room("b", {{"mode", Value(1)}}));  // a new listing keeps its place
    std::vector<std::string> picked;
    for (int i = 0; i < 5; ++i) picked.push_back(*lobby.FindRandom(Want({{"mode", Value(1)}})));
    EXPECT_EQ(picked, (std::vector<std::string>{"a", "b", "c", "a", "b"}));
}
