#pragma once

namespace tavrine {

/// Puts a loaded template's avatars and shared materials in place, which its instances then need not do, and gives
/// them back before the template unloads. Its row connects it to the template pool.
class TemplateAttachs {
 public:
  static void Connect();
  static void Disconnect();
};

}  // namespace tavrine
