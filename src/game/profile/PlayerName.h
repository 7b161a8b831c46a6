// A player's display name as the game shows, sends and stores it. Names come from the name entry
// and from other peers, and are drawn in name tags and panels: a control character, a line break
// or a bidirectional override there would break the layout or turn the text around the name, so
// they go; letters and marks of every script, spaces and emoji stay as typed. Bytes that are not
// UTF-8 go too.
#pragma once

#include <string>
#include <string_view>

namespace game {

// `name` without C0 and C1 controls, DEL, line and paragraph separators, bidirectional
// embeddings, overrides and isolates (U+202A..U+202E, U+2066..U+2069), and ill-formed UTF-8.
std::string CleanPlayerName(std::string_view name);

}  // namespace game
