#include "engine/ads/BannerStrip.h"

#include <algorithm>
#include <string>

#include "engine/ads/AdUi.h"
#include "engine/ads/BannerTap.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine::ads {

BannerStrip& BannerStrip::Create(World& world, AdSize size, AdPosition position,
                                 std::function<void()> onClicked) {
    World::BuildScope scope(world);
    GameObject* root = ui::MakeCanvas(world, "adBanner", kSortingOrder);
    auto* strip = root->AddComponent<BannerStrip>();

    // The size is in screen pixels; the canvas lays out in reference pixels.
    const InputState& input = world.input();
    float scale = Canvas::ScaleFactorFor(input.screenWidth(), input.screenHeight());
    float edge = position == AdPosition::Bottom ? 0.f : 1.f;
    GameObject* bar = ui::MakeRect(world, *root, "adBannerStrip",
                                   {{0.5f, edge},
                                    {0.5f, edge},
                                    {0.5f, edge},
                                    {0, 0},
                                    {size.width / scale, size.height / scale}});
    strip->background_ = bar->AddComponent<Image>();
    auto* tap = bar->AddComponent<BannerTap>();
    tap->onTap = std::move(onClicked);
    // A banner lies over play; the d-pad and the south button are never meant for it.
    tap->SetNavigable(false);
    // The game's own screens keep clear of the strip while it shows (see Canvas).
    world.Module<UiSystem>().AddScreenCover(*bar->GetComponent<RectTransform>());
    strip->size_ = {size.width / scale, size.height / scale};
    strip->text_ = ui::MakeText(world, *bar, "adBannerText", "",
                                {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
                                static_cast<int>(strip->size_.y * kTextHeight));
    root->SetActive(false);
    return *strip;
}

void BannerStrip::Show(const HouseCreative& creative) {
    if (background_) background_->SetColor(creative.background);
    if (text_) {
        std::string line = "Ad  " + creative.title + " - " + creative.tagline;
        text_->SetText(line);
        // One line across the strip: a narrow (portrait) strip gets smaller letters, not a
        // text that wraps out of it.
        float fitting = size_.x * 0.92f / (kLetterWidth * static_cast<float>(line.size()));
        text_->SetFontSize(static_cast<int>(std::min(size_.y * kTextHeight, fitting)));
    }
    gameObject().SetActive(true);
}

void BannerStrip::Remove() {
    gameObject().world().Destroy(&gameObject());
}

}  // namespace engine::ads
