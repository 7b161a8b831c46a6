// The game in a real window under a virtual X display: a screenshot after two seconds of play
// shows the sky, the bird in its skin colours and the HUD text; a run that cannot start says why
// (unknown scene, no display, a screenshot path it cannot write).
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <vector>

#include "DemoScene.h"
#include "Xvfb.h"
#include "frontend/window/WindowRunner.h"

namespace {

using frontend_test::ScopedEnv;
using frontend_test::Xvfb;

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // rows top-down

    const unsigned char* At(int x, int y) const {
        return &rgb[(static_cast<size_t>(y) * width + x) * 3];
    }
    // Pixels in the box (fractions of the picture, y from the top) that pass `test`.
    template <class Test>
    int Count(float x0, float y0, float x1, float y1, Test test) const {
        int count = 0;
        for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
            for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x) {
                const unsigned char* p = At(x, y);
                count += test(p[0], p[1], p[2]);
            }
        return count;
    }
};

Picture Load(const std::string& path) {
    Picture picture;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3);
    if (data)
        picture.rgb.assign(data, data + static_cast<size_t>(picture.width) * picture.height * 3);
    stbi_image_free(data);
    return picture;
}

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!xvfb.ok()) GTEST_SKIP() << "no virtual display: " << xvfb.error();
        frontend_test::RegisterDemoScene();
        std::filesystem::create_directories(dir);
        options.profilePath = (dir / "profile.db").string();
    }
    void TearDown() override {
        // The pictures are what tells a broken frame apart: keep them when asked or on failure.
        if (const char* keep = std::getenv("AVIORA_KEEP_SCREENSHOTS"))
            for (const auto& entry : std::filesystem::directory_iterator(dir))
                if (entry.path().extension() == ".png")
                    std::filesystem::copy_file(
                        entry.path(), std::filesystem::path(keep) / entry.path().filename(),
                        std::filesystem::copy_options::overwrite_existing);
        if (HasFailure()) {
            std::cout << "screenshots kept in " << dir << "\n";
            return;
        }
        std::filesystem::remove_all(dir);
    }

    Xvfb xvfb;
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("aviora-window-" + std::to_string(getpid()));
    frontend::WindowOptions options;
};

TEST_F(WindowTest, ScreenshotAfterTwoSecondsShowsSkyBirdAndHud) {
    ScopedEnv display("DISPLAY", xvfb.display().c_str());
    ScopedEnv sound("SDL_AUDIODRIVER", "dummy");
    options.scene = frontend_test::kDemoScene;
    options.screenshotPath = (dir / "shot.png").string();
    options.seconds = 2.0;
    ASSERT_EQ(frontend::RunWindowed(options), 0);

    Picture shot = Load(*options.screenshotPath);
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);

    // Sky across the top: blue above everything else.
    int sky =
        shot.Count(0.f, 0.f, 1.f, 0.08f, [](int r, int g, int b) { return b > 150 && b > r + 20; });
    EXPECT_GT(sky, 0.8 * 1280 * 0.08 * 720) << "no sky at the top";

    // Many colours, none taking over the picture.
    std::map<int, int> colours;
    for (size_t k = 0; k < shot.rgb.size(); k += 3)
        ++colours[(shot.rgb[k] >> 4) << 8 | (shot.rgb[k + 1] >> 4) << 4 | (shot.rgb[k + 2] >> 4)];
    int distinct = 0, largest = 0;
    for (auto [colour, count] : colours) {
        distinct += count >= 50;
        largest = std::max(largest, count);
    }
    EXPECT_GE(distinct, 40);
    EXPECT_LT(largest, 1280 * 720 / 2) << "one colour fills half the picture";

    // The bird's cherry red, in light and shade, round where it flies.
    int red = shot.Count(0.2f, 0.2f, 0.55f, 0.75f, [](int r, int g, int b) {
        return r > 120 && g < 0.55 * r && b < 0.6 * r;
    });
    EXPECT_GT(red, 400) << "the bird's body skin does not show";

    // The white HUD distance text at the top centre, over the sky.
    int hud = shot.Count(0.42f, 0.02f, 0.58f, 0.2f,
                         [](int r, int g, int b) { return r > 240 && g > 240 && b > 240; });
    EXPECT_GT(hud, 300) << "no HUD text";
}

// Shadows come with the finer levels: the same frame gets darker patches on the ground.
TEST_F(WindowTest, FinerQualityCastsShadows) {
    ScopedEnv display("DISPLAY", xvfb.display().c_str());
    ScopedEnv sound("SDL_AUDIODRIVER", "dummy");
    auto groundShade = [&](int quality) {
        options.scene = frontend_test::DemoSceneAt(quality, 1.f);
        options.screenshotPath = (dir / ("quality" + std::to_string(quality) + ".png")).string();
        options.seconds = 0.5;
        EXPECT_EQ(frontend::RunWindowed(options), 0);
        Picture shot = Load(*options.screenshotPath);
        // Grass in shade: green, but darker than any sunlit grass.
        return shot.Count(0.f, 0.72f, 1.f, 1.f,
                          [](int r, int g, int b) { return g > r && g > b && g < 150; });
    };
    int plain = groundShade(0);
    int shadowed = groundShade(5);
    EXPECT_GT(shadowed, plain + 2000) << "no shadows at the finest level";
}

// The game itself: the dashing race as a player first sees it, through the real program.
TEST_F(WindowTest, TheDashingRaceOpensInAWindow) {
    const std::string profile = (dir / "race.db").string();
    const std::string picture = (dir / "race.png").string();
    // A red skin stands out against the sky and the grass wherever the bird is.
    auto prepared = frontend_test::RunProgram({AVIORA_BINARY, "--headless", "--profile", profile,
                                               "--pref", "IDSkinBody=i:1", "--frames", "0"});
    ASSERT_EQ(prepared.exitCode, 0) << prepared.output;
    auto run = frontend_test::RunProgram({AVIORA_BINARY, "--scene", "Gameplay1", "--profile",
                                          profile, "--screenshot", picture, "--seconds", "2"},
                                         {"DISPLAY=" + xvfb.display(), "SDL_AUDIODRIVER=dummy"});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    Picture shot = Load(picture);
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    int sky =
        shot.Count(0.f, 0.f, 1.f, 0.08f, [](int r, int g, int b) { return b > 130 && b > r + 20; });
    EXPECT_GT(sky, 0.8 * 1280 * 0.08 * 720) << "no sky at the top";
    int red = shot.Count(0.f, 0.f, 1.f, 1.f, [](int r, int g, int b) {
        return r > 100 && g < 0.55 * r && b < 0.6 * r;
    });
    EXPECT_GT(red, 150) << "the bird's red skin does not show";
    int text = shot.Count(0.f, 0.f, 1.f, 1.f,
                          [](int r, int g, int b) { return r > 240 && g > 240 && b > 240; });
    EXPECT_GT(text, 500) << "no white HUD text";
}

TEST_F(WindowTest, UnknownSceneNamesTheRegisteredOnes) {
    options.scene = "NoSuchScene";
    testing::internal::CaptureStderr();
    EXPECT_EQ(frontend::RunWindowed(options), 2);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("NoSuchScene"), std::string::npos) << said;
    EXPECT_NE(said.find(frontend_test::kDemoScene), std::string::npos) << said;
}

TEST_F(WindowTest, NoDisplayPointsToHeadless) {
    ScopedEnv display("DISPLAY", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
    options.scene = frontend_test::kDemoScene;
    // Should a console display open after all, the run still ends (and the test fails).
    options.seconds = 0.5;
    testing::internal::CaptureStderr();
    EXPECT_EQ(frontend::RunWindowed(options), 2);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("--headless"), std::string::npos) << said;
}

TEST_F(WindowTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
    ScopedEnv display("DISPLAY", xvfb.display().c_str());
    ScopedEnv sound("SDL_AUDIODRIVER", "dummy");
    options.scene = frontend_test::kDemoScene;
    options.screenshotPath = (dir / "no-such-folder" / "shot.png").string();
    options.seconds = 0.1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(frontend::RunWindowed(options), 1);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("no-such-folder"), std::string::npos) << said;
}

}  // namespace

// One frame of every other scene of the build, checked for a real picture: many colours, none
// covering nearly everything, and some white text (menus and HUDs all carry some; the splash is
// a logo on white).
TEST_F(WindowTest, EverySceneDrawsARealPicture) {
    const std::string profile = (dir / "scenes.db").string();
    auto prepared = frontend_test::RunProgram(
        {AVIORA_BINARY, "--headless", "--profile", profile, "--pref", "OfflineMode=s:Endless",
         "--pref", "NamePlayer=s:Tester", "--pref", "FirstPlayername=s:OK", "--frames", "0"});
    ASSERT_EQ(prepared.exitCode, 0) << prepared.output;
    struct Shot {
        const char* scene;
        const char* seconds;     // the splash fades its logo in first
        double mostOfOneColour;  // the splash is a logo on white
        int minColours;
        bool whiteText;
    };
    for (Shot s :
         {Shot{"Splash", "3", 0.98, 12, false}, Shot{"Menu", "1.5", 0.7, 40, true},
          Shot{"Gameplay2", "1.5", 0.7, 40, true}, Shot{"Gameplay3", "1.5", 0.7, 40, true},
          Shot{"Gameplay4", "1.5", 0.7, 40, true}, Shot{"Gameplay5", "1.5", 0.7, 40, true}}) {
        const char* scene = s.scene;
        SCOPED_TRACE(scene);
        const std::string picture = (dir / (std::string(scene) + ".png")).string();
        auto run = frontend_test::RunProgram(
            {AVIORA_BINARY, "--scene", scene, "--profile", profile, "--set", "ads.fillRate=0",
             "--screenshot", picture, "--seconds", s.seconds},
            {"DISPLAY=" + xvfb.display(), "SDL_AUDIODRIVER=dummy"});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        Picture shot = Load(picture);
        ASSERT_EQ(shot.width, 1280);
        std::map<int, int> colours;  // by 4-bit-per-channel bucket
        for (int y = 0; y < shot.height; y += 4)
            for (int x = 0; x < shot.width; x += 4) {
                const unsigned char* p = shot.At(x, y);
                ++colours[(p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4)];
            }
        int samples = (shot.height / 4) * (shot.width / 4);
        int largest = 0;
        for (const auto& [bucket, count] : colours) largest = std::max(largest, count);
        EXPECT_GT(static_cast<int>(colours.size()), s.minColours) << "too few colours for a scene";
        EXPECT_LT(largest, samples * s.mostOfOneColour) << "one colour covers nearly everything";
        if (s.whiteText) {
            int text = shot.Count(0.f, 0.f, 1.f, 1.f, [](int r, int g, int b) {
                return r > 235 && g > 235 && b > 235;
            });
            EXPECT_GT(text, 200) << "no white text";
        }
    }
}

// The window plays an input script on its own clock, as the headless runner does: a race's
// result panels and its pause panel, reached by script and checked by picture.
TEST_F(WindowTest, AScriptTakesTheWindowToTheResultAndPausePanels) {
    auto green = [](int r, int g, int b) { return g > 140 && r < 100 && b < 110; };
    auto blue = [](int r, int g, int b) { return b > 180 && r < 90 && g > 80 && g < 150; };
    auto orange = [](int r, int g, int b) { return r > 210 && g > 100 && g < 180 && b < 80; };
    auto gold = [](int r, int g, int b) { return r > 220 && g > 180 && b < 120; };
    using Test = std::function<bool(int, int, int)>;
    struct Box {
        float x0, y0, x1, y1;  // fractions of the picture, y from the top
        Test colour;
        double share;  // of the box at least, or at most when negative
    };
    struct Case {
        const char* what;
        const char* mode;
        const char* script;
        const char* seconds;
        std::vector<Box> boxes;
    } cases[] = {
        {"Endless result",
         "Endless",
         "0.2 tap\n",
         "3",
         {{0.37f, 0.58f, 0.63f, 0.67f, green, 0.8},     // COINS X5 under the coins
          {0.52f, 0.73f, 0.69f, 0.82f, orange, 0.8}}},  // MENU
        {"Level result",
         "Level",
         "0.2 tap\n",
         "3",
         {{0.57f, 0.32f, 0.78f, 0.40f, green, 0.8},      // COINS X5 beside the coins
          {0.42f, 0.15f, 0.58f, 0.22f, gold, 0.1},       // LOSE!
          {0.40f, 0.42f, 0.60f, 0.58f, green, -0.01}}},  // nothing to press in the middle
        {"paused race",
         "Endless",
         "1.2 key Escape\n",
         "1.6",
         {{0.39f, 0.36f, 0.61f, 0.44f, green, 0.8},     // RESUME
          {0.39f, 0.48f, 0.61f, 0.56f, blue, 0.8},      // RESTART
          {0.39f, 0.60f, 0.61f, 0.68f, orange, 0.8}}},  // MENU
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string profile = (dir / (std::string(c.mode) + ".db")).string();
        const std::string script = (dir / "script.txt").string();
        std::ofstream(script) << c.script;
        const std::string picture =
            (dir / (std::string(c.what).substr(0, std::string(c.what).find(' ')) + c.mode + ".png"))
                .string();
        auto run = frontend_test::RunProgram(
            {AVIORA_BINARY, "--scene", "Gameplay1", "--profile", profile, "--pref",
             std::string("OfflineMode=s:") + c.mode, "--set", "ads.fillRate=0", "--clock",
             "12:00:00", "--input", script, "--screenshot", picture, "--seconds", c.seconds},
            {"DISPLAY=" + xvfb.display(), "SDL_AUDIODRIVER=dummy"});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        Picture shot = Load(picture);
        ASSERT_EQ(shot.width, 1280);
        for (const Box& box : c.boxes) {
            int area = static_cast<int>((box.x1 - box.x0) * shot.width) *
                       static_cast<int>((box.y1 - box.y0) * shot.height);
            double share =
                shot.Count(box.x0, box.y0, box.x1, box.y1, box.colour) / static_cast<double>(area);
            if (box.share >= 0)
                EXPECT_GE(share, box.share) << "box at " << box.x0 << ", " << box.y0;
            else
                EXPECT_LE(share, -box.share) << "box at " << box.x0 << ", " << box.y0;
        }
    }
}
