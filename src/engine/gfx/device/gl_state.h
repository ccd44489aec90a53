#pragma once

#include <epoxy/gl.h>

#include "engine/gfx/device/graphics_device.h"
#include "engine/gfx/shading/render_state.h"

// The context's state, as this folder changes it. Setting what is already set costs no call into the driver.
namespace tavrine::gl {

/// Where shaders find the arrays of a mesh.
enum Attribute { kPosition, kNormal, kTangent, kColor, kUv0, kUv1, kBoneIndices, kBoneWeights };

inline constexpr int kTextureUnits = 16;

struct Box {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Box&) const = default;
};

/// What is drawn into. A texture of 0 is absent.
struct Attachments {
  GLuint color = 0, depth = 0;
  int mip = 0;
  bool hasStencil = false;
  bool operator==(const Attachments&) const = default;
};

inline GraphicsDevice::Objects objects;
inline DrawCounters counters;

/// Puts a new context into the state that the functions here assume.
void Initialize();

GLuint NewTexture();
GLuint NewBuffer();
// Each does nothing for 0, and leaves 0 behind.
void DeleteTexture(GLuint& texture);
void DeleteBuffer(GLuint& buffer);
void DeleteArrays(GLuint& arrays);
void DeleteProgram(GLuint& program);

/// Binds a texture in order to change it, on a unit that no shader reads.
void EditTexture(GLenum target, GLuint texture);
/// Binds a texture for sampling, with its filter and wrap. `compares` is for shadow samplers.
void BindTexture(int unit, Texture& texture, bool compares);
void BindArrays(GLuint arrays);
void UseProgram(GLuint program);

/// The framebuffer of these attachments. It lasts as long as they do.
GLuint GetFramebuffer(const Attachments& attachments);
void BindTarget(const Attachments& attachments);
/// Copies colour between framebuffers; 0 is the window's surface.
void CopyColor(GLuint from, const Box& fromBox, GLuint to, const Box& toBox);
void SetViewport(const Box& box);
void SetScissor(const std::optional<Box>& box);
void SetRenderState(const RenderState::Values& state, bool isMirrored);
/// Clears the bound target inside the scissor. Depth takes the stencil with it.
void Clear(const std::optional<Color>& color, std::optional<float> depth);

/// The device's format for a colour target.
GLenum InternalFormatOf(TargetFormat format);

}  // namespace tavrine::gl
