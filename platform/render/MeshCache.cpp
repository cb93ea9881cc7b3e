/*
 * Generates the built-in primitives on the CPU and copies each into GPU buffers once, when the
 * cache is constructed. Bind then only selects a ready vertex array and returns the count the
 * caller passes to glDrawElements. The MeshShape value is the array index throughout, so the
 * enum's values and the array size must stay in step.
 */
#include "platform/render/MeshCache.h"

#include <cstddef>

#include "platform/render/Gl.h"

MeshData MeshCache::Build(MeshShape shape) {
    switch (shape) {
        case MeshShape::Box: return PrimitiveMeshBuilder::Box();
        case MeshShape::Sphere: return PrimitiveMeshBuilder::Sphere();
        case MeshShape::Capsule: return PrimitiveMeshBuilder::Capsule();
        case MeshShape::Cylinder: return PrimitiveMeshBuilder::Cylinder();
        case MeshShape::Plane: return PrimitiveMeshBuilder::Plane();
    }
    // Reached only by a value that matches no case, which then gets a box.
    return PrimitiveMeshBuilder::Box();
}

MeshCache::MeshCache() {
    for (size_t i = 0; i < meshes_.size(); ++i) {
        MeshData data = Build(static_cast<MeshShape>(i));
        GpuMesh& m = meshes_[i];
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ebo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        // Only locations 0 and 1 are enabled; the lit shader's colour at location 2 then comes
        // from the constant GlRenderer sets.
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
        m.indexCount = static_cast<int>(data.indices.size());
    }
    // Unbinding stops later element buffer binds from changing the last mesh's vertex array.
    glBindVertexArray(0);
}

MeshCache::~MeshCache() {
    for (GpuMesh& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
}

int MeshCache::Bind(MeshShape shape) const {
    const GpuMesh& m = meshes_[static_cast<size_t>(shape)];
    glBindVertexArray(m.vao);
    return m.indexCount;
}
