/*
 * Binds one handler to one bus event on creation; each time the event is raised, the handler
 * writes a fixed line to the log.
 */
#include "common/Test1.h"

#include "common/EventManager.h"
#include "platform/core/Log.h"

namespace VORLA_COMMON {

REGISTER_COMPONENT(Test1)

void Test1::Reflect(TypeBuilder<Test1>& type) { type.Doc("Diagnostic: logs \"Some Function\" on every TAPPED_START."); }

void Test1::OnCreate() {
    onStarted = Callback::Bind<&Test1::SomeFunction>(this);
    EventManager::Listen(subscriptions_, TAPPED_START, onStarted);
}
void Test1::SomeFunction() { Log::Info("Some Function"); }

}  // namespace VORLA_COMMON
