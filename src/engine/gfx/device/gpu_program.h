#pragma once

#include "engine/gfx/shading/compute.h"
#include "engine/gfx/shading/property_block.h"

namespace tavrine {

/// The places where a draw's values are searched, in this order and before the globals. Any may be null.
struct ValueSources {
  const PropertyBlock* block = nullptr;
  const PropertyBlock* piece = nullptr;
  const PropertyBlock* material = nullptr;
  /// What the engine worked out for this renderer; searched for the per-object names only.
  const PropertyBlock* object = nullptr;
  ConstantBuffer* bones = nullptr;
  /// Of an instanced draw: the matrices of all copies, the first copy of this run, and the copies in all. A
  /// global block that holds an entry for each copy is bound from the run's first copy on. The matrices start at
  /// `firstMatrix` of their buffer.
  ConstantBuffer* instances = nullptr;
  int firstInstance = 0, instanceTotal = 0, firstMatrix = 0;
  /// The shader's @instanced values of all copies, one vector each, from copy `firstValues` of the buffer on.
  ConstantBuffer* instanceValues = nullptr;
  int firstValues = 0;

  /// Empty when neither the blocks, the shader's default (null if undeclared) nor the globals have it.
  std::span<const float> FindNumbers(PropertyId id, const ShaderSource::Property* declared) const;
};

/// One compiled variant of a pass. It remembers the values that it holds and uploads only those that differ.
class GpuProgram {
 public:
  /// Of the entry of each copy in a global block that holds one for each copy of an instanced draw.
  static constexpr size_t kBytesPerInstance = 16;
  /// The copies of an instanced draw that one run of it holds: the length of engine_Instances in prelude.glsl, which
  /// must change with it.
  static constexpr int kInstancesPerRun = 256;
  /// The copies that one run holds of a shader with that many @instanced values, so that the run's values fit in the
  /// 16 KB that every device allows a block: a multiple of 16, so that runs start at offsets every device accepts.
  static constexpr int GetCopiesPerRun(size_t instancedValues) {
    constexpr size_t kBlockVectors = 1024, kStep = 16;
    return instancedValues <= kBlockVectors / kInstancesPerRun
               ? kInstancesPerRun
               : static_cast<int>(kBlockVectors / instancedValues / kStep * kStep);
  }

  struct Image {
    PropertyId id;
    int unit;
  };

  /// Null, after an error line, when it does not compile. `source` must outlive the program.
  static std::unique_ptr<GpuProgram> Compile(const ShaderSource& source, const ShaderSource::Pass& pass,
                                             uint64_t keywordMask, ShaderAsset::Geometry geometry, bool isKernel);
  GpuProgram(const GpuProgram&) = delete;
  ~GpuProgram();

  /// Makes it current, with these values.
  void Bind(const ValueSources& sources, const Matrix4& objectToWorld);
  /// What a kernel writes to; the caller binds them.
  std::span<const Image> GetImages() const { return images_; }

 private:
  struct Uniform {
    PropertyId id;
    int location;
    unsigned type;
    int components, count;
    /// Into `held_`.
    size_t offset;
    const ShaderSource::Property* declared;
    bool isScaleOffset;
  };
  struct Sampler {
    PropertyId id;
    unsigned type;
    const ShaderSource::Property* declared;
    std::optional<Uniform> texelSize, mipBias;
  };

  GpuProgram(unsigned program, const ShaderSource& source);

  void AddUniform(unsigned index, const ShaderSource& source);
  std::optional<Uniform> TakeUniform(PropertyId id);
  void Upload(const Uniform& uniform, std::span<const float> values);
  void BindSampler(int unit, const ValueSources& sources);
  void BindBlock(size_t index, const ValueSources& sources);

  unsigned program_;
  /// Of the shader's @instanced values.
  int instancedValues_;
  int objectToWorld_, worldToObject_;
  std::vector<Uniform> uniforms_, objectUniforms_;
  /// By texture unit, and by binding point.
  std::vector<Sampler> samplers_;
  std::vector<PropertyId> blocks_;
  std::vector<Image> images_;
  std::vector<float> held_;
  /// Of the blocks that `uniforms_` and `objectUniforms_` were last filled from.
  std::optional<std::array<uint64_t, 4>> versions_, objectVersions_;
};

}  // namespace tavrine
