// The physical keys behind the game keys: a key plays one action only, Escape stays Escape, a
// saved set is taken whole or not at all, and the keys pressed are told by name for one frame.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/input/KeyBindings.h"

using namespace engine;

TEST(KeyBindings, AKeyAnotherActionHasIsRefusedAndNamesThatAction) {
    KeyBindings bindings;
    struct Case {
        KeyCode key;
        const char* name;
        bool bound;
        std::optional<KeyCode> taken;
    } cases[] = {
        {KeyCode::H, "Space", true, std::nullopt},
        {KeyCode::J, "space", false, KeyCode::H},  // names compare without case
        {KeyCode::A, "Escape", false, KeyCode::Escape},
        {KeyCode::D, "A", false, KeyCode::A},
        {KeyCode::Escape, "P", false, std::nullopt},
        {KeyCode::D, "", false, std::nullopt},
        {KeyCode::H, "SPACE", true, std::nullopt},  // its own key again: nothing to refuse
        {KeyCode::A, "H", true, std::nullopt},      // H is free since the tap key moved
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(KeyName(c.key)) + " <- '" + c.name + "'");
        const std::string before = bindings.NameOf(c.key);
        std::optional<KeyCode> taken = KeyCode::D;
        EXPECT_EQ(bindings.Bind(c.key, c.name, &taken), c.bound);
        EXPECT_EQ(taken, c.taken);
        if (!c.bound) {
            EXPECT_EQ(bindings.NameOf(c.key), before) << "a refusal changes nothing";
        }
    }
    EXPECT_EQ(bindings.Find("h"), KeyCode::A);
    EXPECT_EQ(bindings.Find("Space"), KeyCode::H);
    EXPECT_EQ(bindings.Find("Escape"), KeyCode::Escape);
    EXPECT_EQ(bindings.Find("J"), KeyCode::J);
    EXPECT_FALSE(bindings.Find("K"));
}

TEST(KeyBindings, ASetIsTakenWholeOrNotAtAllAndOnlyAChangeCounts) {
    KeyBindings bindings;
    const uint64_t fresh = bindings.version();
    bindings.Reset();
    EXPECT_EQ(bindings.version(), fresh) << "the defaults again are no change";

    // Swapping two keys cannot be done one key at a time; as a set it can.
    ASSERT_TRUE(bindings.BindAll({"Escape", "J", "H", "A", "D"}));
    EXPECT_EQ(bindings.NameOf(KeyCode::H), "J");
    EXPECT_EQ(bindings.NameOf(KeyCode::J), "H");
    const uint64_t swapped = bindings.version();
    EXPECT_GT(swapped, fresh);

    for (const std::array<std::string, kKeyCount>& broken :
         {std::array<std::string, kKeyCount>{"Escape", "Space", "space", "A", "D"},
          std::array<std::string, kKeyCount>{"P", "H", "J", "A", "D"},
          std::array<std::string, kKeyCount>{"Escape", "", "J", "A", "D"}}) {
        EXPECT_FALSE(bindings.BindAll(broken)) << broken[1] << " / " << broken[2];
        EXPECT_EQ(bindings.NameOf(KeyCode::H), "J");
        EXPECT_EQ(bindings.version(), swapped);
    }
    bindings.Reset();
    EXPECT_EQ(bindings.NameOf(KeyCode::H), "H");
    EXPECT_GT(bindings.version(), swapped);
}

TEST(KeyBindings, TheKeysPressedAreToldByNameForOneFrame) {
    World world;
    world.input().RawKey("Space");
    world.input().RawKey("Left Shift");
    world.Frame(1.0 / 60);
    EXPECT_EQ(Input::rawKeysDown(), (std::vector<std::string>{"Space", "Left Shift"}));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::H)) << "a name alone plays no game key";
    world.Frame(1.0 / 60);
    EXPECT_TRUE(Input::rawKeysDown().empty());
}
