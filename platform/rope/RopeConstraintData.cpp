/*
 * Flattens a rope's editable element list into the parallel arrays its solver works on: usable
 * links are kept in order, pieces, chain nodes and bend triples are derived from those links, and
 * the multipliers are resized to match and zeroed.
 */
#include "platform/rope/RopeConstraintData.h"

#include <algorithm>
#include <cmath>

int RopeConstraintData::Build(const std::vector<RopeElement>& elements, const RopeParticles& particles, int owner) {
    auto usable = [&](int i) {
        return particles.IsValid(i) && particles.owners[static_cast<size_t>(i)] == owner &&
               particles.active[static_cast<size_t>(i)];
    };
    links.clear();
    pieceStart.clear();
    nodes.clear();
    bends.clear();
    int dropped = 0;
    for (const RopeElement& e : elements) {
        if (usable(e.particle1) && usable(e.particle2) && e.particle1 != e.particle2 && std::isfinite(e.restLength)) {
            links.push_back(e);
            links.back().restLength = std::max(0.0f, e.restLength);
        } else {
            ++dropped;
        }
    }
    for (size_t e = 0; e < links.size(); ++e) {
        // Neighbours are compared after filtering, so a dropped element also splits the chain.
        // Links 1-2, 2-3, 5-6 give pieceStart {0, 2}, nodes {1, 2, 3, 5, 6} and one bend (1, 2,
        // 3).
        bool starts = e == 0 || links[e].particle1 != links[e - 1].particle2;
        if (starts) {
            pieceStart.push_back(static_cast<int>(e));
            nodes.push_back(links[e].particle1);
        } else {
            bends.push_back({links[e - 1].particle1, links[e].particle1, links[e].particle2});
        }
        nodes.push_back(links[e].particle2);
    }
    linkLambda.assign(links.size(), 0.0f);
    linkCarried.assign(links.size(), 0.0f);
    linkImpulse.assign(links.size(), 0.0f);
    bendLambda.assign(bends.size(), 0.0f);
    return dropped;
}
