// The store pages the game opens: a table of 57 sibling games (indices 0..56, shared by the
// more-games panel and the cross-promotion popup) and the game's own page for the rate prompt.
//
// Each identifier is a run setting ("store.game.<index>", "store.self") whose default the scene
// supplies, so a sibling that moves in the store needs no new build. Because settings come from
// outside the program, an identifier goes into a link only when it looks like a store package
// name (letters, digits, '_' and '.'); anything else is logged and opens nothing. Links go to the
// platform through engine::Application::OpenURL, never through a shell.
#pragma once

#include <string>
#include <vector>

namespace game {

class StoreLinks {
  public:
    static constexpr int kGameCount = 57;

    std::vector<std::string> defaultGameIds;  // scene: kGameCount entries
    std::string defaultOwnId;                 // scene

    // The identifier of entry `idGame` (its setting, else the default); empty outside 0..56.
    std::string GameId(int idGame) const;
    std::string OwnId() const;

    // False, and logged, when nothing was opened.
    bool OpenGame(int idGame) const;
    bool OpenOwnPage() const;

    static bool IsStoreId(const std::string& id);
    static std::string PageUrl(const std::string& id);

  private:
    static bool Open(const std::string& what, const std::string& id);
};

}  // namespace game
