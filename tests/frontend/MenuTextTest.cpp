// The menu's texts in a real window stay inside their rectangles whatever they hold: a name of
// twelve wide letters and a six-digit coin count change no pixel around their boxes (the rating
// line under the name included), and names in other scripts are drawn, not left blank.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ContentOnce.h"
#include "WindowHarness.h"
#include "Xvfb.h"
#include "engine/app/Settings.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/TempDir.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawOrder.h"
#include "game/content/Content.h"
#include "game/profile/PlayerProfile.h"

namespace {

using frontend_test::Pixels;

class MenuTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!xvfb.ok()) GTEST_SKIP() << "no virtual display: " << xvfb.error();
        testing_support::RegisterContentOnce();
        engine::Settings::Set("ads.fillRate", "0");
        engine::PrefsStore::Current().Open(dir.File("profile.db"));
        game::PlayerProfile::SetString("FirstPlayername", "OK");
        game::PlayerProfile::SetString("NamePlayer", "Tester");
        harness = std::make_unique<frontend_test::WindowHarness>(xvfb);
        ASSERT_NE(harness->window, nullptr);
        ASSERT_TRUE(harness->world.LoadSceneNow("Menu"));
        // Past the menu's fade-in, without drawing every frame of it.
        for (int i = 0; i < 120; ++i) harness->world.Frame(1.0 / 60.0);
    }
    void TearDown() override {
        harness.reset();
        engine::PrefsStore::Current().Close();
        engine::Settings::Clear();
    }

    // Window rectangles (top-left origin, as the pictures are) and texts of the named UI texts.
    struct Box {
        int left, top, right, bottom;
        engine::Text* text;
    };
    std::map<std::string, Box> Boxes(int height) {
        std::map<std::string, Box> boxes;
        engine::ForEachUiNode(harness->world, [&](const engine::UiNode& node) {
            auto* text = node.rect->gameObject().GetComponent<engine::Text>();
            if (!text) return;
            const engine::Rect& r = node.screenRect;
            boxes[node.rect->gameObject().name()] = {
                static_cast<int>(r.x), height - static_cast<int>(r.y + r.height),
                static_cast<int>(r.x + r.width), height - static_cast<int>(r.y), text};
        });
        return boxes;
    }

    // Pixels that differ clearly between two pictures, inside or around `box` (by `margin`).
    static int Changed(const Pixels& a, const Pixels& b, const Box& box, int margin, bool inside) {
        int changed = 0;
        for (int y = std::max(0, box.top - margin); y < std::min(a.height, box.bottom + margin);
             ++y)
            for (int x = std::max(0, box.left - margin); x < std::min(a.width, box.right + margin);
                 ++x) {
                bool in = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
                if (in != inside) continue;
                auto p = a.At(x, y), q = b.At(x, y);
                changed +=
                    std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60;
            }
        return changed;
    }

    frontend_test::Xvfb xvfb;
    testing_support::TempDir dir;
    std::unique_ptr<frontend_test::WindowHarness> harness;
};

TEST_F(MenuTextTest, LongNamesAndBigCoinCountsStayInTheirBoxes) {
    auto boxes = Boxes(harness->Shot().height);
    ASSERT_TRUE(boxes.count("namePlayerText") && boxes.count("coinText"));
    const Box& name = boxes["namePlayerText"];
    const Box& coins = boxes["coinText"];
    struct Case {
        const Box* box;
        std::string shortText, longText;
    };
    for (const Case& c : {Case{&name, "W", "WWWWWWWWWWWW"}, Case{&coins, "1", "123456"},
                          Case{&name, "W", "\u0928\u092E\u0938\u094D\u0924\u0947 \u738B"},
                          Case{&name, "W", "\u05D3\u05E0\u05D9\u05D0\u05DC 12"}}) {
        SCOPED_TRACE(c.longText);
        c.box->text->SetText(c.shortText);
        Pixels before = harness->Shot();
        c.box->text->SetText(c.longText);
        Pixels after = harness->Shot();
        EXPECT_GT(Changed(before, after, *c.box, 0, true), 50) << "the text is drawn";
        EXPECT_EQ(Changed(before, after, *c.box, 60, false), 0) << "nothing changes around it";
    }
}

}  // namespace
