/*
 * Links engines into a stack through previous_, so they must be destroyed in reverse order of
 * creation.
 */
#include "platform/scene/EngineServices.h"

namespace {
EngineServices* g_current = nullptr;
}  // namespace

EngineServices::EngineServices() : previous_(g_current) { g_current = this; }

EngineServices::~EngineServices() { g_current = previous_; }

EngineServices* EngineServices::Current() { return g_current; }
