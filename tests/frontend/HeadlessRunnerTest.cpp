// The headless runner's contract: flags, input script, --pref, --clock, and the --state JSON.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/app/StateReport.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frontend/headless/HeadlessRunner.h"
#include "frontend/headless/InputScript.h"
#include "net/RoomClient.h"
#include "net/server/RoomServer.h"

using namespace engine;
using frontend::HeadlessOptions;
using frontend::ParseInputScript;
using frontend::ScriptAction;

namespace {

// Records what the script did to the input, and reports it like a race manager would.
class Probe : public Behaviour, public StateReporter {
  public:
    // The first three count changes and grow once per press or release. `escapeHeldFrames` grows
    // in each frame the key is down, so it measures how long it was held.
    int presses = 0, releases = 0, jPresses = 0, escapeHeldFrames = 0;
    Vector3 lastPress{0.f};
    std::string typed;
    std::string clockAtStart;
    // Reads the clock once, before the run has moved on, and stores it as seconds since midnight:
    // 23:59:30 becomes 86370.
    void Start() override {
        DateTime now = LocalNow();
        clockAtStart = std::to_string(now.hour * 3600 + now.minute * 60 + now.second);
    }
    // The position is stored only in the frame of a press, so a later move or release does not
    // overwrite it. The input string holds one frame's text, hence the appending.
    void Update() override {
        if (Input::GetMouseButtonDown(0)) {
            ++presses;
            lastPress = Input::mousePosition();
        }
        if (Input::GetMouseButtonUp(0)) ++releases;
        if (Input::GetKeyDown(KeyCode::J)) ++jPresses;
        if (Input::GetKey(KeyCode::Escape)) ++escapeHeldFrames;
        typed += Input::inputString();
    }
    // The group decides where the fields land in the state: the tests read them under "race".
    Group StateGroup() const override { return Group::Race; }
    void ReportState(StateFields& out) const override {
        out.Set("statusGame", "Playing");
        out.Set("presses", presses);
        out.Set("releases", releases);
        out.Set("jPresses", jPresses);
        out.Set("escapeHeldFrames", escapeHeldFrames);
        out.Set("lastPress", lastPress);
        out.Set("typed", typed);
        out.Set("clockAtStart", clockAtStart);
    }
};

class QuitAfterOneSecond : public Behaviour {
  public:
    void Update() override {
        if (Time::time() >= 1.f) Application::Quit();
    }
};

// Gives each test its own temporary folder for profile and script, and registers the small scenes
// the tests run. The registry is global and SetUp runs before each test, so the same names are
// registered again each time.
struct HeadlessRunner : testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        // mkdtemp writes the final name into its argument, so this must be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/aviora-headless-XXXXXX";
        dir = mkdtemp(pattern);
        SceneRegistry::Global().Register(
            "ProbeScene", [](World& w) { w.CreateObject("probe")->AddComponent<Probe>(); });
        SceneRegistry::Global().Register("ButtonScene", [](World& w) {
            GameObject* canvas = w.CreateObject("Canvas");
            canvas->AddComponent<Canvas>();
            GameObject* panel = w.CreateObject("resultPanel", &canvas->transform());
            panel->AddComponent<RectTransform>();
            // Inactive from the start, so the state has a panel to report as not visible and the
            // script has something hidden to click.
            GameObject* hidden = w.CreateObject("hiddenPanel", &canvas->transform());
            hidden->AddComponent<RectTransform>();
            hidden->SetActive(false);
            GameObject* buttonObject = w.CreateObject("buttonCount", &panel->transform());
            auto* rect = buttonObject->AddComponent<RectTransform>();
            rect->SetSizeDelta({300, 100});
            buttonObject->AddComponent<Image>();
            auto* button = buttonObject->AddComponent<Button>();
            GameObject* label = w.CreateObject("countText", &panel->transform());
            label->AddComponent<RectTransform>();
            auto* text = label->AddComponent<Text>();
            text->SetText("0");
            // The label is itself the counter: each click reads its number and writes back one
            // more, "0" to "1" to "2". The captured pointer stays valid because the label lives in
            // the same world as the button.
            button->onClick.AddPersistentListener(
                [text] { text->SetText(std::to_string(std::stoi(text->text()) + 1)); });
        });
        SceneRegistry::Global().Register("QuitScene", [](World& w) {
            w.CreateObject("quitter")->AddComponent<QuitAfterOneSecond>();
        });
    }
    // The store is closed before the folder goes, since the profile file lies inside it.
    void TearDown() override {
        PrefsStore::Current().Close();
        std::filesystem::remove_all(dir);
    }
    // The temporary stream is destroyed at the end of its statement, so the text is on disk before
    // the path is returned. The file name is fixed: a second call in the same test replaces the
    // first script.
    std::string Script(const std::string& text) {
        auto path = dir / "script.txt";
        std::ofstream(path) << text;
        return path.string();
    }
    // State printing is on because Run parses that output. The scene is left for the test to
    // choose.
    HeadlessOptions Options() {
        HeadlessOptions o;
        o.profilePath = (dir / "profile.db").string();
        o.printState = true;
        return o;
    }
    // Runs and returns the JSON of the last stdout line.
    nlohmann::json Run(const HeadlessOptions& options, int* code = nullptr) {
        testing::internal::CaptureStdout();
        int rc = frontend::RunHeadless(options);
        std::string out = testing::internal::GetCapturedStdout();
        if (code) *code = rc;
        // Run is only for runs that should succeed. Tests of refused input call RunHeadless
        // themselves and check its code.
        EXPECT_EQ(rc, 0);
        // The search starts at size - 2 to step over the final newline. For "a\n{}\n" it starts at
        // index 3, finds the newline at 1 and takes the text from 2 on. With a single line rfind
        // gives npos, and npos + 1 wraps to 0, so the whole output is taken.
        auto lastLine = out.substr(out.rfind('\n', out.size() - 2) + 1);
        return nlohmann::json::parse(lastLine);
    }
};

}  // namespace

TEST(InputScript, ParsesEveryActionAndSortsByTime) {
    auto result = ParseInputScript(
        "# a comment\n"
        "1.5 down 10 20   # trailing comment\n"
        "0.5 key J # dash\n"
        "2 move 30 40\n"
        "2 up #\n"
        "3 click buttonTry # the skin's\n"
        "3 text Zoë #1\n"
        "4 keydown Escape\n"
        "4.5 keyup Escape\n"
        "5 tap # centre\n"
        "6 quit\n"
        "7 focus-lost\n"
        "7.5 minimise # away\n"
        "8 restore\n"
        "9 focus-gained\n");
    ASSERT_EQ(result.error, "");
    ASSERT_EQ(result.actions.size(), 14u);
    EXPECT_EQ(result.actions[0].kind, ScriptAction::Kind::Key);
    EXPECT_EQ(result.actions[1].kind, ScriptAction::Kind::Down);
    EXPECT_FLOAT_EQ(result.actions[1].y, 20.f);
    EXPECT_EQ(result.actions[4].argument, "buttonTry");
    EXPECT_EQ(result.actions[5].argument, "Zoë #1") << "text is typed as it stands";
    using Moment = ScriptAction::WindowMoment;
    const Moment moments[] = {Moment::FocusLost, Moment::Minimise, Moment::Restore,
                              Moment::FocusGained};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(result.actions[10 + i].kind, ScriptAction::Kind::Window);
        EXPECT_EQ(result.actions[10 + i].moment, moments[i]);
    }

    auto spaces = ParseInputScript("0 text  two words  \r\n");
    ASSERT_EQ(spaces.error, "");
    EXPECT_EQ(spaces.actions.at(0).argument, " two words  ") << "trailing spaces are typed too";
}

TEST(InputScript, NavLinesNameTheirStep) {
    auto result = ParseInputScript(
        "1 nav up\n1 nav down\n1 nav left\n1 nav right # comment\n"
        "2 nav next\n2 nav previous\n2 nav submit\n2 nav cancel\n");
    ASSERT_EQ(result.error, "");
    const engine::NavKey steps[] = {engine::NavKey::Up,     engine::NavKey::Down,
                                    engine::NavKey::Left,   engine::NavKey::Right,
                                    engine::NavKey::Next,   engine::NavKey::Previous,
                                    engine::NavKey::Submit, engine::NavKey::Cancel};
    ASSERT_EQ(result.actions.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(result.actions[i].kind, ScriptAction::Kind::Nav);
        EXPECT_EQ(result.actions[i].nav, steps[i]);
    }
}

TEST(InputScript, RawKeysTakeSdlsNameForTheKey) {
    auto result = ParseInputScript(
        "1 rawkey space\n"
        "2 rawkeydown left shift # held\n"
        "3 rawkeyup Left Shift\n"
        "4 rawkey h\n");
    ASSERT_EQ(result.error, "");
    ASSERT_EQ(result.actions.size(), 4u);
    EXPECT_EQ(result.actions[0].kind, ScriptAction::Kind::RawKey);
    EXPECT_EQ(result.actions[0].argument, "Space");
    EXPECT_EQ(result.actions[1].kind, ScriptAction::Kind::RawKeyDown);
    EXPECT_EQ(result.actions[1].argument, "Left Shift");
    EXPECT_EQ(result.actions[2].kind, ScriptAction::Kind::RawKeyUp);
    EXPECT_EQ(result.actions[3].argument, "H");

    for (const char* bad : {"0 rawkey\n", "0 rawkey NoSuchKey\n", "0 rawkeydown # none\n"}) {
        auto refused = ParseInputScript(bad);
        EXPECT_NE(refused.error.find("line 1: raw"), std::string::npos) << refused.error;
    }
}

TEST(InputScript, AMalformedLineNamesItsNumber) {
    struct Case {
        const char* script;
        const char* expected;
    } cases[] = {
        {"0 tap\nsoon tap\n", "line 2"},
        {"0 down 1\n", "line 1"},
        {"0 key Q\n", "line 1"},
        {"0 tap\n\n# c\n1 jump\n", "line 4"},
        {"0 up now\n", "line 1"},
        {"-1 tap\n", "line 1"},
        {"1 text\n", "line 1"},
        {"0 up now # c\n", "line 1"},
        {"0 tap\n2 minimise now\n", "line 2"},
        {"0 nav\n", "line 1"},
        {"0 tap\n1 nav sideways\n", "line 2"},
        {"0 nav up down\n", "line 1"},
    };
    for (const auto& c : cases) {
        auto result = ParseInputScript(c.script);
        EXPECT_NE(result.error.find(c.expected), std::string::npos)
            << c.script << " -> " << result.error;
        EXPECT_TRUE(result.actions.empty());
    }
}

TEST_F(HeadlessRunner, ScriptDrivesInputAndStateReportsIt) {
    auto o = Options();
    o.scene = "ProbeScene";
    o.inputPath = Script(
        "0.1 tap\n"
        "0.5 down 100 200\n"
        "0.6 up\n"
        "0.7 key J\n"
        "0.8 keydown Escape\n"
        "0.9 keyup Escape\n"
        "1.0 text héllo\n");
    o.seconds = 1.5;
    o.start.clock = "23:59:30";
    // The form is key=kind:value, with i for an integer, f for a float and s for a string. The
    // last entry has nothing after the colon and must still be stored, as an empty string.
    o.start.prefs = {"Coin=i:42", "BestDistanceGameplay1=f:12.5", "NamePlayer=s:Zoë",
                     "FirstSkin=s:"};
    auto state = Run(o);

    EXPECT_EQ(state["scene"], "ProbeScene");
    // No fps is set here, so the default of 60 applies: 1.5 s × 60 = 90 frames.
    EXPECT_EQ(state["frame"], 90);
    EXPECT_DOUBLE_EQ(state["time"].get<double>(), 1.5);
    EXPECT_EQ(state["timeScale"], 1);
    auto& race = state["race"];
    // One press comes from the tap and one from the explicit down. The position checked below is
    // that of the down, because it came later.
    EXPECT_EQ(race["presses"], 2);
    EXPECT_EQ(race["releases"], 2);
    EXPECT_EQ(race["jPresses"], 1);
    // Held from 0.8 s to 0.9 s, which at 60 frames a second is 0.1 × 60 = 6 frames.
    EXPECT_EQ(race["escapeHeldFrames"], 6);
    EXPECT_EQ(race["lastPress"], nlohmann::json::array({100.0, 200.0, 0.0}));
    EXPECT_EQ(race["typed"], "héllo");
    EXPECT_EQ(race["clockAtStart"], std::to_string(23 * 3600 + 59 * 60 + 30));

    auto& profile = state["profile"];
    // The kind needs its own check, because the JSON library treats 42 and 42.0 as equal.
    EXPECT_TRUE(profile["Coin"].is_number_integer());
    EXPECT_EQ(profile["Coin"], 42);
    EXPECT_DOUBLE_EQ(profile["BestDistanceGameplay1"].get<double>(), 12.5);
    EXPECT_EQ(profile["NamePlayer"], "Zoë");
    EXPECT_EQ(profile["FirstSkin"], "");
    EXPECT_TRUE(state["birds"].is_array());
    EXPECT_TRUE(state["log"].is_array());
}

TEST_F(HeadlessRunner, ClickPressesAVisibleButtonAndStateListsTheInterface) {
    auto o = Options();
    o.scene = "ButtonScene";
    o.inputPath = Script("0.1 click buttonCount\n0.5 click buttonCount\n0.8 click hiddenPanel\n");
    o.seconds = 1;
    auto state = Run(o);
    // Two clicks on the button take the label from "0" to "2". The third click goes to the hidden
    // panel and must not count.
    EXPECT_EQ(state["texts"]["countText"], "2");
    // Compares the complete object, so a field added to the button's state has to be added here
    // too.
    EXPECT_EQ(state["buttons"]["buttonCount"],
              (nlohmann::json{{"interactable", true}, {"visible", true}}));
    EXPECT_EQ(state["panels"]["resultPanel"], true);
    EXPECT_EQ(state["panels"]["hiddenPanel"], false);
    bool warned = false;
    // Looks only for the object's name, so the wording of the warning and its place in the log may
    // change.
    for (const auto& line : state["log"])
        warned |= line.get<std::string>().find("hiddenPanel") != std::string::npos;
    EXPECT_TRUE(warned) << "clicking something hidden is logged";
}

TEST_F(HeadlessRunner, TapIsAtTheScreenCentre) {
    auto o = Options();
    o.scene = "ProbeScene";
    o.inputPath = Script("0 tap\n");
    o.frames = 3;
    auto state = Run(o);
    // The centre of a 1920 x 1080 screen: 1920 / 2 = 960 and 1080 / 2 = 540.
    EXPECT_EQ(state["race"]["lastPress"], nlohmann::json::array({960.0, 540.0, 0.0}));
    // A tap must also let go by itself, within the three frames of this run.
    EXPECT_EQ(state["race"]["releases"], 1);
}

TEST_F(HeadlessRunner, QuitByScriptOrByTheGameEndsTheRunEarly) {
    auto o = Options();
    o.scene = "ProbeScene";
    o.inputPath = Script("0.5 quit\n");
    o.seconds = 5;
    // The quit at 0.5 s falls on frame 0.5 × 60 = 30, where the full 5 s would give 300.
    EXPECT_EQ(Run(o)["frame"], 30);

    auto q = Options();
    q.scene = "QuitScene";
    q.seconds = 5;
    q.fps = 50;
    // At 50 frames a second the game time reaches 1 s on frame 50, where the full 5 s would give
    // 250.
    EXPECT_EQ(Run(q)["frame"], 50);
}

// Each case starts from options that would run and spoils one thing. The run must then return 2,
// explain itself on standard error and leave no profile behind.
TEST_F(HeadlessRunner, BadInputStopsBeforeTheFirstFrameAndWritesNothing) {
    struct Case {
        const char* what;
        std::function<void(HeadlessOptions&)> change;
    } cases[] = {
        {"unknown scene", [](HeadlessOptions& o) { o.scene = "NoSuchScene"; }},
        {"unknown pref kind",
         [](HeadlessOptions& o) {
             // The first entry is valid on purpose: all entries must be checked before any is
             // stored, or Coin would already be in the profile.
             o.start.prefs = {"Coin=i:1", "Elo=x:5"};
         }},
        {"pref not an int",
         [](HeadlessOptions& o) {
             // Begins with digits, so a conversion that stops at the first other character would
             // accept it as 12.
             o.start.prefs = {"Coin=i:1", "Elo=i:12abc"};
         }},
        {"pref without key", [](HeadlessOptions& o) { o.start.prefs = {"=i:1"}; }},
        {"bad clock", [](HeadlessOptions& o) { o.start.clock = "25:00:00"; }},
        {"bad fps", [](HeadlessOptions& o) { o.fps = 0; }},
        {"negative seed", [](HeadlessOptions& o) { o.start.seed = "-1"; }},
        {"seed past 64 bits", [](HeadlessOptions& o) { o.start.seed = "12345678901234567890123"; }},
        {"seed not a number", [](HeadlessOptions& o) { o.start.seed = "12abc"; }},
        {"input script is a folder",
         [this](HeadlessOptions& o) {
             // The path exists, so a test for existence alone would let it through.
             std::filesystem::create_directories(dir / "scripts");
             o.inputPath = (dir / "scripts").string();
         }},
        {"input script missing",
         [this](HeadlessOptions& o) { o.inputPath = (dir / "no-such-script.txt").string(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto o = Options();
        // Set before the change is applied, so that the unknown-scene case can replace it.
        o.scene = "ProbeScene";
        c.change(o);
        testing::internal::CaptureStderr();
        int rc = frontend::RunHeadless(o);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(rc, 2);
        EXPECT_FALSE(err.empty());
        // The cases share one folder, so a profile written by one of them also fails those that
        // follow.
        EXPECT_FALSE(std::filesystem::exists(dir / "profile.db")) << "nothing may be written";
    }
    auto o = Options();
    o.scene = "NoSuchScene";
    testing::internal::CaptureStderr();
    frontend::RunHeadless(o);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("ProbeScene"), std::string::npos)
        << "the message lists the registered scenes";

    auto s = Options();
    s.scene = "ProbeScene";
    s.inputPath = Script("0 tap\n1 fly away\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(frontend::RunHeadless(s), 2);
    // The line number found by the script parser must reach the user through the runner's message.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("line 2"), std::string::npos);
}

namespace {

// Connects as soon as the scene runs and makes a room of two with one labelled property.
class RoomProbe : public Behaviour, public net::RoomListener {
  public:
    // The settings have to be in place before connecting, since they carry the server address
    // given in the run's options.
    void Start() override {
        net::RoomClient& client = net::RoomClient::Of(world());
        client.SetSettings(net::ClientSettings::FromRunSettings());
        client.ConnectUsingSettings();
    }
    // The room is requested only from this callback, when the connection is up. No room name is
    // given, so the test can check only that the name it gets is not empty.
    void OnConnectedToMaster() override {
        net::RoomOptions options;
        options.maxPlayers = 2;
        options.customProperties = {{"AvioraTypeGame0SizeRoom2", "AvioraTypeGame0SizeRoom2"}};
        options.propertiesListedInLobby = {"AvioraTypeGame0SizeRoom2"};
        net::RoomClient::Of(world()).CreateRoom(options);
    }
};

}  // namespace

TEST_F(HeadlessRunner, OnlineRunsKeepToTheWallClockAndShowTheRoom) {
    net::ServerSettings settings;
    // Port 0 lets the system pick a free port. The real number is known only once the server has
    // started, which is why the address is built from Port() further down.
    settings.port = 0;
    net::RoomServer server(settings);
    ASSERT_TRUE(server.Start());
    SceneRegistry::Global().Register(
        "RoomProbeScene", [](World& w) { w.CreateObject("probe")->AddComponent<RoomProbe>(); });

    auto o = Options();
    o.scene = "RoomProbeScene";
    o.fps = 30;
    o.frames = 30;
    o.server = "127.0.0.1:" + std::to_string(server.Port());
    auto began = std::chrono::steady_clock::now();
    nlohmann::json state = Run(o);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

    // 29 frames after the one that connected, each 1/30 s after the one before.
    EXPECT_GE(seconds, 29.0 / 30.0 - 0.01);
    EXPECT_EQ(state["frame"], 30);
    // Game time still advances in fixed steps, 30 × 1/30 s = 1 s, even though the run took its
    // pace from the wall clock.
    EXPECT_DOUBLE_EQ(state["time"].get<double>(), 1.0);
    const nlohmann::json& room = state["room"];
    EXPECT_EQ(room["state"], "Joined");
    EXPECT_EQ(room["inRoom"], true);
    EXPECT_FALSE(room["name"].get<std::string>().empty());
    EXPECT_EQ(room["isMaster"], true);
    EXPECT_GE(room["actorNumber"].get<int>(), 1);
    // One player in a room for two, so there is still a free place and the room stays open.
    EXPECT_EQ(room["players"], 1);
    EXPECT_EQ(room["maxPlayers"], 2);
    EXPECT_EQ(room["open"], true);
    // The label shown is the property the probe set when it created the room.
    EXPECT_EQ(room["label"], "AvioraTypeGame0SizeRoom2");
    server.Stop();

    // An offline run has no room to show.
    auto offline = Options();
    offline.scene = "ProbeScene";
    offline.frames = 3;
    EXPECT_FALSE(Run(offline).contains("room"));
}
