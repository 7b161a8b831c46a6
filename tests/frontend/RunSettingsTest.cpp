// The run settings --set takes: every key the game reads, families by their prefix, and the
// values of a fixed form; anything else is refused, naming what is known.
#include <gtest/gtest.h>

#include <string>

#include "frontend/RunSettings.h"

namespace {

using frontend::CheckRunSetting;

TEST(RunSettings, KnownKeysAndFormsPassAndEverythingElseIsRefused) {
    struct Case {
        const char* key;
        const char* value;
        const char* refusal;  // a part of the reason; nullptr when the setting is taken
    };
    const Case cases[] = {
        {"font.path", "/usr/share/fonts/x.ttf", nullptr},
        {"ads.fillRate", "0", nullptr},
        {"log.files", "5", nullptr},
        {"store.self", "com.example", nullptr},
        {"store.game.0", "com.example.a", nullptr},
        {"store.game.56", "com.example.b", nullptr},
        {"store.game.57", "x", "no such setting"},
        {"store.game.", "x", "no such setting"},
        {"store.game.07", "x", "no such setting"},
        {"store.game.1a", "x", "no such setting"},
        {"store.games", "x", "no such setting"},
        {"window.fullscren", "on", "no such setting"},
        {"Window.Fullscreen", "on", "no such setting"},
        {"net.bot", "on", "no such setting"},
        {"window.fullscreen", "on", nullptr},
        {"window.fullscreen", "0", nullptr},
        {"window.fullscreen", "yes", nullptr},
        {"window.fullscreen", "ON", "expected on or off"},
        {"window.fullscreen", "", "expected on or off"},
        {"net.localServer", "auto", nullptr},
        {"net.localServer", "off", nullptr},
        {"net.localServer", "no", "expected auto or off"},
        {"net.server", "example.org:5077", nullptr},
        {"net.server", "127.0.0.1:65535", nullptr},
        {"net.server", "127.0.0.1:0", "HOST:PORT"},
        {"net.server", "127.0.0.1:65536", "HOST:PORT"},
        {"net.server", "127.0.0.1:-1", "HOST:PORT"},
        {"net.server", "127.0.0.1:50 77", "HOST:PORT"},
        {"net.server", "example.org", "HOST:PORT"},
        {"net.server", ":5077", "HOST:PORT"},
        {"net.server", "", "HOST:PORT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        std::string problem = CheckRunSetting(c.key, c.value);
        if (!c.refusal) {
            EXPECT_EQ(problem, "");
        } else {
            EXPECT_NE(problem.find(c.refusal), std::string::npos) << problem;
        }
    }
}

TEST(RunSettings, AnUnknownKeyIsToldTheKnownOnes) {
    std::string problem = CheckRunSetting("window.fullscren", "on");
    for (const char* key :
         {"window.fullscreen", "net.server", "font.bold.path", "store.game.<0-56>"})
        EXPECT_NE(problem.find(key), std::string::npos) << key << " in: " << problem;
    EXPECT_EQ(problem.find('\n'), std::string::npos) << "one line";
}

}  // namespace
