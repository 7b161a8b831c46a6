// A run keeps its log beside its profile: the game's data folder, or the folder of --profile, so
// a scripted run in a temp folder writes nothing into the player's home.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/ProfileFiles.h"
#include "engine/prefs/TempDir.h"
#include "engine/scene/SceneRegistry.h"
#include "frontend/headless/HeadlessRunner.h"

namespace {

using testing_support::ReadBytes;
using testing_support::TempDir;

class SaysHello : public engine::Behaviour {
  public:
    void Start() override { engine::Debug::Log("probe: hello from the scene"); }
};

class RunLogFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::SetConsoleLogging(false);
        if (!engine::SceneRegistry::Global().Find("LogProbeScene"))
            engine::SceneRegistry::Global().Register("LogProbeScene", [](engine::World& w) {
                w.CreateObject("probe")->AddComponent<SaysHello>();
            });
    }
    void TearDown() override { engine::PrefsStore::Current().Close(); }
    int Run(const std::string& profile) {
        frontend::HeadlessOptions options;
        options.scene = "LogProbeScene";
        options.profilePath = profile;
        options.frames = 3;
        return frontend::RunHeadless(options);
    }
    TempDir dir;
};

TEST_F(RunLogFileTest, ARunWritesItsStartIntoTheFolderOfItsProfile) {
    std::string profile = dir.File("data/profile.db");
    ASSERT_EQ(Run(profile), 0);
    engine::Debug::Log("probe: after the run");

    std::string text = ReadBytes(dir.File("data/aviora.log"));
    EXPECT_NE(text.find("log: this run writes its log to '" + dir.File("data/aviora.log") + "'"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("profile: opened '" + profile + "'"), std::string::npos) << text;
    EXPECT_NE(text.find("probe: hello from the scene"), std::string::npos) << text;
    EXPECT_EQ(text.find("after the run"), std::string::npos) << "the file ends with its run";
}

TEST_F(RunLogFileTest, AFolderThatCannotHoldTheLogNeverStopsTheRun) {
    std::ofstream(dir.File("plain")) << "a file, not a folder";
    engine::ClearRecentLog();
    EXPECT_EQ(Run(dir.File("plain/profile.db")), 0);
    EXPECT_TRUE(testing_support::LogMentions("[warning] log: cannot write the log file"));
    EXPECT_TRUE(testing_support::LogMentions("probe: hello from the scene"));
}

}  // namespace
