// Filling a room through the real online scenes: players of one kind meet, take their slots in
// joining order, see the same course and the same birds in the same slots, free a slot when they
// leave, and never share one, not even when they arrive in the same frame.
#include <cmath>
#include <regex>
#include <set>

#include "engine/ads/RewardedAd.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiQueries.h"
#include "game/ads/AdManager.h"
#include "game/online/OnlineRaceFixture.h"
#include "game/race/RaceFormats.h"
#include "game/track/ObjectRotation.h"
#include "game/types/dashing/ObjectGamePlay1.h"
#include "game/types/flying/Bird4.h"
#include "game/types/flying/SpawnFood.h"

using namespace online_race_test;
using game::RaceManager;

namespace {

bool Started(Peer& peer) {
    return peer.Status() >= RaceManager::StatusGame::Start;
}

// Every networked room object (course pieces, goal, food) by view id, with the world placement of
// each of its parts, so a piece laid out differently anywhere shows. Food spins on each peer by
// itself, so of a spinning item only where it floats counts.
using CourseLayout = std::map<int, std::vector<engine::Vector3>>;

void Describe(engine::Transform& t, std::vector<engine::Vector3>& out) {
    out.push_back(t.position());
    out.push_back(t.eulerAngles());
    out.push_back(t.lossyScale());
    for (int i = 0; i < t.childCount(); ++i) Describe(*t.GetChild(i), out);
}

CourseLayout Course(Peer& peer) {
    CourseLayout layout;
    for (net::NetworkView* view : peer.world.FindObjectsOfType<net::NetworkView>(true)) {
        if (view->IsSceneView() || !view->IsRoomView() || view->viewId() == 0) continue;
        if (view->GetComponent<game::ObjectRotation>())
            layout[view->viewId()] = {view->transform().position()};
        else
            Describe(view->transform(), layout[view->viewId()]);
    }
    return layout;
}

void ExpectSameCourse(const CourseLayout& a, const CourseLayout& b) {
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [id, parts] : a) {
        auto other = b.find(id);
        ASSERT_NE(other, b.end()) << "view " << id;
        ASSERT_EQ(parts.size(), other->second.size()) << "view " << id;
        for (size_t i = 0; i < parts.size(); ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(parts[i][k], other->second[i][k], 1e-3f) << "view " << id;
    }
}

}  // namespace

TEST_F(OnlineRaceTest, TwoPlayersOfOneKindMeetTakeSlotsInJoiningOrderAndBothStart) {
    Choose(0, 2, "Robin");
    Peer& first = Add("Gameplay1Multiplayer");
    ASSERT_TRUE(PumpUntil([&] { return first.HoldsOwnBird(); }));
    // Alone in a room of two, it waits and says so.
    ASSERT_TRUE(PumpUntil([&] {
        return first.Text("statusNetworkText").rfind("SEARCHING FOR PLAYER [1/2]", 0) == 0;
    })) << first.Text("statusNetworkText");
    EXPECT_TRUE(std::regex_match(first.Text("statusNetworkText"),
                                 std::regex(R"(SEARCHING FOR PLAYER \[1/2\]( \.){0,3})")));
    EXPECT_EQ(first.Status(), RaceManager::StatusGame::SearchingForPlayer);
    EXPECT_TRUE(first.world.Find("tutorialOverlay"));
    EXPECT_FALSE(first.world.Find("tutorialPause")) << "an online race never pauses";

    Peer& second = Add("Gameplay1Multiplayer");
    ASSERT_TRUE(PumpUntil([&] { return Started(first) && Started(second); }));
    EXPECT_EQ(first.RoomName(), second.RoomName());
    EXPECT_TRUE(first.client.IsMasterClient());
    ASSERT_TRUE(PumpUntil([&] { return !first.client.CurrentRoom()->isOpen; }))
        << "a room whose race has started takes nobody more";
    ASSERT_TRUE(AllAgreeOn(2));
    std::map<int, int> expected{{0, first.Actor()}, {1, second.Actor()}};
    EXPECT_EQ(first.SlotOwners(), expected);

    for (Peer* peer : {&first, &second}) {
        std::vector<game::Bird*> birds = peer->Birds();
        ASSERT_EQ(birds.size(), 2u);
        int mine = 0;
        for (game::Bird* bird : birds) {
            EXPECT_EQ(bird->namePlayer, "Robin");
            ASSERT_NE(bird->NameText(), nullptr);
            EXPECT_EQ(bird->NameText()->text(), "Robin");
            mine += bird->isMainPlayer ? 1 : 0;
            if (bird->isMainPlayer) {
                EXPECT_EQ(bird->netView->ownerActor(), peer->Actor());
            }
        }
        EXPECT_EQ(mine, 1) << "each peer drives exactly its own bird";
    }

    // Another player cannot move or rename somebody else's bird.
    net::NetworkView* forged = second.BirdOf(first.Actor())->netView;
    second.world.MakeCurrent();
    forged->Rpc("SetIDStartPositionAndSkin", net::RpcTarget::AllBuffered,
                {forged->viewId(), 5, 0, 0, std::string("Mallory")});
    PumpFor(std::chrono::milliseconds(300));
    for (Peer* peer : {&first, &second}) {
        EXPECT_EQ(peer->SlotOwners(), expected);
        EXPECT_EQ(peer->BirdOf(first.Actor())->namePlayer, "Robin");
    }

    // A swipe is a dash here, never a change of the player's skin.
    int skin = game::PlayerProfile::GetInt(game::ProfileKeys::IDSkinBody);
    engine::InputState& input = first.world.input();
    input.PointerDown({400, 540});
    PumpFor(std::chrono::milliseconds(50));
    input.PointerMove({1500, 540});
    PumpFor(std::chrono::milliseconds(50));
    input.PointerUp();
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(game::PlayerProfile::GetInt(game::ProfileKeys::IDSkinBody), skin);
}

TEST_F(OnlineRaceTest, SixPlayersFillARoomOfSixInSixSlotsInJoiningOrder) {
    Choose(1, 6);
    std::vector<Peer*> joined;
    for (int i = 0; i < 6; ++i) {
        Peer& peer = Add("Gameplay2Multiplayer");
        joined.push_back(&peer);
        ASSERT_TRUE(PumpUntil([&] { return peer.HoldsOwnBird(); })) << "player " << i;
        if (i < 5) {
            EXPECT_FALSE(Started(peer)) << "the room is not full yet";
        }
    }
    ASSERT_TRUE(PumpUntil([&] {
        return std::all_of(joined.begin(), joined.end(), [](Peer* p) { return Started(*p); });
    }));
    ASSERT_TRUE(AllAgreeOn(6));
    std::map<int, int> owners = joined.front()->SlotOwners();
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_EQ(owners[slot], joined[static_cast<size_t>(slot)]->Actor()) << "slot " << slot;
    EXPECT_EQ(joined.front()->Room()->countPlayer, 6);
}

TEST_F(OnlineRaceTest, ALateJoinerGetsTheSameCourseAndTheSameBirdsInTheSameSlots) {
    struct Case {
        const char* scene;
        int typeGame;
    };
    for (const Case& c : {Case{"Gameplay1Multiplayer", 0}, Case{"Gameplay3Multiplayer", 2},
                          Case{"Gameplay4Multiplayer", 3}}) {
        SCOPED_TRACE(c.scene);
        Choose(c.typeGame, 4);
        Peer& creator = Add(c.scene);
        ASSERT_TRUE(PumpUntil([&] { return creator.HoldsOwnBird(); }));
        PumpFor(std::chrono::milliseconds(300));
        Peer& second = Add(c.scene);
        ASSERT_TRUE(PumpUntil([&] { return AllAgreeOn(2); }));
        Peer& late = Add(c.scene);
        ASSERT_TRUE(PumpUntil([&] { return AllAgreeOn(3); }));

        // Food comes and goes while the room fills: compare once what is in flight has arrived.
        PumpUntil([&] {
            size_t size = Course(creator).size();
            return Course(second).size() == size && Course(late).size() == size;
        });
        CourseLayout course = Course(creator);
        EXPECT_GE(course.size(), 5u) << "the creator laid a course";
        ExpectSameCourse(course, Course(second));
        ExpectSameCourse(course, Course(late));
        for (Peer* peer : {&creator, &second, &late})
            EXPECT_EQ(peer->RoomName(), creator.RoomName());
        if (c.typeGame == 0) {
            // The creator drew each pair's height and opening; the late joiner got them too.
            std::set<float> heights;
            for (auto* pair : late.world.FindObjectsOfType<game::ObjectGamePlay1>())
                heights.insert(pair->twoObjectTransform->localPosition().y);
            EXPECT_GE(heights.size(), 3u);
        }
        while (!peers.empty()) peers.pop_back();
    }
}

TEST_F(OnlineRaceTest, APlayerWhoLeavesWhileOthersWaitFreesItsSlotForTheNextJoiner) {
    Choose(0, 4);
    Peer& a = Add("Gameplay1Multiplayer");
    ASSERT_TRUE(PumpUntil([&] { return a.HoldsOwnBird(); }));
    Peer& b = Add("Gameplay1Multiplayer");
    ASSERT_TRUE(PumpUntil([&] { return AllAgreeOn(2); }));
    Peer& c = Add("Gameplay1Multiplayer");
    ASSERT_TRUE(PumpUntil([&] { return AllAgreeOn(3); }));
    ASSERT_EQ(a.SlotOwners().at(1), b.Actor());

    b.client.Disconnect();
    ASSERT_TRUE(PumpUntil([&] {
        return a.SlotOwners().size() == 2 && c.SlotOwners().size() == 2 &&
               a.Room()->countPlayer == 2;
    }));
    EXPECT_EQ(a.SlotOwners().count(1), 0u);

    Peer& d = Add("Gameplay1Multiplayer");
    ASSERT_TRUE(PumpUntil([&] {
        return d.HoldsOwnBird() && a.SlotOwners().size() == 3 && c.SlotOwners().size() == 3;
    }));
    std::map<int, int> expected{{0, a.Actor()}, {1, d.Actor()}, {2, c.Actor()}};
    EXPECT_EQ(a.SlotOwners(), expected);
    EXPECT_EQ(c.SlotOwners(), expected);
    EXPECT_EQ(d.SlotOwners(), expected);
}

TEST_F(OnlineRaceTest, PlayersWhoJoinInTheSameFrameNeverShareASlot) {
    Choose(2, 6);
    Peer& first = Add("Gameplay3Multiplayer");
    ASSERT_TRUE(PumpUntil([&] { return first.HoldsOwnBird(); }));
    // Three more in one go: their slot choices cross on the way.
    Add("Gameplay3Multiplayer");
    Add("Gameplay3Multiplayer");
    Add("Gameplay3Multiplayer");
    ASSERT_TRUE(PumpUntil([&] { return AllAgreeOn(4); }))
        << "every peer ends with the same four birds in four different slots";
    std::set<int> owners;
    for (const auto& [slot, owner] : first.SlotOwners()) owners.insert(owner);
    EXPECT_EQ(owners.size(), 4u);
    // And every bird stands where its slot starts, once the streams have carried any move.
    PumpFor(std::chrono::milliseconds(800));
    for (auto& peer : peers) {
        game::RoomNetworkManager* room = peer->Room();
        for (game::Bird* bird : peer->Birds()) {
            engine::Vector3 start =
                room->startPositionPlayer[static_cast<size_t>(bird->idStartPosition)];
            EXPECT_NEAR(bird->transform().position().x, start.x, 0.05f);
        }
    }
}

TEST_F(OnlineRaceTest, EatenFoodGoesFromEveryPeerAndTheNextMasterBringsTheNextWave) {
    Choose(3, 4);
    Peer& master = Add("Gameplay4Multiplayer");
    ASSERT_TRUE(PumpUntil([&] { return master.HoldsOwnBird(); }));
    Peer& eater = Add("Gameplay4Multiplayer");
    ASSERT_TRUE(PumpUntil([&] { return AllAgreeOn(2); }));
    Peer& third = Add("Gameplay4Multiplayer");
    ASSERT_TRUE(PumpUntil([&] { return AllAgreeOn(3); }));

    auto foodOn = [](Peer& peer) {
        std::vector<game::ObjectRotation*> food;
        for (auto* item : peer.world.FindObjectsOfType<game::ObjectRotation>())
            if (item->gameObject().CompareTag("Food")) food.push_back(item);
        return food;
    };
    auto spawnOn = [](Peer& peer) {
        peer.world.MakeCurrent();
        return game::SpawnFood::Instance.Get();
    };
    std::vector<Peer*> watching = {&master, &eater, &third};
    auto agree = [&] {
        game::SpawnFood* a = spawnOn(eater);
        for (Peer* peer : watching) {
            game::SpawnFood* b = spawnOn(*peer);
            if (a->countFoodDestroy != b->countFoodDestroy ||
                a->maxNumberFoodSpawn != b->maxNumberFoodSpawn ||
                foodOn(eater).size() != foodOn(*peer).size())
                return false;
        }
        return true;
    };
    ASSERT_TRUE(PumpUntil(agree));
    EXPECT_EQ(spawnOn(master)->maxNumberFoodSpawn, 10);

    // The second player's bird flies into one item after another until the wave is eaten up;
    // after the first item the room's creator leaves, and the third player, master now, removes
    // what is eaten and lays the next wave.
    auto* bird = dynamic_cast<game::Bird4*>(eater.BirdOf(eater.Actor()));
    ASSERT_NE(bird, nullptr);
    for (int i = 0; i < 12 && spawnOn(eater)->maxNumberFoodSpawn == 10; ++i) {
        std::vector<game::ObjectRotation*> food = foodOn(eater);
        ASSERT_FALSE(food.empty());
        int ateBefore = bird->countFood;
        int viewId = food.front()->netView->viewId();
        eater.world.MakeCurrent();
        bird->transform().SetPosition(food.front()->transform().position());
        auto gone = [&](Peer& peer) {
            for (auto* item : foodOn(peer))
                if (item->netView->viewId() == viewId) return false;
            return true;
        };
        ASSERT_TRUE(PumpUntil([&] {
            for (Peer* peer : watching)
                if (!gone(*peer)) return false;
            return bird->countFood == ateBefore + 1 && agree();
        })) << "item "
            << i << " ate " << bird->countFood - ateBefore << " agree " << agree();
        if (i == 0) {
            master.client.Disconnect();
            watching = {&eater, &third};
            ASSERT_TRUE(PumpUntil(
                [&] { return third.client.IsMasterClient() || eater.client.IsMasterClient(); }));
        }
    }
    // The tenth item, eaten once however many of the bird's colliders touched it, brought the
    // next wave, a size smaller, to both who stayed.
    ASSERT_TRUE(PumpUntil([&] { return agree() && spawnOn(eater)->maxNumberFoodSpawn == 9; }));
    EXPECT_EQ(bird->countFood, 10);
    EXPECT_EQ(spawnOn(third)->maxNumberFoodSpawn, 9);
    EXPECT_EQ(foodOn(third).size(), 9u);
}

TEST_F(OnlineRaceTest, APlayerLeftAloneInARunningRaceEndsItAtTheNextCheckAndPlacesFirst) {
    struct Case {
        const char* scene;
        int typeGame;
    };
    for (const Case& c : {Case{"Gameplay1Multiplayer", 0}, Case{"Gameplay2Multiplayer", 1},
                          Case{"Gameplay4Multiplayer", 3}}) {
        SCOPED_TRACE(c.scene);
        Choose(c.typeGame, 2);
        Peer& stays = Add(c.scene);
        ASSERT_TRUE(PumpUntil([&] { return stays.HoldsOwnBird(); }));
        Peer& leaves = Add(c.scene);
        ASSERT_TRUE(PumpUntil([&] {
            return stays.Status() == RaceManager::StatusGame::Playing &&
                   leaves.Status() == RaceManager::StatusGame::Playing;
        })) << "the countdown runs its two seconds on both";
        EXPECT_EQ(stays.Text("statusNetworkText"), "<no text statusNetworkText>")
            << "the status panel went with the countdown";

        leaves.client.Disconnect();
        ASSERT_TRUE(PumpUntil([&] { return stays.Status() == RaceManager::StatusGame::End; }));
        ASSERT_TRUE(PumpUntil([&] {
            return stays.Text("positionEndGameMultiplayerText") == "1ST";
        })) << stays.Text("positionEndGameMultiplayerText");
        EXPECT_EQ(stays.BirdOf(stays.Actor())->positionGoal, 1);
        while (!peers.empty()) peers.pop_back();
    }
}

TEST_F(OnlineRaceTest, TheCoinsTimesFiveOfferOfAnOnlineResultWaitsAMomentAndGoesOnceItHasPaid) {
    closeAds = false;  // this test closes them itself
    engine::Settings::Set("ads.rewardSeconds", "0");
    Choose(0, 2);
    Peer& stays = Add("Gameplay1Multiplayer");
    ASSERT_TRUE(PumpUntil([&] { return stays.HoldsOwnBird(); }));
    Peer& leaves = Add("Gameplay1Multiplayer");
    ASSERT_TRUE(PumpUntil([&] {
        return stays.Status() == RaceManager::StatusGame::Playing &&
               leaves.Status() == RaceManager::StatusGame::Playing;
    }));
    leaves.client.Disconnect();
    auto offer = [&]() -> engine::Button* {
        engine::GameObject* button = stays.world.Find("buttonX5CoinOnline");
        return button ? button->GetComponent<engine::Button>() : nullptr;
    };
    ASSERT_TRUE(PumpUntil([&] { return offer() != nullptr; })) << "the result panel shows";
    // A player still tapping as the race ends presses the offer before it takes presses.
    EXPECT_FALSE(offer()->interactable());
    // The process holds one ad of each kind for every peer in it, the other peer's loaded last:
    // with that peer gone, this one loads its own rewarded ad and closes its race's interstitial.
    peers.pop_back();
    stays.world.MakeCurrent();
    game::AdManager::rewardedAd.reset();
    game::AdManager::Instance->RequestRewardAdNormal();
    PumpFor(std::chrono::milliseconds(1200));
    stays.world.MakeCurrent();
    if (stays.world.Find("adCloseButton")) {
        ASSERT_TRUE(engine::ClickByName(stays.world, "adCloseButton"));
        PumpFor(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(offer()->interactable()) << "a moment later it does";
    ASSERT_TRUE(game::AdManager::rewardedAd->CanShowAd());

    int coins = game::PlayerProfile::GetInt(game::ProfileKeys::Coin);
    int won = stays.BirdOf(stays.Actor())->coin;
    ASSERT_GT(won, 0);
    stays.world.MakeCurrent();
    ASSERT_TRUE(engine::ClickByName(stays.world, "buttonX5CoinOnline"));
    ASSERT_TRUE(PumpUntil([&] { return stays.world.Find("adCloseButton") != nullptr; }));
    stays.world.MakeCurrent();
    ASSERT_TRUE(engine::ClickByName(stays.world, "adCloseButton"));
    ASSERT_TRUE(PumpUntil([&] { return offer() == nullptr; })) << "paid: the offer goes";
    EXPECT_EQ(game::PlayerProfile::GetInt(game::ProfileKeys::Coin), coins + 4 * won);
    EXPECT_EQ(stays.Text("coinEndGameMultiplayerText"), std::to_string(5 * won));
}

TEST_F(OnlineRaceTest, ADashingRaceOfTwoEndsAlikeOnBothPeersThenOnePlaysAgainAndOneLeaves) {
    Choose(0, 2);
    game::PlayerProfile::SetFlag(game::ProfileKeys::FirstElo, true);  // the menu has run before
    Peer& a = Add("Gameplay1Multiplayer");
    ASSERT_TRUE(PumpUntil([&] { return a.HoldsOwnBird(); }));
    Peer& b = Add("Gameplay1Multiplayer");
    ASSERT_TRUE(PumpUntil([&] {
        return a.Status() == RaceManager::StatusGame::Playing &&
               b.Status() == RaceManager::StatusGame::Playing;
    }));
    // One hop each, a moment apart: the birds cruise on until the course stops them.
    a.world.input().PointerDown({960, 540});
    PumpFor(std::chrono::milliseconds(300));
    a.world.input().PointerUp();
    b.world.input().PointerDown({960, 540});
    PumpFor(std::chrono::milliseconds(100));
    b.world.input().PointerUp();
    // The result is booked once the rating shows: the place text alone may be the panel's own.
    ASSERT_TRUE(PumpUntil([&] {
        return a.Status() == RaceManager::StatusGame::End &&
               b.Status() == RaceManager::StatusGame::End &&
               a.world.Find("eloEndGameMultiplayerText") &&
               b.world.Find("eloEndGameMultiplayerText");
    }));
    PumpFor(std::chrono::milliseconds(500));
    int placeA = a.BirdOf(a.Actor())->positionGoal;
    int placeB = b.BirdOf(b.Actor())->positionGoal;
    EXPECT_EQ(std::set<int>({placeA, placeB}), std::set<int>({1, 2}))
        << "A " << placeA << " at " << a.BirdOf(a.Actor())->distance << "/"
        << b.BirdOf(a.Actor())->distance << ", B " << placeB << " at "
        << b.BirdOf(b.Actor())->distance << "/" << a.BirdOf(b.Actor())->distance;
    // Both peers hold each bird's distance as its owner measured it, to the last bit, and another
    // player's word for it comes too late to change that.
    for (Peer* owner : {&a, &b})
        for (Peer* peer : {&a, &b})
            EXPECT_EQ(peer->BirdOf(owner->Actor())->distance,
                      owner->BirdOf(owner->Actor())->distance);
    net::NetworkView* forged = b.BirdOf(a.Actor())->netView;
    float measured = a.BirdOf(a.Actor())->distance;
    b.world.MakeCurrent();
    forged->Rpc("SyncDistance", net::RpcTarget::All, {forged->viewId(), measured + 50.f});
    PumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(a.BirdOf(a.Actor())->distance, measured);
    EXPECT_EQ(b.BirdOf(a.Actor())->distance, measured);

    // From the result panel: one player goes back to the menu and off the room service, the
    // other plays again, which reloads the scene and looks for a room anew.
    std::string oldRoom = a.RoomName();
    ASSERT_TRUE(engine::ClickByName(b.world, "buttonMenuOnline"));
    ASSERT_TRUE(engine::ClickByName(a.world, "buttonRestartOnline"));
    ASSERT_TRUE(PumpUntil([&] {
        return b.world.activeScene().name == "Menu" && !b.client.IsConnected() &&
               a.Status() == RaceManager::StatusGame::SearchingForPlayer;
    }));
    // The menu's rating line shows the rating and the last race's change.
    ASSERT_TRUE(PumpUntil([&] { return b.Text("eloText").rfind("ELO: ", 0) == 0; }));
    EXPECT_EQ(b.Text("eloText"),
              "ELO: " + game::EloText(game::PlayerProfile::GetInt(game::ProfileKeys::Elo),
                                      game::PlayerProfile::GetInt(game::ProfileKeys::ResultElo)));
    EXPECT_NE(game::PlayerProfile::GetInt(game::ProfileKeys::ResultElo), 0);
    EXPECT_EQ(a.world.activeScene().name, "Gameplay1Multiplayer");
    EXPECT_NE(a.RoomName(), oldRoom) << "a new room: the old one was closed when its race began";
    EXPECT_TRUE(PumpUntil([&] {
        return a.Text("statusNetworkText").rfind("SEARCHING FOR PLAYER [1/2]", 0) == 0;
    })) << a.Text("statusNetworkText");
}
