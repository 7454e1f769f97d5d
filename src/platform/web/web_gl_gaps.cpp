// The OpenGL 1.1 calls the show makes that WebGL's legacy emulation refuses,
// turned into their WebGL equivalents (the link wraps them with --wrap), and
// the one the emulation lacks. The show's code stays the same on every backend.
#include <GL/gl.h>

#include <vector>

#include "platform/web/quad_indices.h"

extern "C" {

void __real_glTexParameteri(GLenum target, GLenum name, GLint value);
void __real_glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                         GLint border, GLenum format, GLenum type, const void* pixels);
void __real_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
void __real_glHint(GLenum target, GLenum mode);

// WebGL has no border colour to clamp to; the show's textures are drawn inside
// their edges, where clamping to the edge texel looks the same.
void __wrap_glTexParameteri(GLenum target, GLenum name, GLint value) {
  const bool wrap = name == GL_TEXTURE_WRAP_S || name == GL_TEXTURE_WRAP_T;
  __real_glTexParameteri(target, name, wrap && value == GL_CLAMP ? GL_CLAMP_TO_EDGE : value);
}

// WebGL 1 takes only unsized internal formats, which must match the format.
void __wrap_glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                         GLint border, GLenum format, GLenum type, const void* pixels) {
  if (internalFormat == GL_RGBA8 && format == GL_RGBA) internalFormat = GL_RGBA;
  __real_glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}

// Of the quality hints WebGL 1 knows only the mipmap one; a GL may ignore any
// hint, so the others are dropped here rather than refused there.
void __wrap_glHint(GLenum target, GLenum mode) {
  if (target == GL_GENERATE_MIPMAP_HINT) __real_glHint(target, mode);
}

// WebGL 1 reads from the back buffer only: asking for it is already done.
void __wrap_glReadBuffer(GLenum) {}

void __wrap_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  if (mode != GL_QUADS || type != GL_UNSIGNED_INT || count <= 0) {
    __real_glDrawElements(mode, count, type, indices);
    return;
  }
  static std::vector<uint16_t> triangles;  // main thread only, reused frame to frame
  if (!QuadsToTriangles(static_cast<const uint32_t*>(indices), static_cast<size_t>(count), triangles)) return;
  __real_glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(triangles.size()), GL_UNSIGNED_SHORT, triangles.data());
}

// The emulation has the float form only; texture coordinates fit a float.
void glTexCoord2d(GLdouble s, GLdouble t) { glTexCoord2f(static_cast<GLfloat>(s), static_cast<GLfloat>(t)); }

}  // extern "C"
