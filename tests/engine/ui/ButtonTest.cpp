// Clicks through the player's path: pointer pressed and released over the same button, wired
// actions kept apart from run-time ones, and the press still reaching the game.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/Log.h"
#include "engine/input/Input.h"
#include "tests/engine/ui/UiFixture.h"

namespace ui_test {
namespace {

using engine::Selectable;

// Moves a simulated pointer over buttons and checks which presses become clicks and what a click
// runs. A click needs the pointer over the same button at press and at release, with the button
// interactable both times. It then runs the wired actions and the run-time ones, which are kept in
// separate lists. Other tests look at the state a button shows while held, at game code polling
// the same press, and at an action that throws.
class ButtonTest : public UiFixture {
  protected:
    // These initializers run once the UiFixture part is built and before the test body, so
    // canvasObject must be ready by then.
    engine::Button* left = AddButton("left", canvasObject, 100, 100);
    engine::Button* right = AddButton("right", canvasObject, 500, 100);
    Vector2 onLeft{200, 150};
    Vector2 onRight{600, 150};
    Vector2 offButtons{1000, 800};
};

TEST_F(ButtonTest, RemoveAllListenersLeavesTheWiredActions) {
    std::vector<std::string> calls;
    left->onClick.AddPersistentListener([&] { calls.push_back("wired"); });
    left->onClick.AddListener([&] { calls.push_back("first refresh"); });

    // Takes out "first refresh" only. If it stayed, each refresh of a screen would add one more
    // action to the same click.
    left->onClick.RemoveAllListeners();
    left->onClick.AddListener([&] { calls.push_back("second refresh"); });
    Click(onLeft);

    EXPECT_EQ(calls, (std::vector<std::string>{"wired", "second refresh"}));
    EXPECT_EQ(left->onClick.persistentListenerCount(), 1);
    EXPECT_EQ(left->onClick.listenerCount(), 1);
}

TEST_F(ButtonTest, AnActionMayRewireItsOwnButton) {
    // The refresh pattern: a click handler that replaces the run-time actions it runs among.
    int refreshes = 0;
    // The type is spelled out because the lambda names itself, which a variable declared auto
    // cannot do in its own initializer.
    std::function<void()> refresh = [&] {
        ++refreshes;
        left->onClick.RemoveAllListeners();
        left->onClick.AddListener(refresh);
    };
    left->onClick.AddListener(refresh);

    Click(onLeft);
    // One call, not two: the action added during the click must wait for the next click, or this
    // handler would keep calling itself.
    EXPECT_EQ(refreshes, 1);
    Click(onLeft);
    EXPECT_EQ(refreshes, 2);
    EXPECT_EQ(left->onClick.listenerCount(), 1);
}

TEST_F(ButtonTest, OnlyAPressAndReleaseOverTheSameButtonClicks) {
    int leftClicks = 0, rightClicks = 0;
    left->onClick.AddListener([&] { ++leftClicks; });
    right->onClick.AddListener([&] { ++rightClicks; });

    // Three presses that must not click: from left to right, from empty space to right, and from
    // left to empty space.
    Down(onLeft);
    MoveTo(onRight);
    Up();
    Down(offButtons);
    MoveTo(onRight);
    Up();
    Down(onLeft);
    MoveTo(offButtons);
    Up();
    EXPECT_EQ(leftClicks, 0);
    EXPECT_EQ(rightClicks, 0);

    // Wandering off and back before the release still counts.
    Down(onLeft);
    MoveTo(offButtons);
    MoveTo(onLeft);
    Up();
    EXPECT_EQ(leftClicks, 1);
}

TEST_F(ButtonTest, ANonInteractableButtonClicksNothingAndHidesWhatIsBelow) {
    int below = 0, top = 0;
    left->onClick.AddListener([&] { ++below; });
    // Placed exactly over left and added later, so it lies on top and receives the pointer.
    engine::Button* cover = AddButton("cover", canvasObject, 100, 100);
    cover->onClick.AddListener([&] { ++top; });
    cover->SetInteractable(false);

    Click(onLeft);
    EXPECT_EQ(top, 0);
    // A disabled button still catches the press; it does not let it through to left.
    EXPECT_EQ(below, 0);
    EXPECT_EQ(cover->state(), Selectable::State::Disabled);

    // Made interactable between press and release: the press it refused stays refused.
    Down(onLeft);
    // The press was turned down when it happened, so this release has nothing to complete.
    cover->SetInteractable(true);
    Up();
    EXPECT_EQ(top, 0);
    // And turned off while pressed: no click.
    Down(onLeft);
    // This press was accepted, as cover had been made interactable above, so the button's setting
    // has to be looked at again on release.
    cover->SetInteractable(false);
    Up();
    EXPECT_EQ(top, 0);
}

TEST_F(ButtonTest, PressedStateFollowsThePointerWhileHeld) {
    EXPECT_EQ(left->state(), Selectable::State::Normal);
    Down(onLeft);
    EXPECT_EQ(left->state(), Selectable::State::Pressed);
    MoveTo(offButtons);
    // The press is remembered while the pointer is away, which is why moving back shows Pressed
    // without a new Down.
    EXPECT_EQ(left->state(), Selectable::State::Normal);
    MoveTo(onLeft);
    EXPECT_EQ(left->state(), Selectable::State::Pressed);
    Up();
    EXPECT_EQ(left->state(), Selectable::State::Normal);
}

// Polls the mouse as game code would. The two queries report the change rather than the button
// being held, so one click should add one to each counter.
class PointerWatcher : public engine::Behaviour {
  public:
    void Update() override {
        if (engine::Input::GetMouseButtonDown(0)) ++downs;
        if (engine::Input::GetMouseButtonUp(0)) ++ups;
    }
    int downs = 0, ups = 0;
};

TEST_F(ButtonTest, TheGameStillSeesAPressThatClicksAButton) {
    auto* watcher = world.CreateObject("watcher")->AddComponent<PointerWatcher>();
    int clicks = 0;
    left->onClick.AddListener([&] { ++clicks; });

    Click(onLeft);

    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(watcher->downs, 1);
    EXPECT_EQ(watcher->ups, 1);
}

TEST_F(ButtonTest, AFailingActionIsLoggedAndTheOthersStillRun) {
    engine::ClearRecentLog();
    bool laterRan = false;
    // The throwing action is a wired one, and those run first, so laterRan shows that the rest of
    // the list was still reached.
    left->onClick.AddPersistentListener([] { throw std::runtime_error("no profile"); });
    left->onClick.AddListener([&] { laterRan = true; });

    Click(onLeft);

    EXPECT_TRUE(laterRan);
    bool logged = false;
    // Name and message must be on the same line, so that the log tells which button failed.
    for (const std::string& line : engine::RecentLogLines())
        logged |= line.find("'left'") != std::string::npos &&
                  line.find("no profile") != std::string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace ui_test
