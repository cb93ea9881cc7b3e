#pragma once
// MeshCache: the built-in primitive meshes on the GPU, uploaded once per GL context (one vertex
// array with a position/normal buffer and a 32-bit index buffer each).
#include <array>

#include "platform/render/PrimitiveMeshBuilder.h"
#include "platform/render/RenderList.h"

class MeshCache {
public:
    MeshCache();  // needs a current GL context
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    // Binds the mesh's vertex array and returns its index count.
    int Bind(MeshShape shape) const;

    static MeshData Build(MeshShape shape);

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ebo = 0;
        int indexCount = 0;
    };
    std::array<GpuMesh, 5> meshes_{};
};
