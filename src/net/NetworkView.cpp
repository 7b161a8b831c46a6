/*
 * Ties one object to its identity in a room and routes calls and streams by it. Assign sets the
 * id, owner and creator; control is worked out from them and the client's current state whenever
 * it is asked for. Outgoing calls go to the world's RoomClient, which comes back through Invoke
 * for the local copy and for calls from peers.
 */
#include "net/NetworkView.h"

#include "engine/app/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "net/RoomClient.h"
#include "net/ViewIds.h"

namespace net {

bool NetworkView::IsSceneView() const {
    return ViewIds::IsSceneViewId(viewId_);
}

bool NetworkView::isMine() const {
    const RoomClient& client = Client();
    if (!client.InRoom() || viewId_ == 0) return false;
    // With owner 0 the answer follows the master client, so control moves without reassigning any
    // view; with owner 3 it is true only where the local actor is 3.
    return owner_ == 0 ? client.IsMasterClient() : owner_ == client.LocalActorNumber();
}

void NetworkView::Observe(engine::Component& component) {
    if (!dynamic_cast<StreamObserver*>(&component)) {
        engine::EngineLog().error("{}: {} can't be observed, it has no OnSerializeView", Describe(),
                                  engine::ClassName(component));
        return;
    }
    // The order of adding is the order in which observers write and read one shared stream, so
    // peers must add theirs alike.
    if (!IsObserved(component)) observed_.emplace_back(&component);
}

bool NetworkView::IsObserved(const engine::Component& component) const {
    for (const auto& ref : observed_)
        if (ref.Get() == &component) return true;
    return false;
}

std::vector<StreamObserver*> NetworkView::Observers() const {
    std::vector<StreamObserver*> observers;
    // References whose component is gone or no longer alive are skipped, not removed.
    for (const auto& ref : observed_)
        if (engine::Component* c = ref.Get(); c && c->IsAlive())
            observers.push_back(dynamic_cast<StreamObserver*>(c));
    return observers;
}

void NetworkView::RegisterRpcRaw(const std::string& method, RpcHandler handler) {
    // Registering a name again replaces the earlier handler.
    handlers_[method] = std::move(handler);
}

void NetworkView::Rpc(const std::string& method, RpcTarget target, std::vector<Value> args) {
    Client().SendRpc(*this, method, target, std::move(args));
}

void NetworkView::Assign(int32_t viewId, int32_t owner, int32_t creator) {
    viewId_ = viewId;
    owner_ = owner;
    creator_ = creator;
}

bool NetworkView::Invoke(const std::string& method, const std::vector<Value>& args,
                         int32_t senderActor) {
    auto found = handlers_.find(method);
    if (found == handlers_.end()) return false;
    // A handler may register others; call a copy so the map can change under it.
    RpcHandler handler = found->second;
    handler(args, senderActor);
    return true;
}

std::string NetworkView::Describe() const {
    return "view " + std::to_string(viewId_) + " on '" + gameObject().name() + "'";
}

void NetworkView::Awake() {
    // Views that already got an id from the room client skip this, as do views with no scene id.
    if (sceneViewId != 0 && viewId_ == 0) Client().RegisterSceneView(*this);
}

void NetworkView::LogMismatch(const std::string& method, const std::string& expected,
                              const std::vector<Value>& args, const NetworkView& view) {
    engine::EngineLog().error("Call {} on {} ignored: it takes {} but came with {}", method,
                              view.Describe(), expected, DescribeKinds(args));
}

RoomClient& NetworkView::Client() const {
    return RoomClient::Of(gameObject().world());
}

}  // namespace net
