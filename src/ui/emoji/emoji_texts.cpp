/*
 * Holds the one material that emoji texts share, the load state of its atlas and the list of
 * registered texts, all in one static state. The settings bundle supplies the table and the
 * material; the download then puts the atlas texture into that material and marks the registered
 * texts dirty. The texture is set just once, in the download's callback, so the material has to be
 * there by then.
 */
#include "ui/emoji/emoji_texts.h"

#include <algorithm>

#include "content/cache/webgl_bundle_cache.h"
#include "content/download/webgl_load_utility.h"
#include "core/system_infos.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "ui/emoji/emoji_text.h"

namespace tavrine {

EmojiTexts::State EmojiTexts::state;

void EmojiTexts::LoadAndBuildEmojiSetting(Bundle& bundle) {
  if (const Ref<TextAsset> table = bundle.LoadAsset<TextAsset>("emoji.txt")) {
    EmojiText::BuildEmojiLookUp(table->GetText());
  }
  state.emojiMat = bundle.LoadAsset<Material>("uiemoji.mat");
}

void EmojiTexts::TryLoadEmojiTexture() {
  // Loading and Loaded both stop here, so repeated calls start no second download.
  if (!SystemInfos::GetIsAssetBundle() || state.loadState != LoadState::None) return;
  state.loadState = LoadState::Loading;
  const std::string name(kAtlasBundle);
  WebGLLoadUtility::DownloadAssetBundle(
      name,
      [name](Ref<Bundle> bundle, WebGLLoadUtility::LoadResult) {
        if (!bundle) {
          Log::Error(Format("[EmojiTexts] TryLoadEmoj 失败: {0}", name));
          // Back to None, since a state left at Loading would make the check above turn down a
          // later retry.
          state.loadState = LoadState::None;
          return;
        }
        state.loadState = LoadState::Loaded;
        const Ref<Texture> atlas = bundle->LoadAsset<Texture>("emoji_tex.png");
        if (state.emojiMat && atlas) state.emojiMat->SetTexture("_EmojiTex", atlas);
        // A rebuild may create or destroy emoji texts, so the walk goes over a copy.
        for (const Ref<EmojiText>& text : std::vector(state.allEmojiTextSet)) {
          if (text) text->ForceSetAllDirty();
        }
        WebGLBundleCache::TryAssetBundleUnloadFalse(name);
      },
      WebGLLoadUtility::LoadPriority::UISprite);
}

void EmojiTexts::AddEmojiText(EmojiText& text) {
  if (std::ranges::find(state.allEmojiTextSet, Ref<EmojiText>(&text)) == state.allEmojiTextSet.end()) {
    state.allEmojiTextSet.emplace_back(&text);
  }
}

void EmojiTexts::RemoveEmojiText(EmojiText& text) { std::erase(state.allEmojiTextSet, Ref<EmojiText>(&text)); }

void EmojiTexts::OnGameStop() {
  // The fresh state puts loadState back to None, so the atlas can be downloaded again after a
  // stop.
  const State old = std::exchange(state, {});
  if (old.emojiMat) DestroyImmediate(old.emojiMat);
}

}  // namespace tavrine
