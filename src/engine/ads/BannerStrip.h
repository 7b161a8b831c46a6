// The banner on screen: a strip of the given pixel size at the bottom (or top) of the screen, on
// a canvas above the game and below full-screen ads. It stays hidden until its first fill and
// survives scene loads, like the view it belongs to. A tap on it (see BannerTap) opens it; while
// it shows it covers its edge of the screen, which canvases that keep clear of covers give up.
#pragma once

#include <functional>

#include "engine/ads/AdSize.h"
#include "engine/ads/AdTypes.h"
#include "engine/ads/HouseCreative.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class World;
class Text;
class Image;
}  // namespace engine

namespace engine::ads {

class BannerStrip : public Component {
  public:
    static constexpr int kSortingOrder = 31000;

    static BannerStrip& Create(World& world, AdSize size, AdPosition position,
                               std::function<void()> onClicked);

    // Shows `creative` (in place of the one before).
    void Show(const HouseCreative& creative);
    void Remove();

  private:
    // The text's letters take this share of the strip's height, and each is about this wide
    // for its size (the UI font's average).
    static constexpr float kTextHeight = 0.45f;
    static constexpr float kLetterWidth = 0.56f;

    Vector2 size_{0.f};  // reference pixels
    Ref<Image> background_;
    Ref<Text> text_;
};

}  // namespace engine::ads
