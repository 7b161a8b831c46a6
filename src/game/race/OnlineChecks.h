// The pieces of a race manager's online checks that every game type uses: dropping a player who
// left, the ranking of the race, the count of birds that are out, and pointing the camera at a
// living bird with its player's name on the spectating panel.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/Ref.h"
#include "game/birds/Bird.h"

namespace game {

class RaceManager;

// Removes the first entry whose bird has gone (its player left the room), if there is one.
template <class T>
void DropFirstVanished(std::vector<engine::Ref<T>>& list) {
    auto gone = std::find_if(list.begin(), list.end(), [](const auto& e) { return !e; });
    if (gone != list.end()) list.erase(gone);
}

// Whether `a` is placed ahead of `b`: a bird at the goal ahead of one that is not, two at the goal
// by who got there first, the others by distance, greatest first. Birds stopped at the goal are
// all about as far, so their distance says nothing about who won.
bool PlacedAhead(const Bird& a, const Bird& b);

// The birds of `list` in the order the race places them (PlacedAhead); ties keep their list order.
template <class T>
std::vector<Bird*> RankByArrival(const std::vector<engine::Ref<T>>& list) {
    std::vector<Bird*> ranking;
    for (const auto& entry : list)
        if (T* bird = entry.Get()) ranking.push_back(bird);
    std::stable_sort(ranking.begin(), ranking.end(),
                     [](const Bird* a, const Bird* b) { return PlacedAhead(*a, *b); });
    return ranking;
}

template <class T>
std::vector<Bird*> InListOrder(const std::vector<engine::Ref<T>>& list) {
    std::vector<Bird*> birds;
    for (const auto& entry : list)
        if (T* bird = entry.Get()) birds.push_back(bird);
    return birds;
}

int CountEnded(const std::vector<Bird*>& birds);

// Spectating, one check's worth: once the local bird has been out for more than five checks,
// follow the first living bird of `order` whenever some living bird is not the one followed, with
// its player's name on the spectating panel. With `onlyPlaying` only a bird that is racing may be
// watched (the "JUMPING 1" form).
void Spectate(RaceManager& race, const std::vector<Bird*>& order, bool onlyPlaying = false);

}  // namespace game
