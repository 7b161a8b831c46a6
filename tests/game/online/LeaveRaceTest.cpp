// The way out of a running online race, with every peer a real game instance: the question says
// what leaving costs and closes again (STAY, or Escape once more); "FLYING 1" players whose birds
// fell leave (or close the game) with their places booked and no penalty, and the room races on
// to the places they left it.
#include <string>
#include <vector>

#include "engine/ui/UiQueries.h"
#include "game/online/OnlineRaceFixture.h"
#include "game/race/RaceFormats.h"
#include "game/types/flying/Bird4.h"

using namespace online_race_test;
using game::RaceManager;

namespace {

bool Visible(Peer& peer, const std::string& name) {
    return peer.world.Find(name) != nullptr;  // finds active objects only
}

}  // namespace

class LeaveRaceTest : public OnlineRaceTest {
  protected:
    // A press of Escape, as a player gives it: down for one frame, then up.
    void PressEscape(Peer& peer) {
        peer.world.input().KeyDown(engine::KeyCode::Escape);
        PumpFrames(2);
        peer.world.input().KeyUp(engine::KeyCode::Escape);
        PumpFrames(2);
    }
    void Click(Peer& peer, const std::string& name) {
        peer.world.MakeCurrent();
        ASSERT_TRUE(engine::ClickByName(peer.world, name)) << name;
        PumpFrames(2);
    }
};

TEST_F(LeaveRaceTest, AFallenFlyingPlayerLeavesWithItsPlaceAndTheRoomRacesOnBehindIt) {
    const std::vector<std::string> names = {"Ava", "Ben", "Cal", "Dee"};
    std::vector<Peer*> room;
    for (const std::string& name : names) {
        Choose(3, 4, name);
        Peer& peer = Add("Gameplay4Multiplayer");
        ASSERT_TRUE(PumpUntil([&] { return peer.HoldsOwnBird(); }));
        room.push_back(&peer);
    }
    ASSERT_TRUE(PumpUntil([&] {
        for (Peer* peer : room)
            if (peer->Status() != RaceManager::StatusGame::Playing) return false;
        return AllAgreeOn(4);
    }));
    for (Peer* peer : room) peer->Race()->timeIdleEnd = 1000.f;  // nobody here presses
    PumpFor(std::chrono::milliseconds(1500));  // the online checks run on every peer
    // A player who has seen the menu before: it gives a first rating only once.
    game::PlayerProfile::SetFlag(game::ProfileKeys::FirstElo, true);
    game::PlayerProfile::SetInt(game::ProfileKeys::Elo, 1000);

    // Still flying: leaving is a quit, and the question says so. Escape asks, and Escape again
    // is an answer too. (Only keys here: a press anywhere on the screen flies the bird.)
    Peer& flying = *room[1];
    EXPECT_TRUE(Visible(flying, "buttonLeave"));
    PressEscape(flying);
    ASSERT_TRUE(Visible(flying, "leaveConfirmPanel"));
    EXPECT_EQ(flying.Text("leaveConfirmText"), "LEAVE THE RACE? YOU LOSE 15 RATING POINTS.");
    PressEscape(flying);
    EXPECT_FALSE(Visible(flying, "leaveConfirmPanel"));
    EXPECT_EQ(flying.Status(), RaceManager::StatusGame::Playing);

    auto bird = [](Peer& peer, Peer& owner) {
        return static_cast<game::Bird4*>(peer.BirdOf(owner.Actor()));
    };
    auto starve = [&](Peer& peer) {
        peer.world.MakeCurrent();
        bird(peer, peer)->hp = 0.001f;  // hunger takes its last bit on the next frame
    };

    // The first of four to fall: its place is taken at its death, and the question tells it.
    Peer& leaver = *room[0];
    starve(leaver);
    ASSERT_TRUE(PumpUntil([&] { return bird(leaver, leaver)->positionGoal == 4; }));
    ASSERT_TRUE(leaver.Race()->OwnPlaceIsFixed());
    std::string question = "YOUR PLACE IS " + game::PlaceText(4) + ". LEAVE NOW?";
    Click(leaver, "buttonLeave");
    ASSERT_TRUE(Visible(leaver, "leaveConfirmPanel"));
    EXPECT_EQ(leaver.Text("leaveConfirmText"), question);
    Click(leaver, "buttonStay");
    EXPECT_FALSE(Visible(leaver, "leaveConfirmPanel"));
    EXPECT_EQ(leaver.world.activeScene().name, "Gameplay4Multiplayer");
    PressEscape(leaver);
    ASSERT_TRUE(Visible(leaver, "leaveConfirmPanel"));
    EXPECT_EQ(leaver.Text("leaveConfirmText"), question);
    int leaverActor = leaver.Actor();
    Click(leaver, "buttonLeaveConfirm");
    ASSERT_TRUE(PumpUntil([&] { return leaver.world.activeScene().name == "Menu"; }));
    int change = game::RatingChange(4, 4);
    EXPECT_EQ(game::PlayerProfile::GetInt(game::ProfileKeys::ResultElo), change);
    EXPECT_EQ(game::PlayerProfile::GetInt(game::ProfileKeys::Elo), 1000 + change)
        << "its place's row, and no 15 points for leaving";

    // The others drop the bird that went and race on. The next to fall, 3rd, closes its game
    // instead of asking: its place is booked all the same, and no penalty.
    auto goneFrom = [&](const std::vector<Peer*>& peers, int actor) {
        return PumpUntil([&] {
            for (Peer* peer : peers)
                if (peer->BirdOf(actor) != nullptr) return false;
            return true;
        });
    };
    std::vector<Peer*> rest(room.begin() + 1, room.end());
    ASSERT_TRUE(goneFrom(rest, leaverActor));
    Peer& quitter = *rest[0];
    int quitterActor = quitter.Actor();
    starve(quitter);
    ASSERT_TRUE(PumpUntil([&] { return bird(quitter, quitter)->positionGoal == 3; }));
    quitter.world.MakeCurrent();
    quitter.world.NotifyApplicationQuit();
    EXPECT_EQ(game::PlayerProfile::GetInt(game::ProfileKeys::ResultElo), game::RatingChange(4, 3));
    EXPECT_EQ(game::PlayerProfile::GetInt(game::ProfileKeys::Elo),
              1000 + change + game::RatingChange(4, 3));

    // The last two: the next to fall is 2nd, and the last one flying wins.
    std::vector<Peer*> last(room.begin() + 2, room.end());
    ASSERT_TRUE(goneFrom(last, quitterActor));
    starve(*last[0]);
    ASSERT_TRUE(PumpUntil([&] {
        for (Peer* peer : last)
            if (!Visible(*peer, "eloEndGameMultiplayerText")) return false;
        return true;
    }));
    const int expected[] = {2, 1};
    for (size_t i = 0; i < last.size(); ++i) {
        SCOPED_TRACE(names[i + 2]);
        EXPECT_EQ(last[i]->Text("positionEndGameMultiplayerText"), game::PlaceText(expected[i]));
        EXPECT_FALSE(Visible(*last[i], "buttonLeave")) << "after the end, the result panel";
    }
}
