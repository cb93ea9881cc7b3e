/*
 * Holds the frame's draw data between gathering and drawing, grouping unlit triangles by sprite
 * without changing their order.
 */
#include "platform/render/RenderList.h"

#include <utility>

TriangleBatch<UnlitVertex>& RenderList::Unlit(const std::string& sprite) {
    // Only the last batch is considered: sprites A, B, A make three batches, which keeps the draw
    // order. Adding a batch may move the others, so don't hold the returned reference across
    // another call.
    if (unlitBatches.empty() || unlitBatches.back().sprite != sprite) unlitBatches.push_back({sprite, {}});
    return unlitBatches.back().triangles;
}

void RenderList::AddUnlitQuad(TriangleBatch<UnlitVertex>& batch, const UnlitQuad& q, bool flipX, bool flipY) {
    const uint32_t base = batch.Base();
    const float mode = static_cast<float>(q.mode);
    float u0 = -1, u1 = 1, v0 = -1, v1 = 1;
    if (q.mode == UnlitMode::Sprite) u0 = 0, v0 = 0;
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    batch.vertices.push_back({q.centre - q.right - q.up, q.color, u0, v0, mode});
    batch.vertices.push_back({q.centre + q.right - q.up, q.color, u1, v0, mode});
    batch.vertices.push_back({q.centre + q.right + q.up, q.color, u1, v1, mode});
    batch.vertices.push_back({q.centre - q.right + q.up, q.color, u0, v1, mode});
    batch.indices.insert(batch.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Camera matrices, light, colours and screen size keep their previous values.
void RenderList::Clear() {
    hasCamera = false;
    opaqueMeshes.clear();
    transparentMeshes.clear();
    litTriangles.Clear();
    shadows.Clear();
    unlitBatches.clear();
    ui.clear();
    overlay.Clear();
}
