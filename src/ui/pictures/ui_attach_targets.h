#pragma once

namespace tavrine {

/// The UI's half of the attach components: a sprite attach's image takes its material and shows its sprite, hidden
/// while there is none, and a material attach's drawables take their shared materials. Its row connects it when the
/// client starts.
class UIAttachTargets {
 public:
  static void Connect();
  static void Disconnect();
};

}  // namespace tavrine
