// Who may send each remote call of the game, and how many objects a player may have in a room:
// plain data that the game's room client, the room server the game starts for itself and
// aviora-server all take, so the three agree without the server knowing the game.
//
// The table says who may speak; the receiver still checks what is said:
//
// Call (view): who sends it -> what the receiver checks.
//   SetIDStartPositionAndSkin (bird): its owner -> a free slot; the name cleaned.
//   SetEndGame (bird): its owner -> the time it gives for its bird's arrival at the goal (a
//       float of the race's clock; negative: ended by an end rule, not at the goal; absent from
//       older games: the call's own arrival) is one a bird can make, or the call's arrival here.
//   SetDeathPlayer (bird): any peer that sees the water or an obstacle -> the owner's always;
//       another peer's only when this peer's copy is there too, within the smoothing's margin.
//   SyncDistance (bird): every peer, for its own copy -> the owner's first; never more than the
//       type's speed over the time raced.
//   SyncHP (flying bird): its owner -> down only by hunger, up only by food eaten.
//   SetTransformLocalPosition1/2, SetTransformPosition/Rotation/Scale (course piece): the
//       master client, or the piece's creator, whose kept calls outlive its mastership.
//   DestroyObject (food item): any peer whose bird ate it -> only the master acts on it.
//   SetActivePositionPlayer (room manager): any peer, as it joins.
//   CountFoodDestroy, SetMaxNumberFoodAndSpawnOnline (food spawner): any peer whose bird ate
//       -> only the master spawns the next wave.
//
// Streams need no row: only a view's controller (its owner; the master client for room objects
// and scene views) is relayed and read.
#pragma once

#include <cstddef>

#include "net/CallRules.h"

namespace game {

inline constexpr net::CallRule kRoomCalls[] = {
    {"SetIDStartPositionAndSkin", net::CallSender::Owner},
    {"SetEndGame", net::CallSender::Owner},
    {"SetDeathPlayer", net::CallSender::AnyPeer},
    {"SyncDistance", net::CallSender::AnyPeer},
    {"SyncHP", net::CallSender::Owner},
    {"SetTransformLocalPosition1", net::CallSender::MasterClient},
    {"SetTransformLocalPosition2", net::CallSender::MasterClient},
    {"SetTransformPosition", net::CallSender::MasterClient},
    {"SetTransformRotation", net::CallSender::MasterClient},
    {"SetTransformScale", net::CallSender::MasterClient},
    {"DestroyObject", net::CallSender::AnyPeer},
    {"SetActivePositionPlayer", net::CallSender::AnyPeer},
    {"CountFoodDestroy", net::CallSender::AnyPeer},
    {"SetMaxNumberFoodAndSpawnOnline", net::CallSender::AnyPeer},
};

// One bird per player; the course and the food are the room's.
inline constexpr size_t kObjectsPerPlayer = 1;

inline net::CallRules RoomCallRules() {
    return net::CallRules(kRoomCalls);
}

}  // namespace game
