#pragma once

#include "engine/base/bytes.h"
#include "engine/gfx/shading/shader.h"

namespace tavrine {

/// Kernels that CommandBuffer::Dispatch runs, where the device can.
class ComputeShader : public ShaderAsset {
  TAVRINE_OBJECT(ComputeShader, ShaderAsset)

 public:
  /// -1 when absent.
  int FindKernel(std::string_view name) const { return FindPass(name); }
};

/// The contents of a shader's uniform block. The block may be declared larger, up to 16 KiB: the rest reads as zero.
class ConstantBuffer : public Asset {
  TAVRINE_OBJECT(ConstantBuffer, Asset)

 public:
  static constexpr size_t kGuaranteedSize = 16384;

  /// A block that every draw sees under its name, from `offset` on. One that holds an entry of 16 bytes for each copy
  /// of an instanced draw is bound from the first copy of each run of the draw on; any other is the same for all.
  struct Global {
    Ref<ConstantBuffer> buffer;
    size_t offset = 0, size = 0;
    bool isPerCopy = false;
  };
  /// None unbinds it. Like the other globals it lasts until changed.
  static void SetGlobal(PropertyId id, Ref<ConstantBuffer> buffer, size_t offset, size_t size, bool isPerCopy);
  /// Null when none is bound, or its buffer is gone.
  static const Global* FindGlobal(PropertyId id);

  template <class T>
  void SetData(std::span<const T> values) {
    SetBytes({reinterpret_cast<const uint8_t*>(values.data()), values.size_bytes()});
  }
  void SetBytes(ByteView bytes);
  /// Keeps room for contents of up to that many bytes, which then take nothing from the heap.
  void Reserve(size_t bytes) { bytes_.reserve(bytes); }
  size_t GetSize() const { return bytes_.size(); }
  /// For the device layer: uploads what changed.
  unsigned GetDeviceBuffer();

 protected:
  void OnDestroy() override;

 private:
  Bytes bytes_;
  bool stale_ = true, resized_ = true;
  unsigned buffer_ = 0;
};

}  // namespace tavrine
