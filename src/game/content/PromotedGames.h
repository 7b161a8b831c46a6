// The sibling games the menu promotes: 57 entries (name, cover, default store identifier) in the
// order of the store table, and our own store identifier. The covers are painted by code, each
// entry its own colour and emblem.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "game/menu/StoreLinks.h"

namespace game::content {

const std::vector<std::string>& PromotedGameNames();
const std::vector<std::shared_ptr<const engine::Texture>>& PromotedGameCovers();
// The store table with its default identifiers; settings may override each entry.
std::shared_ptr<const StoreLinks> MakeStoreLinks();

}  // namespace game::content
