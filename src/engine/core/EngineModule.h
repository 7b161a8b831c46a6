// Engine services that need a say in the frame (physics, user interface, audio, the room client)
// plug into the world as modules. The core knows them only through these moments.
#pragma once

namespace engine {

class World;
class GameObject;
class Component;

class EngineModule {
  public:
    virtual ~EngineModule() = default;
    // Lower runs first within each moment.
    virtual int Priority() const { return 0; }
    virtual void OnFrameStart() {}           // after input sampling, before fixed steps
    virtual void OnFixedStep(float step) {}  // after fixed calls and fixed-step sequences
    virtual void OnLateFrame() {}            // after the late calls
    virtual void OnEndOfFrame() {}           // after destroys and before a scene load
    virtual void OnComponentDestroyed(Component& component) {}
    virtual void OnObjectDestroyed(GameObject& object) {}
    virtual void OnSceneLoaded() {}  // the new scene's objects exist and are awake
    // Another screen lies over the game (a full-screen advertisement): see World's frame.
    virtual bool CoversGame() const { return false; }
    // A screen lies over a game that goes on beneath it: the game still gets none of the
    // player's presses and keys, which are meant for the screen on top.
    virtual bool TakesInput() const { return CoversGame(); }

  protected:
    friend class World;
    World* world_ = nullptr;
};

}  // namespace engine
