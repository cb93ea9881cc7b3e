/*
 * Polls the key on each update and raises the start event through the bus, so listeners react just
 * as they do to any other TAPPED_START.
 */
#include "common/EventTriggerTest.h"

#include "common/EventManager.h"
#include "platform/input/InputState.h"

namespace VORLA_COMMON {

REGISTER_COMPONENT(EventTriggerTest)

void EventTriggerTest::Reflect(TypeBuilder<EventTriggerTest>& type) {
    type.Doc("Diagnostic: raises TAPPED_START on the bus each frame the key \"q\" goes down.");
}

void EventTriggerTest::OnUpdate() {
    if (Input().GetKeyDown("q")) EventManager::TriggerEvent(TAPPED_START);
}

}  // namespace VORLA_COMMON
