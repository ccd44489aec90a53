#pragma once

#include "engine/math/color.h"
#include "support/client/served_content.h"

namespace tavrine {

/// Served content that is mounted, with the whole asset layer running on it as it does in the client. For use inside
/// any engine fixture. Content is loaded by running frames:
///
///     PooledContent content({{"props/crate.template", "{}"}});
///     Ref<SceneObject> crate;
///     const auto made = [&](int, Ref<SceneObject> instance) { crate = instance; };
///     SceneObjects::Create("props", "crate.template", true, made, LoadPriority::High);
///     ASSERT_TRUE(RunUntil([&] { return bool(crate); }));
class PooledContent : public ServedContent {
 public:
  explicit PooledContent(const Sources& sources = {});

  /// Puts a bundle into the bundle cache at once, as if its download had just ended.
  void Fetch(const std::string& bundleName);
  /// Both halves of a soft restart, as far as content and assets go.
  void Restart();

 private:
  void StartAssets();
};

/// The source of a picture of one colour.
std::string MakePng(const Color& color, int size = 4);

}  // namespace tavrine
