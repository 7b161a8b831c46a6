// A network view makes its object one object on every peer of a room: the same view id
// everywhere, an owner, the remote calls its behaviours answer to, and the behaviours whose
// stream it carries.
//
// Ids come from three places (ViewIds.h): scene views get theirs from the scene content
// (`sceneViewId`, set while the scene is built); views of networked objects get theirs from the
// room client before the object's behaviours wake, so Awake already sees the id, the owner and
// isMine().
//
// Behaviours register their call handlers in Awake: a peer that joins late receives an object
// and the calls kept for it in the same service, before the object's first frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "net/Value.h"
#include "net/ViewStream.h"

namespace net {

class RoomClient;

// "All" runs the call on every peer, the sender first and at once; "AllBuffered" also keeps it
// in the room for players who join later.
enum class RpcTarget { All, AllBuffered };

using RpcHandler = std::function<void(const std::vector<Value>& args, int32_t senderActor)>;

class NetworkView : public engine::Behaviour {
  public:
    // Set by the scene content for views built with the scene (1 .. 999, equal on every peer).
    int32_t sceneViewId = 0;

    int32_t viewId() const { return viewId_; }
    // The owning player's actor number; 0 for room objects and scene views.
    int32_t ownerActor() const { return owner_; }
    int32_t creatorActor() const { return creator_; }
    bool IsSceneView() const;
    // Owned by the room or the scene rather than a player; the master client controls it.
    bool IsRoomView() const { return owner_ == 0; }
    // This peer controls the view: it owns it, or it is the master client and the view is the
    // room's. False outside a room.
    bool isMine() const;

    // Adds a behaviour to the stream; it must implement StreamObserver.
    void Observe(engine::Component& component);
    bool IsObserved(const engine::Component& component) const;
    std::vector<StreamObserver*> Observers() const;

    // A handler for calls of this name, with the raw values.
    void RegisterRpcRaw(const std::string& method, RpcHandler handler);
    // A handler whose parameters are checked against the values: a call with other kinds or
    // another count is logged and ignored.
    template <class... Args, class F>
    void RegisterRpc(const std::string& method, F handler);
    // The same with the sending player's actor number first, for calls only one player may make.
    template <class... Args, class F>
    void RegisterRpcFrom(const std::string& method, F handler);

    // Sends a call through the room client (see RpcTarget).
    void Rpc(const std::string& method, RpcTarget target, std::vector<Value> args = {});

    // --- for the room client ---
    void Assign(int32_t viewId, int32_t owner, int32_t creator);
    // False when no handler has that name.
    bool Invoke(const std::string& method, const std::vector<Value>& args, int32_t senderActor);
    std::string Describe() const;  // "view 100001 on 'Bird1'", for log lines

    void Awake() override;

  private:
    static void LogMismatch(const std::string& method, const std::string& expected,
                            const std::vector<Value>& args, const NetworkView& view);
    RoomClient& Client() const;

    int32_t viewId_ = 0;
    int32_t owner_ = 0;
    int32_t creator_ = 0;
    std::vector<engine::Ref<engine::Component>> observed_;
    std::unordered_map<std::string, RpcHandler> handlers_;
};

template <class... Args, class F>
void NetworkView::RegisterRpc(const std::string& method, F handler) {
    RegisterRpcFrom<Args...>(
        method, [handler = std::move(handler)](int32_t, const Args&... args) { handler(args...); });
}

template <class... Args, class F>
void NetworkView::RegisterRpcFrom(const std::string& method, F handler) {
    RegisterRpcRaw(method, [this, method, handler = std::move(handler)](
                               const std::vector<Value>& args, int32_t sender) {
        bool matches = args.size() == sizeof...(Args);
        if (matches) {
            size_t i = 0;
            ((matches = matches && KindOf(args[i++]) == KindOfType<Args>()), ...);
        }
        if (!matches) {
            std::string expected;
            ((expected +=
              (expected.empty() ? "" : ", ") + std::string(KindName(KindOfType<Args>()))),
             ...);
            LogMismatch(method, expected.empty() ? "no values" : expected, args, *this);
            return;
        }
        [&]<size_t... I>(std::index_sequence<I...>) {
            handler(sender, std::get<Args>(args[I])...);
        }
        (std::index_sequence_for<Args...>{});
    });
}

}  // namespace net
