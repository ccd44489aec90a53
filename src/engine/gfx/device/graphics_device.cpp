/*
 * Starts the process's graphics context and answers questions about it. Start reads the limits and
 * extensions into file-wide variables, hooks up the driver's messages and sets the initial state;
 * the queries then answer from those variables and from the counters in gl_state.h. Until Start
 * has run, the queries give defaults.
 */
#include "engine/gfx/device/graphics_device.h"

#include "engine/base/log.h"
#include "engine/gfx/device/gl_state.h"

namespace tavrine {
namespace {

GraphicsDevice::Capabilities capabilities;
bool isStarted = false, drawsFloats = true;
int errorCount = 0;

int GetInteger(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

std::string GetText(GLenum name) { return reinterpret_cast<const char*>(glGetString(name)); }

void GLAPIENTRY OnDriverMessage(GLenum source, GLenum type, GLuint, GLenum, GLsizei, const GLchar* text, const void*) {
  // A shader's faults are reported by its compilation, with file and line.
  if (type != GL_DEBUG_TYPE_ERROR || source == GL_DEBUG_SOURCE_SHADER_COMPILER) return;
  // A plain int is enough, because Start asks for synchronous messages, which arrive on the thread
  // that made the failing call.
  ++errorCount;
  Log::Error(Format("[OpenGL] {0}", text));
}

}  // namespace

void GraphicsDevice::Start(bool debug) {
  // Assigning a whole new value puts the remaining limits back to their defaults, which stand
  // where a feature below is absent.
  capabilities = {GetText(GL_RENDERER), GetText(GL_VENDOR), GetText(GL_VERSION)};
  capabilities.maxTextureSize = std::min(GetInteger(GL_MAX_TEXTURE_SIZE), Texture::kMaxSize);
  // Epoxy gives the version as major * 10 + minor, so 31 is OpenGL ES 3.1, the first with compute
  // shaders.
  capabilities.compute = epoxy_gl_version() >= 31;
  if (capabilities.compute) {
    for (int axis = 0; axis < 3; ++axis) {
      glGetIntegeri_v(GL_MAX_COMPUTE_WORK_GROUP_SIZE, axis, &capabilities.maxWorkGroupSize[axis]);
    }
    capabilities.maxWorkGroupInvocations = GetInteger(GL_MAX_COMPUTE_WORK_GROUP_INVOCATIONS);
  }
  if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")) {
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &capabilities.maxAnisotropy);
  }
  // Drawing into float formats is core from 3.2 on and needs the extension before that.
  drawsFloats = epoxy_gl_version() >= 32 || epoxy_has_gl_extension("GL_EXT_color_buffer_float");
  if (debug && epoxy_has_gl_extension("GL_KHR_debug")) {
    glEnable(GL_DEBUG_OUTPUT);
    // Makes the callback run inside the call that failed, so a debugger's stack shows the culprit.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(&OnDriverMessage, nullptr);
  }
  // Comes after the callback is set, so errors in the initial state are reported too.
  gl::Initialize();
  isStarted = true;
}

bool GraphicsDevice::IsStarted() { return isStarted; }
const GraphicsDevice::Capabilities& GraphicsDevice::GetCapabilities() { return capabilities; }

bool GraphicsDevice::SupportsFormat(TargetFormat format) {
  using enum TargetFormat;
  const bool isFloat =
      format == ARGBHalf || format == DefaultHDR || format == RFloat || format == RHalf || format == RGB111110Float;
  // Formats without floats depend on no extension; they just have to be real values of the enum.
  return isFloat ? drawsFloats : EnumOf<TargetFormat>().IsValid(static_cast<int>(format));
}

bool GraphicsDevice::SupportsRandomWrite(TargetFormat format) {
  using enum TargetFormat;
  return capabilities.compute && SupportsFormat(format) &&
         (format == RGBA32 || format == Default || format == ARGBHalf || format == DefaultHDR || format == RFloat);
}

const DrawCounters& GraphicsDevice::GetCounters() { return gl::counters; }
std::optional<int64_t> GraphicsDevice::GetStatistic(std::string_view name) {
  if (name == "SetPass Calls Count") return gl::counters.programSwitches;
  if (name == "Draw Calls Count") return gl::counters.drawCalls;
  if (name == "Triangles Count") return gl::counters.triangles;
  return std::nullopt;
}

const GraphicsDevice::Objects& GraphicsDevice::GetObjects() { return gl::objects; }
int GraphicsDevice::GetErrorCount() { return errorCount; }

void GraphicsDevice::Present(RenderTexture& image, int width, int height) {
  // Framebuffer 0 is the window's surface; the image is read through a framebuffer that has it as
  // colour and no depth.
  gl::CopyColor(gl::GetFramebuffer({image.GetDeviceTexture()}), {0, 0, image.GetWidth(), image.GetHeight()}, 0,
                {0, 0, width, height});
}

void GraphicsDevice::Finish() {
  // Without a context there is nothing to wait for, and a GL call would have no context to go to.
  if (isStarted) glFinish();
}

}  // namespace tavrine
