#pragma once

#include "engine/scene/component.h"

namespace tavrine {

class Animator;
class Avatar;

/// Lists a template's avatars, so that they can be unloaded with the last template that uses them.
class AvatarAttach : public Component {
  TAVRINE_OBJECT(AvatarAttach, Component)

 public:
  struct AvatarItem {
    Ref<Animator> animator;
    Ref<Avatar> avatar;
    /// Finds the avatar again when it was unloaded and the template, which its bundle kept, is used once more.
    int guidStrId = 0;

    static void Declare(Declaration<AvatarItem>& type);
  };

  /// Once for each load of the template.
  void ApplyAvatars();
  /// Once for each unload.
  void ReleaseAvatars();

  std::vector<AvatarItem> avatars;
};

/// Counts the uses of each avatar.
class AvatarAttachs {
 public:
  static void OnGetAvatar(const Ref<Avatar>& avatar);
  /// The last release unloads it.
  static void ReleaseAvatar(const Ref<Avatar>& avatar);
  static void OnGameStop();
};

}  // namespace tavrine
