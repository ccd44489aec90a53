/*
 * Turns one variant of a shader pass into a linked OpenGL ES program and feeds it values for a
 * draw. Compile assembles the text with its defines, links it and hands it to the constructor,
 * which sorts the active uniforms and blocks into lists. Bind then makes the program current,
 * searches ValueSources for numbers and textures and passes them on through Upload, BindSampler
 * and BindBlock. The glUniform calls act on whichever program is current, so these helpers rely on
 * UseProgram having run first. Numbers equal to those in held_ are not uploaded again.
 */
#include "engine/gfx/device/gpu_program.h"

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/gfx/device/gl_state.h"
#include "engine/gfx/shading/engine_properties.h"

namespace tavrine {
namespace {

constexpr std::string_view kPrelude =
#include "engine/gfx/device/prelude.glsl.inc"
    ;

template <class GetLog>
std::string ReadLog(GLuint object, GetLog getLog) {
  // Filled with zeros, so the result is an empty string if the driver writes nothing. A longer log
  // is cut to 4095 characters and its terminator.
  std::array<char, 4096> text{};
  getLog(object, text.size(), nullptr, text.data());
  return text.data();
}

/// Drivers start a line with "file:line" or "file(line)", the file being its number in the #line directives.
std::string NameFiles(std::string_view log, const ShaderSource& source) {
  std::vector<std::string> lines;
  for (std::string_view line : Split(Trim(log), '\n')) {
    if (line.starts_with("ERROR: ")) line.remove_prefix(7);
    // With "ERROR: 0:12: oops", the prefix is gone by now, `end` is 1 and the file is 0, so the
    // line becomes the name of files[0] followed by ":12: oops". A line without a number in front,
    // or with one past the list, is kept as it is.
    const size_t end = line.find_first_of(":(");
    const auto file = ParseNumber<size_t>(line.substr(0, end));
    const bool isKnown = end != line.npos && file && *file < source.files.size();
    lines.push_back(isKnown ? source.files[*file] + std::string(line.substr(end)) : std::string(line));
  }
  return Join(lines, " | ");
}

/// The compiler's complaint; none when the stage was attached.
std::optional<std::string> AttachStage(GLuint program, GLenum stage, const std::string& code) {
  const GLuint shader = glCreateShader(stage);
  const char* text = code.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint compiled;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  const auto complaint = compiled ? std::nullopt : std::optional(ReadLog(shader, glGetShaderInfoLog));
  // A stage that failed is attached too. glDeleteShader only marks an attached shader, which then
  // goes away with its program, so neither outcome leaves one behind.
  glAttachShader(program, shader);
  glDeleteShader(shader);
  return complaint;
}

std::optional<std::string> Link(GLuint program) {
  glLinkProgram(program);
  GLint linked;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  return linked ? std::nullopt : std::optional(ReadLog(program, glGetProgramInfoLog));
}

/// 0 for a type that cannot be given a value.
int ComponentsOf(GLenum type) {
  switch (type) {
    case GL_FLOAT:
    case GL_INT:
    case GL_BOOL:
      return 1;
    case GL_FLOAT_VEC2:
    case GL_INT_VEC2:
      return 2;
    case GL_FLOAT_VEC3:
    case GL_INT_VEC3:
      return 3;
    case GL_FLOAT_VEC4:
    case GL_INT_VEC4:
      return 4;
    case GL_FLOAT_MAT4:
      return 16;
    default:
      return 0;
  }
}

void UploadIntegers(int location, int components, int count, const float* values) {
  // Scratch space that keeps its capacity between calls. The values stay floats in `held_` and
  // become integers only here, on their way to the driver.
  static std::vector<GLint> integers;
  integers.resize(components * count);
  std::transform(values, values + integers.size(), integers.begin(), &Saturate<int>);
  const std::array upload = {glUniform1iv, glUniform2iv, glUniform3iv, glUniform4iv};
  // Indexed by components less one, so only counts from 1 to 4 may come here; matrices are
  // uploaded by Upload itself.
  upload[components - 1](location, count, integers.data());
}

/// A texture of one colour that suits a sampler of that type.
Texture& GetStandIn(GLenum type, ShaderSource::Property::Fallback fallback) {
  if (type == GL_SAMPLER_2D_SHADOW) {
    static Ref<RenderTexture> unshadowed;
    if (!unshadowed) unshadowed = RenderTexture::Create({1, 1, TargetFormat::ShadowMap, 16});
    return *unshadowed;
  }
  // Indexed by the numeric value of Fallback, so the order here must match that enum, and a new
  // fallback needs a colour of its own.
  static constexpr Color32 kColors[] = {
      {255, 255, 255, 255}, {0, 0, 0, 255}, {128, 128, 128, 255}, {}, {128, 128, 255, 255}};
  // The first index is 0 for flat textures and 1 for cubes. Entries are made at first use and then
  // shared by the programs.
  static std::array<std::array<Ref<PixelTexture>, std::size(kColors)>, 2> textures;
  const bool isCube = type == GL_SAMPLER_CUBE;
  Ref<PixelTexture>& texture = textures[isCube][static_cast<int>(fallback)];
  if (!texture) {
    texture = isCube ? Ref<PixelTexture>(New<CubeTexture>()) : New<Texture2D>();
    texture->Reset(1, 1, TextureFormat::RGBA32);
    // A cube of size 1 has six texels, one for each face; a flat texture has one.
    std::fill_n(reinterpret_cast<Color32*>(texture->EditBytes().data()), isCube ? 6 : 1,
                kColors[static_cast<int>(fallback)]);
  }
  return *texture;
}

GLuint GetDeviceBuffer(ConstantBuffer* buffer) {
  // One shared buffer takes the place of a missing one, so that a block the shader declares still
  // has something bound to it.
  static Ref<ConstantBuffer> zeros;
  if (!buffer && !zeros) zeros = New<ConstantBuffer>();
  return (buffer ? *buffer : *zeros).GetDeviceBuffer();
}

}  // namespace

std::span<const float> ValueSources::FindNumbers(PropertyId id, const ShaderSource::Property* declared) const {
  for (const PropertyBlock* source : {block, piece, material}) {
    if (!source) continue;
    if (const auto numbers = source->GetNumbers(id); !numbers.empty()) return numbers;
  }
  // A property that the shader declares ends at its default, so a global of the same name does not
  // reach it. An undeclared one falls through to the globals, whose answer may be empty.
  return declared ? std::span(&declared->value.x, 4) : ShaderGlobals::GetValues().GetNumbers(id);
}

std::unique_ptr<GpuProgram> GpuProgram::Compile(const ShaderSource& source, const ShaderSource::Pass& pass,
                                                uint64_t keywordMask, ShaderAsset::Geometry geometry, bool isKernel) {
  std::string defines;
  for (size_t i = 0; i < source.keywords.size(); ++i) {
    // Bit i of the mask stands for keywords[i]: a mask of 5 defines the first and the third. The
    // 64 bits limit a shader to 64 keywords.
    if (keywordMask >> i & 1) defines += Format("#define {0} 1\n", source.keywords[i]);
  }
  if (geometry != ShaderAsset::Geometry::Plain) defines += Format("#define {0} 1\n", ToUpper(ToText(geometry)));
  if (geometry == ShaderAsset::Geometry::Instanced && !source.instanced.empty()) {
    const size_t count = source.instanced.size();
    // The length of the array is that of one run, as BindBlock binds it: three values give 3 * 256
    // = 768 vectors. gl_InstanceID exists in the vertex stage alone, hence the guard around the
    // macros.
    defines += Format("#define ENGINE_INSTANCE_VALUES {0}\n#ifdef VERTEX\n", count * GetCopiesPerRun(count));
    for (size_t slot = 0; slot < count; ++slot) {
      // The result is used unchecked, so an instanced name must also be a declared property.
      const bool isFloat = source.FindProperty(source.instanced[slot])->kind == ShaderSource::Property::Kind::Float;
      // The vectors of one copy lie side by side. With three values, slot 1 of copy 2 reads vector
      // 2 * 3 + 1 = 7. A float takes the first number of its vector.
      defines += Format("#define {0} engine_InstanceVectors[gl_InstanceID * {1} + {2}]{3}\n",
                        source.instanced[slot].ToString(), count, slot, isFloat ? ".x" : "");
    }
    defines += "#endif\n";
  }

  GLuint program = glCreateProgram();
  ++gl::objects.programs;
  const auto attach = [&](GLenum stage, std::string_view name, const std::string& code) {
    // GLSL wants #version on the first line. The stage's name must be defined before `defines`,
    // whose #ifdef VERTEX tests it.
    return AttachStage(
        program, stage,
        Format("#version 310 es\n#define {0} 1\n{1}{2}{3}{4}", name, defines, kPrelude, pass.common, code));
  };
  // A kernel passes no code of its own; its text is all in pass.common.
  auto complaint =
      isKernel ? attach(GL_COMPUTE_SHADER, "COMPUTE", {}) : attach(GL_VERTEX_SHADER, "VERTEX", pass.vertex);
  if (!complaint && !isKernel) complaint = attach(GL_FRAGMENT_SHADER, "FRAGMENT", pass.fragment);
  if (!complaint) complaint = Link(program);
  // From here the GpuProgram owns the program and deletes it. On the path below nothing owns it
  // yet, so it is deleted by hand.
  if (!complaint) return std::unique_ptr<GpuProgram>(new GpuProgram(program, source));

  Log::Error(Format("[Shader] {0}, pass \"{1}\": {2}", source.files.front(), pass.name, NameFiles(*complaint, source)));
  gl::DeleteProgram(program);
  return nullptr;
}

GpuProgram::GpuProgram(unsigned program, const ShaderSource& source)
    : program_(program),
      instancedValues_(static_cast<int>(source.instanced.size())),
      objectToWorld_(glGetUniformLocation(program, "engine_ObjectToWorld")),
      worldToObject_(glGetUniformLocation(program, "engine_WorldToObject")) {
  // AddUniform assigns texture units with glUniform1i, which needs this program to be current.
  gl::UseProgram(program);
  GLint count;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
  for (int index = 0; index < count; ++index) AddUniform(index, source);
  // This waits until the uniforms are all collected, because the driver may list a sampler's
  // companions before or after it. Taking them out of `uniforms_` leaves them to BindSampler,
  // since their values depend on the texture that gets bound.
  for (Sampler& sampler : samplers_) {
    sampler.texelSize = TakeUniform(sampler.id.ToString() + "_TexelSize");
    sampler.mipBias = TakeUniform(sampler.id.ToString() + "_MipBias");
  }

  glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &count);
  for (int index = 0; index < count; ++index) {
    std::array<char, 256> name{};
    glGetActiveUniformBlockName(program, index, name.size(), nullptr, name.data());
    // Binding point and block index are made equal, so `blocks_[index]` names what belongs at
    // point `index`.
    glUniformBlockBinding(program, index, index);
    blocks_.emplace_back(name.data());
  }
}

GpuProgram::~GpuProgram() { gl::DeleteProgram(program_); }

void GpuProgram::AddUniform(unsigned index, const ShaderSource& source) {
  std::array<char, 256> fullName{};
  GLint count;
  GLenum type;
  glGetActiveUniform(program_, index, fullName.size(), nullptr, &count, &type, fullName.data());
  const int location = glGetUniformLocation(program_, fullName.data());
  // Members of uniform blocks have no location and are filled through buffers. The two matrices
  // are set by Bind directly; their locations are already known, as the constructor initialises
  // them before its body runs.
  if (location < 0 || location == objectToWorld_ || location == worldToObject_) return;

  // The driver reports an array as "name[0]", while properties go by the bare name.
  const std::string_view name = SplitOnce(fullName.data(), '[').first;
  const PropertyId id = name;
  if (type == GL_IMAGE_2D) {
    // OpenGL ES fixes an image's unit in the shader's layout, so it is read back rather than
    // assigned.
    glGetUniformiv(program_, location, &images_.emplace_back(Image{id, 0}).unit);
  } else if (type == GL_SAMPLER_2D || type == GL_SAMPLER_CUBE || type == GL_SAMPLER_2D_SHADOW) {
    if (samplers_.size() == gl::kTextureUnits) return;
    // The unit is the sampler's index in `samplers_`, which BindSampler relies on. It is set once,
    // as a program keeps its uniforms.
    glUniform1i(location, samplers_.size());
    samplers_.push_back({id, type, source.FindProperty(id)});
  } else if (const int components = ComponentsOf(type)) {
    (EngineProperties::Get().IsPerObject(id) ? objectUniforms_ : uniforms_)
        .push_back(
            {id, location, type, components, count, held_.size(), source.FindProperty(id), name.ends_with("_ST")});
    // New entries are zero, just as uniforms are after linking, so `held_` matches the driver from
    // the start. An array of four vec3 takes 12 floats.
    held_.resize(held_.size() + components * count);
  }
}

std::optional<GpuProgram::Uniform> GpuProgram::TakeUniform(PropertyId id) {
  const auto found = std::ranges::find(uniforms_, id, &Uniform::id);
  if (found == uniforms_.end()) return {};
  // Copied before the erase, which would leave `found` dangling. Its place in `held_` stays valid,
  // since nothing is removed there.
  const Uniform uniform = *found;
  uniforms_.erase(found);
  return uniform;
}

void GpuProgram::Upload(const Uniform& uniform, std::span<const float> values) {
  static constexpr float kUnscaled[] = {1, 1, 0, 0};
  // A texture's scale and offset that nobody has set mean scale 1 and offset 0; zeros would
  // collapse its coordinates to a point.
  if (values.empty() && uniform.isScaleOffset) values = kUnscaled;

  // Blocks keep every vector as four numbers, whatever the shader takes of it.
  const size_t stride = uniform.components == 2 || uniform.components == 3 ? 4 : uniform.components;
  float* const held = &held_[uniform.offset];
  bool differs = false;
  for (int element = 0; element < uniform.count; ++element) {
    for (int component = 0; component < uniform.components; ++component) {
      // The source has gaps that `held_` lacks: for y of element 2 of a vec3 array, it reads
      // values[2 * 4 + 1 = 9] and stores at 2 * 3 + 1 = 7. Numbers that the source is too short
      // for become 0.
      const size_t from = element * stride + component;
      const float value = from < values.size() ? values[from] : 0;
      // The exchange runs for the remaining numbers even after a difference was found, so `held_`
      // ends up complete.
      differs |= std::exchange(held[element * uniform.components + component], value) != value;
    }
  }
  if (!differs) return;

  switch (uniform.type) {
    case GL_FLOAT:
      return glUniform1fv(uniform.location, uniform.count, held);
    case GL_FLOAT_VEC2:
      return glUniform2fv(uniform.location, uniform.count, held);
    case GL_FLOAT_VEC3:
      return glUniform3fv(uniform.location, uniform.count, held);
    case GL_FLOAT_VEC4:
      return glUniform4fv(uniform.location, uniform.count, held);
    case GL_FLOAT_MAT4:
      return glUniformMatrix4fv(uniform.location, uniform.count, GL_FALSE, held);
    default:
      return UploadIntegers(uniform.location, uniform.components, uniform.count, held);
  }
}

void GpuProgram::BindSampler(int unit, const ValueSources& sources) {
  const Sampler& sampler = samplers_[unit];
  // As with numbers, a declared property does not look at the globals.
  const PropertyBlock* globals = sampler.declared ? nullptr : &ShaderGlobals::GetValues();
  Texture* texture = nullptr;
  for (const PropertyBlock* source : {sources.block, sources.piece, sources.material, sources.object, globals}) {
    if (source && (texture = source->FindTexture(sampler.id))) break;
  }
  const bool compares = sampler.type == GL_SAMPLER_2D_SHADOW;
  if (!texture || texture->IsCube() != (sampler.type == GL_SAMPLER_CUBE) || (compares && !texture->IsDepth())) {
    using Fallback = ShaderSource::Property::Fallback;
    texture = &GetStandIn(sampler.type, sampler.declared ? sampler.declared->fallback : Fallback::Grey);
  }
  gl::BindTexture(unit, *texture, compares);

  if (sampler.texelSize) {
    const float width = texture->GetWidth(), height = texture->GetHeight();
    // For a texture of 256 by 128 this is 1/256, 1/128, 256, 128.
    Upload(*sampler.texelSize, std::array{1 / width, 1 / height, width, height});
  }
  if (sampler.mipBias) Upload(*sampler.mipBias, {&texture->mipBias, 1});
}

void GpuProgram::Bind(const ValueSources& sources, const Matrix4& objectToWorld) {
  gl::UseProgram(program_);
  if (objectToWorld_ >= 0) glUniformMatrix4fv(objectToWorld_, 1, GL_FALSE, &objectToWorld[0].x);
  if (worldToObject_ >= 0) {
    const Matrix4 inverse = glm::inverse(objectToWorld);
    glUniformMatrix4fv(worldToObject_, 1, GL_FALSE, &inverse[0].x);
  }

  const auto versionOf = [](const PropertyBlock* block) { return block ? block->GetVersion() : 0; };
  // An absent block counts as version 0. Only these numbers are compared, so two blocks with
  // different values must not share a version, or a switch between them goes unnoticed.
  const std::array versions = {versionOf(sources.block), versionOf(sources.piece), versionOf(sources.material),
                               ShaderGlobals::GetValues().GetVersion()};
  // Empty before the first Bind and so unequal to any versions, which makes that Bind upload
  // everything.
  if (std::exchange(versions_, versions) != versions) {
    for (const Uniform& uniform : uniforms_) Upload(uniform, sources.FindNumbers(uniform.id, uniform.declared));
  }
  const std::array objectVersions = {versions[0], versions[1], versionOf(sources.object), versions[3]};
  if (std::exchange(objectVersions_, objectVersions) != objectVersions) {
    // The engine's block takes the material's place, so FindNumbers searches it third. A material
    // therefore has no say in per-object names.
    const ValueSources objectSources{sources.block, sources.piece, sources.object};
    for (const Uniform& uniform : objectUniforms_) Upload(uniform, objectSources.FindNumbers(uniform.id, nullptr));
  }

  // Not guarded by versions: texture units and binding points belong to the context, and another
  // program may have changed them since.
  for (int unit = 0; unit < std::ssize(samplers_); ++unit) BindSampler(unit, sources);
  for (size_t index = 0; index < blocks_.size(); ++index) BindBlock(index, sources);
}

void GpuProgram::BindBlock(size_t index, const ValueSources& sources) {
  const PropertyId name = blocks_[index];
  const EngineProperties& engine = EngineProperties::Get();
  if (name == engine.bones) return glBindBufferBase(GL_UNIFORM_BUFFER, index, GetDeviceBuffer(sources.bones));
  if (name == engine.instances) {
    constexpr size_t kRunBytes = sizeof(Matrix4) * kInstancesPerRun;
    // Moves the window to the run's first copy, so that gl_InstanceID can start from 0 again. With
    // 64-byte matrices, copy 256 starts at byte 16384, which is also the length of a run.
    return glBindBufferRange(GL_UNIFORM_BUFFER, index, GetDeviceBuffer(sources.instances),
                             sizeof(Matrix4) * (sources.firstMatrix + sources.firstInstance), kRunBytes);
  }
  if (name == engine.instanceValues) {
    // Five values take 80 bytes a copy and fit 192 copies in a run, so the second run starts at
    // byte 80 * 192 = 15360, a multiple of 256.
    const size_t runBytes = sizeof(Vector4) * instancedValues_;
    return glBindBufferRange(GL_UNIFORM_BUFFER, index, GetDeviceBuffer(sources.instanceValues),
                             runBytes * (sources.firstValues + sources.firstInstance),
                             runBytes * GetCopiesPerRun(instancedValues_));
  }
  // Any other block is a global, or reads zeros.
  const ConstantBuffer::Global* global = ConstantBuffer::FindGlobal(name);
  if (!global) return glBindBufferBase(GL_UNIFORM_BUFFER, index, GetDeviceBuffer(nullptr));
  size_t offset = global->offset;
  // The run that starts at copy 256 reads 16 * 256 = 4096 bytes further on. Draws that are not
  // instanced stay at the global's own offset.
  if (global->isPerCopy && sources.instanceTotal > 0) offset += kBytesPerInstance * sources.firstInstance;
  ConstantBuffer& buffer = *global->buffer;
  const GLuint device = buffer.GetDeviceBuffer();
  if (offset > buffer.GetSize()) return glBindBufferBase(GL_UNIFORM_BUFFER, index, GetDeviceBuffer(nullptr));
  glBindBufferRange(GL_UNIFORM_BUFFER, index, device, offset, ConstantBuffer::kGuaranteedSize);
}

}  // namespace tavrine
