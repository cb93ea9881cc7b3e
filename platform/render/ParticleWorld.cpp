/*
 * Keeps a duplicate-free list of references to particle systems and steps a copy of it before each
 * render.
 */
#include "platform/render/ParticleWorld.h"

#include <algorithm>

#include "platform/render/ParticleSystem.h"

void ParticleWorld::Add(ParticleSystem& system) {
    if (std::find(systems_.begin(), systems_.end(), &system) == systems_.end()) systems_.emplace_back(&system);
}

void ParticleWorld::Remove(ParticleSystem& system) {
    // Entries whose reference has gone empty are swept out here too.
    std::erase_if(systems_, [&](const Ref<ParticleSystem>& r) { return r.Get() == &system || !r; });
}

void ParticleWorld::OnPreRender(float dt) {
    std::vector<Ref<ParticleSystem>> snapshot = systems_;  // a step may destroy or spawn
    for (const Ref<ParticleSystem>& r : snapshot) {
        if (ParticleSystem* s = r.Get()) s->Step(dt);
    }
}
