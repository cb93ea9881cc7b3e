#pragma once
// Shader: one linked OpenGL program from a vertex and a fragment source. Sources are written in
// the subset of GLSL 3.30 core that GLSL ES 3.00 shares (explicit attribute locations, in/out,
// precision qualifiers, one colour output), so a phone or browser port only swaps the
// `#version` line that Compile() puts in front.
#include <memory>
#include <string>

#include "platform/core/Mat4.h"

class Shader {
public:
    // Compiles and links; on failure returns null and the driver's log in `error`.
    static std::unique_ptr<Shader> Compile(const std::string& vertexSource, const std::string& fragmentSource,
                                           std::string& error);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    void Use() const;
    int Uniform(const char* name) const;
    unsigned Program() const { return program_; }

    void Set(int location, const Mat4& m) const;
    void Set(int location, float x, float y, float z) const;
    void Set(int location, float x, float y, float z, float w) const;
    void Set(int location, int value) const;

    // "#version 330 core" on desktop OpenGL; "#version 300 es" where a port runs on GLES.
    static const char* VersionLine();

private:
    Shader() = default;
    unsigned program_ = 0;
};
