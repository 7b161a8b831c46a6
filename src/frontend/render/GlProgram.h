// A linked GLSL ES program and its uniforms by name. Compiling or linking failures throw with
// GL's own log, naming the program, since nothing can be drawn without it.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

namespace frontend {

class GlProgram {
  public:
    GlProgram(std::string name, const char* vertexSource, const char* fragmentSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    void Use() const { glUseProgram(id_); }
    // -1 for a uniform the compiler left out (setting it is then harmless).
    GLint Uniform(const char* name);

  private:
    std::string name_;
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace frontend
