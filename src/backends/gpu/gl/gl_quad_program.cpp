/*
 * Builds the one shader program every quad is drawn with: the vertex shader maps pixel positions
 * to clip space, and the fragment shader samples the image and optionally a mask, then applies a
 * colour key or the mask, the quad's alpha and a colour stage. Build compiles and links it once,
 * caches the uniform locations and binds the samplers to units 0 and 1, which DrawQuad uses for
 * image and mask. Use then loads one quad's uniforms before each draw.
 */
#include "backends/gpu/gl/gl_quad_program.h"

#include <vector>

namespace corvane {
namespace {

// Pixel positions (top-left origin) to clip space. Row 0 of every target is
// the top row of the picture, so targets read back top row first; the
// window gets the frame flipped when it is presented.
constexpr const char* kVertexSource = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec2 maskUv;
uniform vec2 targetSize;
out vec2 imageCoord;
out vec2 maskCoord;
void main() {
  gl_Position = vec4(position / targetSize * 2.0 - 1.0, 0.0, 1.0);
  imageCoord = uv;
  maskCoord = maskUv;
}
)";

// format 0 is an alpha-only image (black); format 1 has no alpha. The key
// compares 8-bit channels, so half a step either way is equal.
constexpr const char* kFragmentSource = R"(#version 330 core
in vec2 imageCoord;
in vec2 maskCoord;
uniform sampler2D image;
uniform sampler2D mask;
uniform int format;
uniform bool hasMask;
uniform float alpha;
uniform int stage;
uniform bool keyOn;
uniform vec3 key;
out vec4 color;
void main() {
  vec4 texel = texture(image, imageCoord);
  vec3 rgb = format == 0 ? vec3(0.0) : texel.rgb;
  float a = format == 0 ? texel.r : (format == 1 ? 1.0 : texel.a);
  if (keyOn) {
    a = all(lessThan(abs(texel.rgb - key), vec3(0.5 / 255.0))) ? 0.0 : 1.0;
  } else if (hasMask) {
    a *= texture(mask, maskCoord).r;
  }
  a *= alpha;
  if (stage == 1) rgb = mix(vec3(1.0), rgb, a);
  else if (stage == 2) rgb = rgb * a;
  color = vec4(rgb, a);
}
)";

// Returns the shader name, or 0 with the compiler log in error; the log buffer has at least one
// zero byte, so it reads as a string even when GL gives no log.
GLuint Compile(GLenum kind, const char* source, std::string& error) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
  glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
  error = log.data();
  glDeleteShader(shader);
  return 0;
}

}  // namespace

bool CGlQuadProgram::Build(std::string& error) {
  // The shaders are deleted when Build returns; GL keeps an attached shader alive until its
  // program lets go of it.
  CGlShader vertex(Compile(GL_VERTEX_SHADER, kVertexSource, error));
  if (!vertex.Get()) return true;
  CGlShader fragment(Compile(GL_FRAGMENT_SHADER, kFragmentSource, error));
  if (!fragment.Get()) return true;
  // Reset replaces, and deletes, any program from an earlier Build.
  program.Reset(glCreateProgram());
  glAttachShader(program.Get(), vertex.Get());
  glAttachShader(program.Get(), fragment.Get());
  glLinkProgram(program.Get());
  GLint ok = GL_FALSE;
  glGetProgramiv(program.Get(), GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    error = "the quad program does not link";
    program.Reset();
    return true;
  }
  const GLuint p = program.Get();
  // A uniform the compiler dropped yields -1, and GL silently ignores glUniform calls on -1.
  targetSize = glGetUniformLocation(p, "targetSize");
  format = glGetUniformLocation(p, "format");
  hasMask = glGetUniformLocation(p, "hasMask");
  alpha = glGetUniformLocation(p, "alpha");
  stage = glGetUniformLocation(p, "stage");
  keyOn = glGetUniformLocation(p, "keyOn");
  key = glGetUniformLocation(p, "key");
  // The samplers never change, so they are set once here, which needs the program in use: the
  // image on unit 0, the mask on unit 1.
  glUseProgram(p);
  glUniform1i(glGetUniformLocation(p, "image"), 0);
  glUniform1i(glGetUniformLocation(p, "mask"), 1);
  return false;
}

void CGlQuadProgram::Use(const CGpuQuad& quad, float targetWidth, float targetHeight) const {
  glUseProgram(program.Get());
  glUniform2f(targetSize, targetWidth, targetHeight);
  // Format 0 takes alpha from the red channel and draws black, format 1 is opaque, and any other
  // format uses its own alpha.
  glUniform1i(format, quad.imageFormat);
  glUniform1i(hasMask, quad.mask != kNoGpuTexture ? 1 : 0);
  glUniform1f(alpha, quad.alpha);
  // Towards white mixes the colour toward white as alpha falls, towards black multiplies it by
  // alpha, and any other stage leaves it as it is.
  int stageNumber = 0;
  if (quad.colorStage == EGpuColorStage::kTowardsWhite) stageNumber = 1;
  if (quad.colorStage == EGpuColorStage::kTowardsBlack) stageNumber = 2;
  glUniform1i(stage, stageNumber);
  glUniform1i(keyOn, quad.colorKey ? 1 : 0);
  // The key is 0xRRGGBB in the low bytes, e.g. 0xFF8000 gives (1.0, 0.502, 0.0), and the shader
  // treats texels within half a step of it as transparent.
  glUniform3f(key, static_cast<float>((quad.key >> 16) & 0xFF) / 255.0f,
              static_cast<float>((quad.key >> 8) & 0xFF) / 255.0f, static_cast<float>(quad.key & 0xFF) / 255.0f);
}

}  // namespace corvane
