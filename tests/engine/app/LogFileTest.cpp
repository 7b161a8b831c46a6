// The log file kept for bug reports: what reaches it, how it rotates, and a folder that cannot
// hold it, which never stops the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/Log.h"
#include "engine/prefs/ProfileFiles.h"
#include "engine/prefs/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::LogMentions;
using testing_support::ReadBytes;
using testing_support::TempDir;

class LogFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::SetConsoleLogging(false);
        engine::ClearRecentLog();
    }
    void TearDown() override { engine::StopLogFile(); }
    TempDir dir;
};

TEST_F(LogFileTest, LinesFromInfoUpReachTheFileWithTheirDateUntilItStops) {
    ASSERT_TRUE(engine::StartLogFile({dir.Path().string()}));
    EXPECT_EQ(engine::LogFilePath(dir.Path().string()), dir.File("aviora.log"));
    engine::Debug::Log("race: started");
    engine::Debug::LogError("race: no course");
    engine::EngineLog().debug("race: a detail for the console");
    engine::StopLogFile();
    engine::Debug::Log("race: after the file");

    std::string text = ReadBytes(dir.File("aviora.log"));
    EXPECT_NE(text.find(" info race: started\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" error race: no course\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("a detail"), std::string::npos) << "debug lines stay out";
    EXPECT_EQ(text.find("after the file"), std::string::npos);
    // "2027-01-04 16:37:24.123 info ...": the date tells one run from the next.
    ASSERT_GE(text.size(), 24u);
    EXPECT_EQ(text[4], '-');
    EXPECT_EQ(text[10], ' ');
    EXPECT_EQ(text[13], ':');
    EXPECT_TRUE(LogMentions("race: after the file")) << "the kept lines go on";
}

TEST_F(LogFileTest, RotationKeepsAtMostTheConfiguredFiles) {
    ASSERT_TRUE(engine::StartLogFile({dir.Path().string(), 2048, 3}));
    const std::string filler(100, 'x');
    for (int i = 0; i < 200; ++i) engine::Debug::Log("line " + std::to_string(i) + " " + filler);
    engine::StopLogFile();

    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(dir.Path()))
        names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"aviora.1.log", "aviora.2.log", "aviora.log"}));
    for (const std::string& name : names)
        EXPECT_LE(fs::file_size(dir.Path() / name), 2048u) << name;
    EXPECT_NE(ReadBytes(dir.File("aviora.log")).find("line 199 "), std::string::npos)
        << "the newest lines are in aviora.log";
    EXPECT_EQ(ReadBytes(dir.File("aviora.2.log")).find("line 0 "), std::string::npos)
        << "the oldest went with the file that fell off the end";
}

TEST_F(LogFileTest, AFolderThatCannotHoldTheFileIsAWarningAndTheLogGoesOn) {
    std::ofstream(dir.File("plain")) << "a file, not a folder";
    EXPECT_FALSE(engine::StartLogFile({dir.File("plain/inside")}));
    EXPECT_TRUE(LogMentions("[warning] log: cannot write the log file '" +
                            dir.File("plain/inside/aviora.log") + "'"));
    engine::Debug::Log("race: still logged");
    EXPECT_TRUE(LogMentions("race: still logged"));
}

}  // namespace
