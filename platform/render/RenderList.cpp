#include "platform/render/RenderList.h"

void RenderList::AddUnlitQuad(TriangleBatch<UnlitVertex>& batch, const UnlitQuad& q) {
    const uint32_t base = batch.Base();
    const float mode = static_cast<float>(q.mode);
    batch.vertices.push_back({q.centre - q.right - q.up, q.color, -1, -1, mode});
    batch.vertices.push_back({q.centre + q.right - q.up, q.color, 1, -1, mode});
    batch.vertices.push_back({q.centre + q.right + q.up, q.color, 1, 1, mode});
    batch.vertices.push_back({q.centre - q.right + q.up, q.color, -1, 1, mode});
    batch.indices.insert(batch.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void RenderList::Clear() {
    hasCamera = false;
    opaqueMeshes.clear();
    transparentMeshes.clear();
    litTriangles.Clear();
    shadows.Clear();
    unlitTriangles.Clear();
    ui.clear();
}
