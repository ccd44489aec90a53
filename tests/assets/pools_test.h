#pragma once

#include "assets/loading/asset_load_pools.h"
#include "assets/loading/scene_objects.h"
#include "assets/pools/typed_pools.h"
#include "content/cache/webgl_bundle_cache.h"
#include "engine/base/application.h"
#include "engine/gfx/resources/sprite.h"
#include "engine/scene/scene_object.h"
#include "support/client/pooled_content.h"

namespace tavrine {

/// `count` sources named by a pattern with the slot "{0}".
inline Sources Numbered(std::string_view pattern, int count, const std::string& source) {
  Sources sources;
  for (int i = 0; i < count; ++i) sources[Format(pattern, i)] = source;
  return sources;
}

inline Sources operator+(Sources all, Sources more) {
  all.merge(more);
  return all;
}

/// The asset layer on a device with little memory, whose memory reading the test sets.
class PoolsTest : public EngineTest {
 protected:
  /// Readings at which the monitor asks for nothing, for what has lived its life, and for what has 30% of it left.
  static constexpr int kCalm = 0, kWarm = 240, kDangerous = 300;

  PoolsTest() {
    WebGLMemory::memoryCapacity = WebGLMemory::MemoryCapacity::Low;
    Memory::reservedReplacement = [this] { return int64_t{megabytes} << 20; };
  }

  void Serve(const Sources& sources) {
    content.emplace(sources);
    RunFrames();
  }
  /// One long frame, and enough short ones for the scans to come round.
  void Wait(double seconds) {
    RunFrames(1, seconds);
    RunFrames(20, 0);
  }

  int megabytes = kCalm;
  std::optional<PooledContent> content;
  TexturePools& textures = TexturePools::Instance();
  TemplatePools& templates = TemplatePools::Instance();
};

}  // namespace tavrine
