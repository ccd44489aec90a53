/*
 * Sets OpenGL state while remembering what was set last, so that repeated requests cost no GL
 * calls. The variables below mirror the context: Initialize brings both to a known start, and the
 * binding and state functions compare with the mirror before they call GL. Code that changes the
 * same state directly would make later calls skip work they need to do. Samplers and framebuffers
 * are made on demand and found again by what they were made from; deleting a texture also drops
 * the framebuffers that use it.
 */
#include "engine/gfx/device/gl_state.h"

#include "engine/gfx/drawing/settings.h"

namespace tavrine::gl {
namespace {

// One past the units that `units` tracks, so that editing a texture never disturbs one bound for
// drawing.
constexpr int kEditUnit = kTextureUnits;

// All that a sampler object depends on here; textures with equal keys share one.
struct SamplerKey {
  Texture::Filter filter;
  Texture::Wrap wrapU, wrapV;
  int anisotropy, firstLevel;
  bool hasMips, compares;
  bool operator==(const SamplerKey&) const = default;
};

// What a unit was last given: 0 for no texture, and no key until a sampler has been bound.
struct Unit {
  GLuint texture = 0;
  std::optional<SamplerKey> sampler;
};

std::vector<std::pair<SamplerKey, GLuint>> samplers;
// An entry lives until one of its textures is deleted.
std::vector<std::pair<Attachments, GLuint>> framebuffers;
bool filtersFloats = false;

std::array<Unit, kTextureUnits> units;
int activeUnit = 0;
GLuint boundArrays = 0, boundProgram = 0;
// Empty when the binding is unknown or is not a single target, which makes the next BindTarget
// bind.
std::optional<Attachments> boundTarget;
std::optional<Box> viewport, scissor;
RenderState::Values applied;
bool mirrored = false;

void Activate(int unit) {
  if (std::exchange(activeUnit, unit) != unit) glActiveTexture(GL_TEXTURE0 + unit);
}

void Switch(GLenum capability, bool on) { on ? glEnable(capability) : glDisable(capability); }

/// State comes from materials as numbers, so it may be anything.
template <size_t N>
GLenum Pick(const GLenum (&table)[N], float value) {
  // Out of range goes to the nearest end: for the three wraps, 7 gives index 2 and -1 gives index
  // 0.
  return table[Clamp(Saturate(value), 0, N - 1)];
}

// Materials' numbers index these tables, so the order must stay: 5 with 10 is source alpha with
// one minus source alpha.
constexpr GLenum kFactors[] = {GL_ZERO,
                               GL_ONE,
                               GL_DST_COLOR,
                               GL_SRC_COLOR,
                               GL_ONE_MINUS_DST_COLOR,
                               GL_SRC_ALPHA,
                               GL_ONE_MINUS_SRC_COLOR,
                               GL_DST_ALPHA,
                               GL_ONE_MINUS_DST_ALPHA,
                               GL_SRC_ALPHA_SATURATE,
                               GL_ONE_MINUS_SRC_ALPHA};
constexpr GLenum kEquations[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
// Both 0 and 8 mean always.
constexpr GLenum kComparisons[] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                   GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
constexpr GLenum kStencilOperations[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                         GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
constexpr GLenum kWraps[] = {GL_REPEAT, GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT};

// True for 32-bit float formats, which need an extension to be filtered; half floats do not.
// Whatever is not a RenderTexture is taken to be a PixelTexture.
bool HoldsFloats(const Texture& texture) {
  if (const auto* target = Cast<const RenderTexture>(&texture)) return target->GetFormat() == TargetFormat::RFloat;
  const TextureFormat format = static_cast<const PixelTexture&>(texture).GetFormat();
  return format == TextureFormat::RGFloat || format == TextureFormat::RGBAFloat;
}

SamplerKey KeyOf(const Texture& texture, bool compares) {
  // A depth texture may be filtered linearly only while it is compared; without that, OpenGL ES
  // treats it as incomplete.
  const bool canFilter = texture.IsDepth() ? compares : filtersFloats || !HoldsFloats(texture);
  SamplerKey key{canFilter ? texture.filter : Texture::Filter::Point,
                 texture.wrap,
                 texture.wrapV.value_or(texture.wrap),
                 1,
                 0,
                 texture.GetMipCount() > 1,
                 compares};
  // Render textures, and textures without mips, keep an anisotropy of 1 and start at level 0.
  if (!key.hasMips || !Cast<const PixelTexture>(&texture)) return key;

  using enum QualitySettings::Anisotropy;
  constexpr int kForcedAnisotropy = 9;
  const auto mode = QualitySettings::anisotropicFiltering;
  // A texture that asks for 4 gets 1 under Disable, 4 by its own setting and 9 under ForceEnable,
  // or 8 if the device stops there.
  const int wanted = mode == Disable ? 1 : std::max(texture.anisotropy, mode == ForceEnable ? kForcedAnisotropy : 1);
  key.anisotropy = std::min(wanted, Saturate(GraphicsDevice::GetCapabilities().maxAnisotropy));
  // At least the smallest level remains: dropping 3 of 2 levels starts at level 1.
  key.firstLevel = Clamp(QualitySettings::droppedMipLevels, 0, texture.GetMipCount() - 1);
  return key;
}

// Finds the sampler made for an equal key, or makes one and keeps it.
GLuint GetSampler(const SamplerKey& key) {
  const auto found = std::ranges::find(samplers, key, &decltype(samplers)::value_type::first);
  if (found != samplers.end()) return found->second;

  constexpr GLenum kMipFilters[] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
  const GLenum filter = key.filter == Texture::Filter::Point ? GL_NEAREST : GL_LINEAR;
  GLuint sampler;
  glGenSamplers(1, &sampler);
  glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, filter);
  // A filter that reads mips would make a texture without them incomplete, hence the plain one.
  glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, key.hasMips ? Pick(kMipFilters, float(key.filter)) : filter);
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, Pick(kWraps, float(key.wrapU)));
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, Pick(kWraps, float(key.wrapV)));
  // From here on, only what differs from a new sampler's defaults is set. The comparison stays at
  // GL's own, less or equal.
  if (key.firstLevel > 0) glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, key.firstLevel);
  if (key.anisotropy > 1) glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, key.anisotropy);
  if (key.compares) glSamplerParameteri(sampler, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  return samplers.emplace_back(key, sampler).second;
}

void ApplyBlending(const RenderState::Values& state) {
  using enum RenderState::Slot;
  // Compared with the beginning of kDefaults, so kSourceColor has to be the first slot. Blending
  // is off while these slots hold their defaults.
  const bool replaces = std::equal(&state[kSourceColor], &state[kBlendOperation] + 1, RenderState::kDefaults.begin());
  Switch(GL_BLEND, !replaces);
  glBlendFuncSeparate(Pick(kFactors, state[kSourceColor]), Pick(kFactors, state[kDestinationColor]),
                      Pick(kFactors, state[kSourceAlpha]), Pick(kFactors, state[kDestinationAlpha]));
  glBlendEquation(Pick(kEquations, state[kBlendOperation]));
}

void ApplyStencil(const RenderState::Values& state) {
  using enum RenderState::Slot;
  const GLenum test = Pick(kComparisons, state[kStencilTest]), pass = Pick(kStencilOperations, state[kStencilPass]);
  // Always passing and keeping the value has no effect, so the test can be off. An operation that
  // writes needs it on even if every pixel passes.
  Switch(GL_STENCIL_TEST, test != GL_ALWAYS || pass != GL_KEEP);
  glStencilFunc(test, Saturate(state[kStencilReference]), Saturate(state[kStencilReadMask]));
  glStencilOp(GL_KEEP, GL_KEEP, pass);
  glStencilMask(Saturate(state[kStencilWriteMask]));
}

}  // namespace

// Needs a current context, and runs before anything else here.
void Initialize() {
  filtersFloats = epoxy_has_gl_extension("GL_OES_texture_float_linear");
  // Rows are packed without padding: three one-byte pixels take 3 bytes, where GL's default would
  // expect 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glDisable(GL_DITHER);
  glEnable(GL_DEPTH_TEST);
  glFrontFace(GL_CW);
  // These constants stand in for the attributes that a mesh has no array for: white, a normal
  // along -z and a tangent along x.
  glVertexAttrib4f(kColor, 1, 1, 1, 1);
  glVertexAttrib4f(kNormal, 0, 0, -1, 0);
  glVertexAttrib4f(kTangent, 1, 0, 0, 1);
  // The mirror starts as zeros, so without this, defaults that are zero would look as if they had
  // been set already.
  applied.fill(-1);
  SetRenderState(RenderState::kDefaults, false);
}

GLuint NewTexture() {
  GLuint texture;
  glGenTextures(1, &texture);
  ++objects.textures;
  return texture;
}

GLuint NewBuffer() {
  GLuint buffer;
  glGenBuffers(1, &buffer);
  ++objects.buffers;
  return buffer;
}

// GL may hand out a deleted name again, so no trace of it may stay in the mirror or in a
// framebuffer's key. Leaves the caller's name at 0; a name of 0 does nothing.
void DeleteTexture(GLuint& texture) {
  if (!texture) return;
  std::erase_if(framebuffers, [&](const auto& entry) {
    if (entry.first.color != texture && entry.first.depth != texture) return false;
    glDeleteFramebuffers(1, &entry.second);
    --objects.framebuffers;
    // Deleting the bound framebuffer binds the default one. Resetting for any other costs one
    // extra bind at most.
    boundTarget.reset();
    return true;
  });
  for (Unit& unit : units) {
    // GL unbinds the texture itself. The sampler stays bound to the unit, so its key is kept.
    if (unit.texture == texture) unit.texture = 0;
  }
  glDeleteTextures(1, &texture);
  --objects.textures;
  texture = 0;
}

void DeleteBuffer(GLuint& buffer) {
  if (!buffer) return;
  glDeleteBuffers(1, &buffer);
  --objects.buffers;
  buffer = 0;
}

void DeleteArrays(GLuint& arrays) {
  if (!arrays) return;
  // Deleting the bound arrays makes GL fall back to 0, which the mirror follows.
  if (boundArrays == arrays) boundArrays = 0;
  glDeleteVertexArrays(1, &arrays);
  arrays = 0;
}

void DeleteProgram(GLuint& program) {
  if (!program) return;
  // GL would keep a program that is in use alive until another replaces it.
  if (boundProgram == program) glUseProgram(boundProgram = 0);
  glDeleteProgram(std::exchange(program, 0));
  --objects.programs;
}

// Leaves the edit unit active, so the caller's texture calls must follow before anything activates
// another unit.
void EditTexture(GLenum target, GLuint texture) {
  Activate(kEditUnit);
  glBindTexture(target, texture);
}

void BindTexture(int index, Texture& texture, bool compares) {
  Unit& unit = units[index];
  // The name is fetched before Activate, so the right unit is active for the bind even if fetching
  // it edits a texture.
  if (const GLuint name = texture.GetDeviceTexture(); unit.texture != name) {
    Activate(index);
    glBindTexture(texture.IsCube() ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, unit.texture = name);
  }
  // The key is worked out at each bind, so changed texture or quality settings take effect without
  // the texture being bound anew.
  if (const SamplerKey key = KeyOf(texture, compares); unit.sampler != key) {
    glBindSampler(index, GetSampler(unit.sampler.emplace(key)));
  }
}

void BindArrays(GLuint arrays) {
  if (std::exchange(boundArrays, arrays) != arrays) glBindVertexArray(arrays);
}

void UseProgram(GLuint program) {
  if (std::exchange(boundProgram, program) == program) return;
  glUseProgram(program);
  ++counters.programSwitches;
}

// Making a framebuffer leaves it bound, and boundTarget says so; finding one binds nothing.
GLuint GetFramebuffer(const Attachments& attachments) {
  const auto found = std::ranges::find(framebuffers, attachments, &decltype(framebuffers)::value_type::first);
  if (found != framebuffers.end()) return found->second;

  GLuint framebuffer;
  glGenFramebuffers(1, &framebuffer);
  ++objects.framebuffers;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  boundTarget = attachments;
  // The mip applies to the colour texture; depth is attached at level 0.
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, attachments.color, attachments.mip);
  glFramebufferTexture2D(GL_FRAMEBUFFER, attachments.hasStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                         GL_TEXTURE_2D, attachments.depth, 0);
  return framebuffers.emplace_back(attachments, framebuffer).second;
}

void BindTarget(const Attachments& attachments) {
  if (boundTarget == attachments) return;
  glBindFramebuffer(GL_FRAMEBUFFER, GetFramebuffer(attachments));
  boundTarget = attachments;
}

// Takes framebuffer names, not textures. The boxes become corners: x 10 with width 100 runs from
// 10 to 110.
void CopyColor(GLuint from, const Box& fromBox, GLuint to, const Box& toBox) {
  // The scissor would clip the copy as well.
  SetScissor({});
  // Reading and drawing now have separate bindings, which no Attachments describes.
  boundTarget.reset();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
  glBlitFramebuffer(fromBox.x, fromBox.y, fromBox.x + fromBox.width, fromBox.y + fromBox.height, toBox.x, toBox.y,
                    toBox.x + toBox.width, toBox.y + toBox.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void SetViewport(const Box& box) {
  if (std::exchange(viewport, box) != box) glViewport(box.x, box.y, box.width, box.height);
}

void SetScissor(const std::optional<Box>& box) {
  if (scissor == box) return;
  // The test is switched only when a box appears or goes; from one box to another, only the
  // rectangle is sent.
  if (scissor.has_value() != box.has_value()) Switch(GL_SCISSOR_TEST, box.has_value());
  if (box) glScissor(box->x, box->y, box->width, box->height);
  scissor = box;
}

// Sends the groups of slots that differ from `applied`. Each group is a range, so its slots must
// stay adjacent in the enum.
void SetRenderState(const RenderState::Values& state, bool isMirrored) {
  using enum RenderState::Slot;
  // Mirroring reverses a triangle's winding, so the front face is reversed with it.
  if (std::exchange(mirrored, isMirrored) != isMirrored) glFrontFace(isMirrored ? GL_CCW : GL_CW);
  const auto changed = [&](int first, int last) {
    // Comparing bytes makes a NaN equal to itself, so it is not sent again at every draw.
    return std::memcmp(&state[first], &applied[first], (last - first + 1) * sizeof(float)) != 0;
  };
  if (!changed(0, kSlotCount - 1)) return;

  if (changed(kSourceColor, kBlendOperation)) ApplyBlending(state);
  if (changed(kColorMask, kColorMask)) {
    const int mask = Saturate(state[kColorMask]);
    // Bits 0 to 3 are red, green, blue and alpha: 7 writes colour but not alpha.
    glColorMask(mask & 1, mask >> 1 & 1, mask >> 2 & 1, mask >> 3 & 1);
  }
  if (changed(kCull, kCull)) {
    const auto mode = static_cast<CullMode>(Saturate(state[kCull]));
    Switch(GL_CULL_FACE, mode != CullMode::Off);
    glCullFace(mode == CullMode::Front ? GL_FRONT : GL_BACK);
  }
  if (changed(kDepthTest, kDepthWrite)) {
    // The depth test itself stays enabled, since GL writes no depth without it; a comparison of
    // always has the effect of no test.
    glDepthFunc(Pick(kComparisons, state[kDepthTest]));
    glDepthMask(state[kDepthWrite] != 0);
  }
  if (changed(kOffsetFactor, kOffsetUnits)) {
    Switch(GL_POLYGON_OFFSET_FILL, state[kOffsetFactor] != 0 || state[kOffsetUnits] != 0);
    glPolygonOffset(state[kOffsetFactor], state[kOffsetUnits]);
  }
  if (changed(kStencilReference, kStencilWriteMask)) ApplyStencil(state);
  // Comes last, as each group above is compared with the old values.
  applied = state;
}

void Clear(const std::optional<Color>& color, std::optional<float> depth) {
  // The write masks apply to clearing too.
  SetRenderState(RenderState::kDefaults, mirrored);
  if (color) glClearColor(color->r, color->g, color->b, color->a);
  if (depth) glClearDepthf(*depth);
  // Stencil is cleared along with depth. A scissor that is set limits the clear; the viewport does
  // not.
  glClear((color ? GL_COLOR_BUFFER_BIT : 0) | (depth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0));
}

// A format that the device does not support becomes GL_RGBA8, as does one not listed.
GLenum InternalFormatOf(TargetFormat format) {
  if (!GraphicsDevice::SupportsFormat(format)) return GL_RGBA8;
  switch (format) {
    case TargetFormat::ARGBHalf:
    case TargetFormat::DefaultHDR:
      return GL_RGBA16F;
    case TargetFormat::RGB565:
      return GL_RGB565;
    case TargetFormat::RFloat:
      return GL_R32F;
    case TargetFormat::RHalf:
      return GL_R16F;
    case TargetFormat::RGB111110Float:
      return GL_R11F_G11F_B10F;
    case TargetFormat::R8:
      return GL_R8;
    // Counts the bits of a whole pixel: two channels of 8.
    case TargetFormat::RG16:
      return GL_RG8;
    default:
      return GL_RGBA8;
  }
}

}  // namespace tavrine::gl
