// Online, the way out of a running race: a LEAVE button in a corner of the HUD and the question it
// asks before the player goes, saying what leaving costs (or the place the player keeps), with
// LEAVE and STAY. The race manager shows the button only while the race runs and words the
// question; online time never stops, so the race goes on behind it.
#pragma once

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {
class RaceManager;
}

namespace game::content {

void BuildLeaveRace(engine::World& world, engine::GameObject* canvas, RaceManager& race);

}  // namespace game::content
