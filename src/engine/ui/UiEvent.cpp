/*
 * Writes the failure of a caught UI action to the engine log.
 */
#include "engine/ui/UiEvent.h"

#include "engine/app/Log.h"

namespace engine {

void ReportFailedUiAction(const std::string& owner, const char* what) {
    EngineLog().error("A UI action of '{}' threw: {}", owner, what);
}

}  // namespace engine
