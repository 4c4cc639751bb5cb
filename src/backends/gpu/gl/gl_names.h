#pragma once
// Owning wrappers for OpenGL object names. The context must be current when
// one is destroyed; the device keeps its context alive longer than them.
#include <epoxy/gl.h>

#include <utility>

namespace corvane {

template <void (*Delete)(GLuint)>
class CGlName {
 public:
  CGlName() = default;
  explicit CGlName(GLuint name) : name(name) {}
  CGlName(CGlName&& other) noexcept : name(std::exchange(other.name, 0)) {}
  CGlName& operator=(CGlName&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.name, 0));
    return *this;
  }
  CGlName(const CGlName&) = delete;
  CGlName& operator=(const CGlName&) = delete;
  ~CGlName() { Reset(); }

  GLuint Get() const { return name; }
  // Forgets the name without deleting it: its context is already gone.
  void Abandon() { name = 0; }
  void Reset(GLuint newName = 0) {
    if (name) Delete(name);
    name = newName;
  }

 private:
  GLuint name = 0;
};

inline void DeleteGlTexture(GLuint name) { glDeleteTextures(1, &name); }
inline void DeleteGlFramebuffer(GLuint name) { glDeleteFramebuffers(1, &name); }
inline void DeleteGlBuffer(GLuint name) { glDeleteBuffers(1, &name); }
inline void DeleteGlVertexArray(GLuint name) { glDeleteVertexArrays(1, &name); }
inline void DeleteGlProgram(GLuint name) { glDeleteProgram(name); }
inline void DeleteGlShader(GLuint name) { glDeleteShader(name); }

using CGlTexture = CGlName<DeleteGlTexture>;
using CGlFramebuffer = CGlName<DeleteGlFramebuffer>;
using CGlBuffer = CGlName<DeleteGlBuffer>;
using CGlVertexArray = CGlName<DeleteGlVertexArray>;
using CGlProgram = CGlName<DeleteGlProgram>;
using CGlShader = CGlName<DeleteGlShader>;

}  // namespace corvane
