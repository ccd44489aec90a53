/*
 * These queries pass on the capabilities and constants of GraphicsDevice and store nothing.
 */
#include "core/system_infos.h"

#include "engine/gfx/device/graphics_device.h"

namespace tavrine {

bool SystemInfos::IsSupportComputeShader() { return GraphicsDevice::GetCapabilities().compute; }

bool SystemInfos::IsSupportsAsyncCompute() { return GraphicsDevice::kAsyncCompute; }

std::array<int, 4> SystemInfos::GetMaxComputeGroup() {
  const auto& device = GraphicsDevice::GetCapabilities();
  const auto [x, y, z] = device.maxWorkGroupSize;
  return {x, y, z, device.maxWorkGroupInvocations};
}

bool SystemInfos::IsSupportComputeGroupSize(int groupX, int groupY, int groupZ) {
  const auto [maxX, maxY, maxZ, maxTotal] = GetMaxComputeGroup();
  // The product is taken in 64 bits, since sizes that pass the axis limits may still overflow an
  // int when multiplied: 2048 * 2048 * 1024 is 2^32.
  return groupX <= maxX && groupY <= maxY && groupZ <= maxZ && int64_t{groupX} * groupY * groupZ <= maxTotal;
}

bool SystemInfos::IsUseLoadSoreActions() { return GraphicsDevice::kLoadStoreActions; }

}  // namespace tavrine
