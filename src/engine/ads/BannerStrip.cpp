#include "engine/ads/BannerStrip.h"

#include "engine/ads/AdUi.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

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
    bar->AddComponent<Button>()->onClick.AddPersistentListener(std::move(onClicked));
    strip->text_ = ui::MakeText(world, *bar, "adBannerText", "",
                                {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
                                static_cast<int>(size.height / scale * 0.45f));
    root->SetActive(false);
    return *strip;
}

void BannerStrip::Show(const HouseCreative& creative) {
    if (background_) background_->SetColor(creative.background);
    if (text_) text_->SetText("Ad  " + creative.title + " - " + creative.tagline);
    gameObject().SetActive(true);
}

void BannerStrip::Remove() {
    gameObject().world().Destroy(&gameObject());
}

}  // namespace engine::ads
