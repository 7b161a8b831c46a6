// Runs one of the jumping or flying race scenes in-process (see RaceFixture) with helpers to hold
// the pointer and to wait for what a bird is doing.
#pragma once

#include <functional>
#include <string>

#include "game/RaceFixture.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileKeys.h"

namespace testing_support {

class TypesFixture : public RaceFixture {
  protected:
    void StartScene(const std::string& scene, const std::string& mode = "Endless") {
        game::PlayerProfile::SetString(game::ProfileKeys::OfflineMode, mode);
        Start(scene);
        Frames(1);
    }
    void Down(float x = 960, float y = 540) { world->input().PointerDown({x, y}); }
    void Move(float x, float y) { world->input().PointerMove({x, y}); }
    void Up() { world->input().PointerUp(); }
    // Presses, holds for `frames` frames (the press frame included) and releases on the next.
    void HoldFrames(int frames, float x = 960, float y = 540) {
        Down(x, y);
        Frames(frames);
        Up();
        Frames(1);
    }
    // Runs frames until `done` holds or `seconds` have passed; false on time-out.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        int frames = static_cast<int>(seconds * 60.0);
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
};

}  // namespace testing_support
