/*
 * Compiles two shaders, links them into a program and remembers uniform locations by name.
 * Failures read GL's log before deleting the object that holds it, then throw. The GL context must
 * be current for construction, lookups and destruction alike.
 */
#include "frontend/render/GlProgram.h"

#include <stdexcept>
#include <vector>

namespace frontend {

namespace {

std::string LogOf(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed char, so that an empty log, with length 0, still reads as a terminated
    // empty string.
    std::vector<char> log(static_cast<size_t>(std::max(length, 1)), '\0');
    if (program)
        glGetProgramInfoLog(object, length, nullptr, log.data());
    else
        glGetShaderInfoLog(object, length, nullptr, log.data());
    return log.data();
}

GLuint Compile(const std::string& name, GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::string log = LogOf(shader, false);
        glDeleteShader(shader);
        throw std::runtime_error("shader '" + name + "' (" +
                                 (type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                 ") does not compile: " + log);
    }
    return shader;
}

}  // namespace

GlProgram::GlProgram(std::string name, const char* vertexSource, const char* fragmentSource)
    : name_(std::move(name)) {
    GLuint vertex = Compile(name_, GL_VERTEX_SHADER, vertexSource);
    GLuint fragment = Compile(name_, GL_FRAGMENT_SHADER, fragmentSource);
    id_ = glCreateProgram();
    glAttachShader(id_, vertex);
    glAttachShader(id_, fragment);
    glLinkProgram(id_);
    // Attached shaders are only marked for deletion here; GL frees them when the program goes.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::string log = LogOf(id_, true);
        glDeleteProgram(id_);
        throw std::runtime_error("shader '" + name_ + "' does not link: " + log);
    }
}

GlProgram::~GlProgram() {
    glDeleteProgram(id_);
}

// Asks GL once per name and caches the answer, -1 included. Locations stay valid because the
// program is linked only once, in the constructor.
GLint GlProgram::Uniform(const char* name) {
    auto found = uniforms_.find(name);
    if (found != uniforms_.end()) return found->second;
    GLint location = glGetUniformLocation(id_, name);
    uniforms_.emplace(name, location);
    return location;
}

}  // namespace frontend
