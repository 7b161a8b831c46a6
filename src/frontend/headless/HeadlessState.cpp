#include "frontend/headless/HeadlessState.h"

#include "engine/app/Application.h"
#include "engine/app/Log.h"
#include "engine/app/StateReport.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsStore.h"
#include "frontend/headless/HeadlessUi.h"
#include "net/RoomClient.h"

namespace frontend {

namespace {

nlohmann::json ToJson(const engine::StateValue& value) {
    return std::visit(
        [](const auto& v) -> nlohmann::json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, engine::Vector3>)
                return nlohmann::json::array({v.x, v.y, v.z});
            else
                return v;
        },
        value);
}

// Starts as an object, not null, because DescribeState merges the result with update(), which
// takes only objects: a reporter without fields gives {}. If two entries share a name, the later
// one wins.
nlohmann::json Fields(const engine::StateReporter& reporter) {
    engine::StateFields fields;
    reporter.ReportState(fields);
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [name, value] : fields.entries()) out[name] = ToJson(value);
    return out;
}

// The kind says which of the entry's value members to read, so that an Int stays a number in the
// output and a String stays quoted.
nlohmann::json Profile() {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& entry : engine::PrefsStore::Current().All()) {
        switch (entry.kind) {
            case engine::PrefKind::Int:
                out[entry.key] = entry.intValue;
                break;
            case engine::PrefKind::Float:
                out[entry.key] = entry.floatValue;
                break;
            case engine::PrefKind::String:
                out[entry.key] = entry.stringValue;
                break;
        }
    }
    return out;
}

// Where the room client stands: enough to check an online run from outside.
nlohmann::json Room(const net::RoomClient& client) {
    // Null while the client is in no room; the fields taken from it then fall back to an empty
    // name and label, 0 for maxPlayers and false for open, so the keys stay the same.
    const net::RoomInfo* room = client.CurrentRoom();
    // The game's rooms carry one property, the matchmaking label, as key and value.
    std::string label = room && !room->customProperties.empty()
                            ? room->customProperties.begin()->first
                            : std::string();
    return {{"state", client.StateName()},
            {"inRoom", client.InRoom()},
            {"name", room ? room->name : std::string()},
            {"isMaster", client.IsMasterClient()},
            {"actorNumber", client.LocalActorNumber()},
            {"players", client.PlayerList().size()},
            {"maxPlayers", room ? room->maxPlayers : 0},
            {"open", room ? room->isOpen : false},
            {"label", label}};
}

}  // namespace

nlohmann::json DescribeState(engine::World& world, const RunClock& clock) {
    nlohmann::json state;
    state["scene"] = world.activeScene().name;
    state["frame"] = clock.frame;
    state["time"] = clock.time;
    state["timeScale"] = world.timeState().timeScale;
    state["profile"] = Profile();

    state["race"] = nullptr;
    state["birds"] = nlohmann::json::array();
    for (auto* reporter : world.FindObjectsOfType<engine::StateReporter>(true)) {
        nlohmann::json fields = Fields(*reporter);
        if (reporter->StateGroup() == engine::StateReporter::Group::Race) {
            // The race manager and the room manager beside it report as one race.
            if (state["race"].is_null())
                state["race"] = fields;
            else
                state["race"].update(fields);
        } else {
            if (auto* component = dynamic_cast<const engine::Component*>(reporter)) {
                nlohmann::json bird = {{"class", engine::ClassName(*component)}};
                bird.update(fields);
                state["birds"].push_back(bird);
            }
        }
    }

    if (net::RoomClient* client = world.FindModule<net::RoomClient>(); client && clock.online)
        state["room"] = Room(*client);

    state["texts"] = VisibleTexts(world);
    state["buttons"] = ButtonStates(world);
    state["panels"] = PanelStates(world);
    state["focused"] = FocusedObject(world);
    state["fullScreen"] = engine::Application::FullScreen();
    state["log"] = engine::RecentLogLines(50);
    return state;
}

}  // namespace frontend
