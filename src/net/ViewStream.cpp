/*
 * Checks each read of a stream before handing out a value, so peers whose layouts differ get a log
 * line instead of a misread value.
 */
#include "net/ViewStream.h"

#include "engine/app/Log.h"

namespace net {

const Value* ViewStream::Next(ValueKind expected) {
    if (isWriting_) {
        engine::EngineLog().error("Stream of {}: reading while the stream is being written",
                                  viewName_);
        return nullptr;
    }
    if (next_ >= values_.size()) {
        engine::EngineLog().error(
            "Stream of {}: read past its {} values (peers disagree on the "
            "stream's layout)",
            viewName_, values_.size());
        return nullptr;
    }
    const Value& value = values_[next_];
    if (KindOf(value) != expected) {
        engine::EngineLog().error("Stream of {}: value {} is {}, read as {}", viewName_, next_,
                                  KindName(KindOf(value)), KindName(expected));
        return nullptr;
    }
    // The position moves only on success: after a mismatch the same value is offered to the next
    // read.
    ++next_;
    return &value;
}

}  // namespace net
