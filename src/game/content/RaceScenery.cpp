/*
 * Provides the one scenery look that course pieces share and builds the water trigger, with or
 * without a visible sheet.
 */
#include "game/content/RaceScenery.h"

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"

namespace game::content {

const art::SceneryLook& RaceLook() {
    static const art::SceneryLook look = art::MakeSceneryLook();
    return look;
}

engine::GameObject* BuildWater(engine::World& world, engine::Vector3 surface,
                               engine::Vector3 triggerSize, engine::Vector2 sheetSize) {
    engine::GameObject* water = world.CreateObject("Water");
    water->SetTag("Water");
    water->transform().SetPosition(surface);
    auto* box = water->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = triggerSize;
    // Half the height down puts the box's top at `surface`: a height of 10 gives centre -5,
    // spanning -10 to 0.
    box->center = {0.f, -triggerSize.y / 2.f, 0.f};
    if (sheetSize.x > 0.f && sheetSize.y > 0.f)
        art::BuildWaterSurface(*water, sheetSize.x, sheetSize.y, RaceLook());
    return water;
}

}  // namespace game::content
