/*
 * Gives texts the font they ask for when they are enabled, with one download serving every text
 * that waits for it. TryLoadFont chooses the path by font type: the built-in font is set at once,
 * main-scene texts take or await the default font, and default and art texts are queued before a
 * load is started. A load begins only from state None. The art font comes in two steps that share
 * one material, the low-detail texture leading to the full one. Queues, load states and fetched
 * assets sit in one static record, which OnGameStop replaces with an empty one.
 */
#include "ui/fonts/font_attachs.h"

#include "content/cache/webgl_bundle_cache.h"
#include "content/download/webgl_load_utility.h"
#include "core/profiling/webgl_profiles.h"
#include "core/system_infos.h"
#include "core/webgl_memory.h"
#include "engine/assets/resources.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/scene/declaration.h"
#include "host/webgl_channel_agent.h"
#include "ui/toolkit/drawables/text.h"

namespace tavrine {

// Only the DefaultTTF and ArtFont slots of the load states are ever written; the other two stay
// None.
FontAttachs::State FontAttachs::state;

namespace {

using Priority = WebGLLoadUtility::LoadPriority;
using Type = FontAttach::FontType;

/// Shows each text that is still alive.
void Show(const std::vector<Ref<Text>>& texts) {
  // A queued text may be destroyed while its download runs, so these helpers check each reference
  // before using it.
  for (const Ref<Text>& text : texts) {
    if (text) text->SetIsForceRenderingOff(false);
  }
}
void Redraw(const std::vector<Ref<Text>>& texts) {
  for (const Ref<Text>& text : texts) {
    if (text) text->SetAllDirty();
  }
}
// Also lifts the hiding that TryLoadFont applied; for main-scene texts, which were not hidden,
// that changes nothing.
void GiveFont(const std::vector<Ref<Text>>& texts, const Ref<Font>& font) {
  for (const Ref<Text>& text : texts) {
    if (!text) continue;
    text->SetFont(font);
    text->SetIsForceRenderingOff(false);
  }
}
std::string NameOf(const Ref<Object>& asset) { return asset ? asset->GetName() : "null"; }
// A text that is disabled and enabled again during the download asks twice but must wait in the
// queue once.
void AddOnce(std::vector<Ref<Text>>& texts, const Ref<Text>& text) {
  if (std::ranges::find(texts, text) == texts.end()) texts.push_back(text);
}
/// The art font's pictures count among the loaded assets, as the pools' do.
void TellProfiler(const std::string& bundleName, std::string_view assetName, const Ref<Texture>& texture) {
  // Dereferences the texture, so callers must have ruled out null first, as both loaders do.
  WebGLProfiles::OnLoadAsset(bundleName, assetName, *texture, WebGLMemory::CalcAssetMemSize(texture.Get()));
}

}  // namespace

TAVRINE_DEFINE(FontAttach, "SrpEngine.WebGL.FontAttach") { type.Field("fontType", &Self::fontType); }

// Runs at every enabling, so enabling a text again after a failed download starts a new attempt.
void FontAttach::OnEnable() { FontAttachs::TryLoadFont(fontType, *this); }

void FontAttachs::TryLoadFont(Type fontType, FontAttach& fontAttach) {
  // LoadMgcDefaultFont has an empty body, so on this host both default types leave the text
  // visible with the font it has.
  if (WebGLChannelAgent::IsMgc() && (fontType == Type::DefaultTTF || fontType == Type::MainSceneDefaultTTF)) {
    return LoadMgcDefaultFont(fontAttach);
  }
  // Handled before the state lookup, because this type waits on FontData::defaultFont and not on a
  // load state of its own.
  if (fontType == Type::MainSceneDefaultTTF) return LoadMainSceneDefaultFont(fontAttach);
  // MaxCount is 4, one past the end of the four load states, so it must not reach the lookup
  // below.
  if (fontType == Type::MaxCount) return;
  const LoadState loadState = state.fontLoadStates[Index(fontType)];
  if (loadState == LoadState::Loaded || !SystemInfos::GetIsAssetBundle()) return;
  const Ref<Text> text = fontAttach.GetComponent<Text>();
  if (!text) return;
  // No state is recorded for this type, so the font is requested from Resources each time such a
  // text is enabled.
  if (fontType == Type::BuildinMinTTF) {
    text->SetFont(Resources::Load<Font>(Format("TTF/{0}", builitinMinTTFName)));
    text->SetAllDirty();
    return;
  }
  // At LODLoaded the art font can already be drawn in low detail, so the text stays visible and is
  // queued only for the redraw with the full texture. In None or Loading it is hidden.
  if (loadState != LoadState::LODLoaded) text->SetIsForceRenderingOff(true);
  if (fontType == Type::ArtFont) {
    AddOnce(state.artFontDirtyTextSet, text);
    LoadArtFont();
  } else {
    AddOnce(state.defaultFontDirtyTextSet, text);
    LoadDefaultFont();
  }
}

void FontAttachs::LoadMainSceneDefaultFont(FontAttach& fontAttach) {
  const Ref<Text> text = fontAttach.GetComponent<Text>();
  if (!text) return;
  // The text is left visible while it waits; LoadDefaultFont's callback serves this queue together
  // with its own.
  if (!FontData::defaultFont) return AddOnce(state.mainSceneDefaultFontDirtyTextSet, text);
  text->SetFont(FontData::defaultFont);
  text->SetAllDirty();
}

void FontAttachs::LoadDefaultFont() {
  LoadState& loadState = state.fontLoadStates[Index(Type::DefaultTTF)];
  // Loading and Loaded both stop here, so ten texts enabled in one frame cause one download.
  if (loadState != LoadState::None) return;
  loadState = LoadState::Loading;
  WebGLLoadUtility::DownloadAssetBundle(
      "font_ttfs",
      [](Ref<Bundle> bundle, WebGLLoadUtility::LoadResult) {
        LoadState& loadState = state.fontLoadStates[Index(Type::DefaultTTF)];
        if (!bundle) {
          Log::Error("[FontAttachs] LoadDefaultFont：Fail");
          // Back to None so that a later request can try again. The queued texts are kept and are
          // served by whichever download succeeds.
          loadState = LoadState::None;
          return;
        }
        loadState = LoadState::Loaded;
        const Ref<Font> font = bundle->LoadAsset<Font>("fzhtjw.ttf");
        if (font) state.fontSet.push_back(font);
        GiveFont(std::exchange(state.defaultFontDirtyTextSet, {}), font);
        GiveFont(std::exchange(state.mainSceneDefaultFontDirtyTextSet, {}), font);
        // From here on LoadMainSceneDefaultFont sets the font directly, and TextWarmup::Update,
        // which waits for this pointer, begins to work.
        FontData::defaultFont = font;
        if (font) FontUpdateTracker::RebuildForFont(font);
        WebGLBundleCache::TryAssetBundleUnloadFalse("font_ttfs");
      },
      Priority::Sync);
}

void FontAttachs::LoadArtFont() {
  LoadState& loadState = state.fontLoadStates[Index(Type::ArtFont)];
  if (loadState != LoadState::None) return;
  const Ref<Bundle> fonts = WebGLBundleCache::GetAssetBundle("uis/fonts_bundle");
  // The state is still None at this point, so the next art text to be enabled looks for the bundle
  // again.
  if (!fonts) {
    Log::Error("[FontAttachs] LoadArtFont Error!!!!!, fonts_bundle不存在");
    return;
  }
  loadState = LoadState::Loading;
  const std::string name = "uis/fonts_texture_lod1";
  WebGLLoadUtility::DownloadAssetBundle(
      name,
      [name, fonts](Ref<Bundle> bundle, WebGLLoadUtility::LoadResult) {
        LoadState& loadState = state.fontLoadStates[Index(Type::ArtFont)];
        if (!bundle) {
          Log::Error(Format("[FontAttachs] LoadArtFont：Fail. {0}", name));
          loadState = LoadState::None;
          return;
        }
        loadState = LoadState::LODLoaded;
        // The material comes from the fonts bundle and the texture from the downloaded one; the
        // callback holds `fonts` so that it can still load from it.
        const Ref<Material> material = fonts->LoadAsset<Material>("fontatlas.mat");
        state.artFonTextureLod1 = bundle->LoadAsset<Texture>("fontatlas_lod1.png");
        if (!material || !state.artFonTextureLod1) {
          state.artFontDirtyTextSet.clear();
          Log::Error(Format("[FontAttachs] LoadArtFont：BigBug!!!! mat或者texture不存在, {0}, {1}", NameOf(material),
                            NameOf(state.artFonTextureLod1)));
          return;
        }
        material->SetMainTexture(state.artFonTextureLod1);
        // The queue is shown but not emptied: the same texts must be redrawn when the full texture
        // replaces this one.
        Show(state.artFontDirtyTextSet);
        Redraw(state.artFontDirtyTextSet);
        TellProfiler(name, "fontatlas_lod1.png", state.artFonTextureLod1);
        // Passes on the same material, so the second step only swaps its texture and the texts
        // need no new material.
        LoadHDArtFont(material);
        WebGLBundleCache::TryAssetBundleUnloadFalse(name);
      },
      Priority::WxSync);
}

void FontAttachs::LoadHDArtFont(Ref<Material> material) {
  const std::string name = "uis/fonts_texture";
  WebGLLoadUtility::DownloadAssetBundle(
      name,
      [name, material](Ref<Bundle> bundle, WebGLLoadUtility::LoadResult) {
        LoadState& loadState = state.fontLoadStates[Index(Type::ArtFont)];
        if (!bundle) {
          Log::Error(Format("[FontAttachs] LoadHDArtFont：Fail, {0}", name));
          // A later request then starts again from the low-detail step.
          loadState = LoadState::None;
          return;
        }
        loadState = LoadState::Loaded;
        state.artFonTexture = bundle->LoadAsset<Texture>("fontatlas.png");
        if (!material || !state.artFonTexture) {
          state.artFontDirtyTextSet.clear();
          Log::Error(Format("[FontAttachs] LoadHDArtFont：BigBug!!!! mat或者texture不存在, {0}, {1}", NameOf(material),
                            NameOf(state.artFonTexture)));
          return;
        }
        material->SetMainTexture(state.artFonTexture);
        // This is the last step, so the queue is emptied here. The texts are already visible and
        // only need redrawing.
        Redraw(std::exchange(state.artFontDirtyTextSet, {}));
        TellProfiler(name, "fontatlas.png", state.artFonTexture);
        WebGLBundleCache::TryAssetBundleUnloadFalse(name);
        // Must follow the swap above, since until then the material still draws with the
        // low-detail texture. Clearing the field keeps OnGameStop from destroying it a second
        // time.
        if (const Ref<Texture> lod = std::exchange(state.artFonTextureLod1, {})) DestroyImmediate(lod);
      },
      Priority::UISprite);
}

void FontAttachs::OnGameStop() {
  // Resets load states and queues in one move, so the next start downloads afresh, while `old`
  // keeps the assets reachable for the loops below.
  State old = std::exchange(state, {});
  // The default font is one of those unloaded here; no text may fall back to it once it is gone.
  FontData::defaultFont = nullptr;
  for (const Ref<Font>& font : old.fontSet) {
    if (font) DestroyImmediate(font);
  }
  for (const Ref<Texture>& texture : {old.artFonTextureLod1, old.artFonTexture}) {
    if (texture) DestroyImmediate(texture);
  }
}

}  // namespace tavrine
