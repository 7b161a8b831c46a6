#include "NetTestSupport.h"

#include <unistd.h>

#include <regex>

#include "engine/app/Log.h"

namespace nettest {

void Probe::Awake() {
    view = GetComponent<net::NetworkView>();
    // View 1001 writes create:1001 here and 1001:hi for a Mark call carrying hi; without a Journal
    // nothing is written.
    if (auto* journal = world().FindObjectOfType<Journal>())
        journal->lines.push_back("create:" + std::to_string(view->viewId()));
    view->RegisterRpc<std::string>("Mark", [this](std::string text) {
        calls.push_back(text);
        if (auto* journal = world().FindObjectOfType<Journal>())
            journal->lines.push_back(std::to_string(view->viewId()) + ":" + text);
    });
}

void Probe::OnSerializeView(net::ViewStream& stream, bool isWriting) {
    if (isWriting) {
        stream.SendNext(transform().position());
    } else if (stream.ReceiveNext(received)) {
        history.push_back(received);
        ++reads;
    }
}

void RegisterTestResources(engine::TemplateRegistry& templates) {
    engine::Template probe;
    probe.name = "Test/Probe";
    probe.build = [](engine::GameObject& root) {
        // Added before the Probe, whose Awake fetches the view and uses it without a null check.
        auto* view = root.AddComponent<net::NetworkView>();
        view->Observe(*root.AddComponent<Probe>());
    };
    templates.Register(probe);
}

void Recorder::OnConnectedToMaster() {
    lines.push_back("ConnectedToMaster");
    if (!autoLabel.empty()) client->JoinRandomRoom(Label(autoLabel), autoSize);
}

void Recorder::OnJoinRandomFailed(short code, const std::string&) {
    lines.push_back("JoinRandomFailed:" + std::to_string(code));
    // With a label set, any failure code leads to a new room; without one, the test decides what
    // follows.
    if (autoLabel.empty()) return;
    net::RoomOptions options;
    options.maxPlayers = autoSize;
    options.customProperties = Label(autoLabel);
    options.propertiesListedInLobby = {autoLabel};
    client->CreateRoom(options);
}

int Recorder::Count(const std::string& line) const {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

Peer::Peer(engine::TemplateRegistry& templates, uint16_t port, std::string gameVersion,
           std::string applicationId)
    : world(engine::SceneRegistry::Global(), templates), client(net::RoomClient::Of(world)) {
    net::ClientSettings s;
    s.serverPort = port;
    s.applicationId = std::move(applicationId);
    client.SetSettings(s);
    client.SetGameVersion(std::move(gameVersion));
    client.AddListener(&recorder);
    // Made before any probe can wake, or that probe's create line would be lost.
    journal = world.CreateObject("Journal")->AddComponent<Journal>();
}

Peer::~Peer() {
    // recorder is declared after world and so destroyed before it; the client must not keep a
    // pointer to it.
    client.RemoveListener(&recorder);
}

void Peer::Frame() {
    // The step is fixed whatever time has passed; pump loops sleep only 1 ms a turn, so world time
    // can outrun the clock.
    world.Frame(1.0 / 60.0);
}

void Peer::Connect() {
    world.MakeCurrent();
    client.ConnectUsingSettings();
}

void Peer::JoinRandom(const std::string& label, uint8_t size) {
    client.JoinRandomRoom(Label(label), size);
}

void Peer::AutoJoin(const std::string& label, uint8_t size) {
    // These are set before connecting because OnConnectedToMaster reads them.
    recorder.client = &client;
    recorder.autoLabel = label;
    recorder.autoSize = size;
    Connect();
}

void Peer::Create(const std::string& label, uint8_t size) {
    net::RoomOptions options;
    options.maxPlayers = size;
    options.customProperties = Label(label);
    options.propertiesListedInLobby = {label};
    client.CreateRoom(options);
}

std::vector<Probe*> Peer::Probes() const {
    return world.FindObjectsOfType<Probe>();
}

Probe* Peer::ProbeOf(int32_t viewId) const {
    for (Probe* p : Probes())
        if (p->view->viewId() == viewId && p->IsAlive()) return p;
    return nullptr;
}

net::RoomProperties Label(const std::string& label) {
    // The label is both key and value, so options can list the label itself as the property name.
    return {{label, net::Value(label)}};
}

void NetTest::SetUp() {
    engine::SetConsoleLogging(false);
    RegisterTestResources(templates);
    settings.port = 0;
    // Most peers here never make an object of their own; the spawn time-out has tests of its
    // own, and would otherwise remove them from a test slowed down by a busy machine.
    settings.limits.spawnTimeoutSeconds = 0;
}

void NetTest::TearDown() {
    // Worlds restore the previous current world when they go, so they go newest first.
    while (!peers.empty()) peers.pop_back();
    raws.clear();
    if (server) server->Stop();
}

void NetTest::StartServer(const net::ServerSettings& s) {
    server = std::make_unique<net::RoomServer>(s);
    ASSERT_TRUE(server->Start());
}

Peer& NetTest::AddPeer(std::string gameVersion, std::string applicationId) {
    if (!server) StartServer(settings);
    // Held by pointer, so references returned earlier survive the vector's growth.
    peers.push_back(std::make_unique<Peer>(templates, server->Port(), std::move(gameVersion),
                                           std::move(applicationId)));
    return *peers.back();
}

RawClient& NetTest::AddRaw() {
    if (!server) StartServer(settings);
    raws.push_back(std::make_unique<RawClient>(server->Port()));
    return *raws.back();
}

bool NetTest::PumpUntil(const std::function<bool()>& done) {
    auto until = std::chrono::steady_clock::now() + kDeadline;
    while (std::chrono::steady_clock::now() < until) {
        for (auto& peer : peers) peer->Frame();
        for (auto& raw : raws) raw->Poll();
        // Checked after the frames, so even a condition that already holds costs one round.
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

void NetTest::PumpFor(std::chrono::milliseconds duration) {
    auto until = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < until) {
        for (auto& peer : peers) peer->Frame();
        for (auto& raw : raws) raw->Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

#ifdef AVIORA_SERVER_BINARY
ServerProcess SpawnServer(const std::vector<std::string>& flags) {
    ServerProcess server;
    int out[2];
    if (pipe(out) != 0) return server;
    std::vector<std::string> args = {AVIORA_SERVER_BINARY, "--port", "0", "--app-id", "aviora"};
    args.insert(args.end(), flags.begin(), flags.end());
    std::vector<char*> argv;
    // argv points into the strings of args, which must not change from here until execv.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    server.pid = fork();
    if (server.pid == 0) {
        dup2(out[1], STDERR_FILENO);
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        execv(AVIORA_SERVER_BINARY, argv.data());
        // Reached only if execv fails; _exit skips the parent's exit handlers and buffered output
        // copied by fork.
        _exit(127);
    }
    // While the parent held this end, fgets would never see end of file if the child died.
    close(out[1]);
    server.log = fdopen(out[0], "r");
    char line[512];
    std::regex listening("listening on 127\\.0\\.0\\.1:(\\d+)");
    while (server.port == 0 && fgets(line, sizeof line, server.log)) {
        std::cmatch match;
        if (std::regex_search(line, match, listening)) server.port = std::stoi(match[1]);
    }
    return server;
}
#endif

}  // namespace nettest
