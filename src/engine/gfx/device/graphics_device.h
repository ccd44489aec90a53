#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/gfx/resources/render_texture.h"

namespace tavrine {

struct DrawCounters {
  int drawCalls = 0;
  /// Changes of shader program.
  int programSwitches = 0;
  int shadowCasters = 0;
  int64_t triangles = 0, vertices = 0;
};

/// The one OpenGL ES context of the process. The window starts it.
class GraphicsDevice {
 public:
  struct Capabilities {
    std::string name, vendor, version;
    int maxTextureSize = Texture::kMaxSize;
    bool compute = false;
    std::array<int, 3> maxWorkGroupSize{};
    int maxWorkGroupInvocations = 0;
    float maxAnisotropy = 1;
  };
  /// Device objects that exist now.
  struct Objects {
    int textures = 0, buffers = 0, framebuffers = 0, programs = 0;
    bool operator==(const Objects&) const = default;
  };

  // Its conventions. Projections need no adjusting, on the screen or in a texture.
  static constexpr bool kAsyncCompute = false, kLoadStoreActions = false, kReversedDepth = false,
                        kTextureOriginAtTop = false, kLinearColorSpace = false, kBackBufferNeedsSrgb = false;

  /// Takes over the current context. With `debug`, the driver's errors are logged and counted.
  static void Start(bool debug);
  static bool IsStarted();
  static const Capabilities& GetCapabilities();
  static bool SupportsFormat(TargetFormat format);
  /// Whether compute kernels can write to it.
  static bool SupportsRandomWrite(TargetFormat format);

  /// Of the last frame rendered, and of the one being rendered.
  static const DrawCounters& GetCounters();
  /// A counter of GetCounters by the name that statistics readers use: "SetPass Calls Count" (changes of shader
  /// program), "Draw Calls Count" or "Triangles Count". None for another name.
  static std::optional<int64_t> GetStatistic(std::string_view name);
  static const Objects& GetObjects();
  static int GetErrorCount();

  /// Copies a texture to the window's own surface, which has that size.
  static void Present(RenderTexture& image, int width, int height);
  /// Waits until everything has been drawn.
  static void Finish();
};

}  // namespace tavrine
