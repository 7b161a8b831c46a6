// The serialized stream of a network view: an ordered list of typed values, written by the peer
// that controls the view and read, in the same order, by every other peer. Behaviours that take
// part implement StreamObserver and are added to the view with NetworkView::Observe.
#pragma once

#include <string>
#include <vector>

#include "net/Value.h"

namespace net {

class ViewStream {
  public:
    ViewStream(bool isWriting, std::vector<Value>& values, std::string viewName)
        : isWriting_(isWriting), values_(values), viewName_(std::move(viewName)) {}

    bool isWriting() const { return isWriting_; }
    bool isReading() const { return !isWriting_; }
    size_t Count() const { return values_.size(); }

    void SendNext(Value value) { values_.push_back(std::move(value)); }

    // The next value, when it is there and of type T; otherwise false, logged, and `out` untouched.
    template <class T>
    bool ReceiveNext(T& out) {
        const Value* value = Next(KindOfType<T>());
        if (!value) return false;
        out = std::get<T>(*value);
        return true;
    }

  private:
    const Value* Next(ValueKind expected);

    bool isWriting_;
    std::vector<Value>& values_;
    size_t next_ = 0;
    std::string viewName_;
};

class StreamObserver {
  public:
    virtual ~StreamObserver() = default;
    // Called by the room client at its serialization rate while writing, and for every update
    // that arrives while reading.
    virtual void OnSerializeView(ViewStream& stream, bool isWriting) = 0;
};

}  // namespace net
