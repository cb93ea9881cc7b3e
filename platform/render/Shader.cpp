/*
 * Builds a GL program in two steps, compiling each stage and then linking them, and cleans up the
 * GL objects made so far when a step fails. The Set functions write to whichever program is
 * current, so Use must be called first.
 */
#include "platform/render/Shader.h"

#include <vector>

#include "platform/render/Gl.h"

namespace {
GLuint CompileStage(GLenum stage, const std::string& source, std::string& error) {
    GLuint shader = glCreateShader(stage);
    // GLSL wants the #version line ahead of everything else, so sources must not bring their own.
    std::string full = std::string(Shader::VersionLine()) + "\n" + source;
    const char* text = full.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed byte, so that log.data() is a valid empty string even when the
        // driver has no message.
        std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
        glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
}  // namespace

const char* Shader::VersionLine() {
#ifdef __EMSCRIPTEN__
    return "#version 300 es";
#else
    return "#version 330 core";
#endif
}

std::unique_ptr<Shader> Shader::Compile(const std::string& vertexSource, const std::string& fragmentSource,
                                        std::string& error) {
    GLuint vs = CompileStage(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return nullptr;
    GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        // The vertex stage has already compiled and would leak here.
        glDeleteShader(vs);
        return nullptr;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        error = std::string("shader link: ") + log;
        glDeleteProgram(program);
        return nullptr;
    }
    std::unique_ptr<Shader> shader(new Shader());
    shader->program_ = program;
    return shader;
}

Shader::~Shader() {
    if (program_) glDeleteProgram(program_);
}

void Shader::Use() const { glUseProgram(program_); }
// Gives -1 for a name that is not an active uniform, and GL silently ignores a Set at -1.
int Shader::Uniform(const char* name) const { return glGetUniformLocation(program_, name); }
// GL_FALSE means no transposing: the matrix is handed over in column-major order.
void Shader::Set(int location, const Mat4& m) const { glUniformMatrix4fv(location, 1, GL_FALSE, m.m); }
void Shader::Set(int location, float x, float y, float z) const { glUniform3f(location, x, y, z); }
void Shader::Set(int location, float x, float y, float z, float w) const { glUniform4f(location, x, y, z, w); }
void Shader::Set(int location, int value) const { glUniform1i(location, value); }
