// The game's scenes and behaviours are registered once per test program, whichever fixture needs
// them first: one shared flag, so two fixtures in one program never register them twice.
#pragma once

#include "game/content/Content.h"

namespace testing_support {

inline void RegisterContentOnce() {
    static const bool registered = (game::RegisterContent(), true);
    (void)registered;
}

}  // namespace testing_support
