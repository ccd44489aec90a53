/*
 * Shows the boot's progress and its failure on a loading screen whose parts are looked up by name
 * once, at construction. Each report replaces one step's points, and their sum sets the target of
 * a tween that draws through ShowProgress and remembers the last position drawn. A failure opens
 * the message box, whose button runs the restart action. The background is settled at
 * construction: a channel's packaged picture if it can be loaded, or else the default one.
 */
#include "boot/loader/webgl_loader_view.h"

#include <numeric>

#include "content/cache/encrypt_mgr.h"
#include "content/cache/streaming_assets.h"
#include "content/download/webgl_load.h"
#include "content/download/webgl_load_utility.h"
#include "core/webgl_logs.h"
#include "engine/base/application.h"
#include "engine/base/text.h"
#include "engine/gfx/resources/texture.h"
#include "engine/tween/tween.h"
#include "host/webgl_channel_agent.h"
#include "ui/binding/ui_name_table.h"
#include "ui/toolkit/controls/selectable.h"
#include "ui/toolkit/controls/slider.h"
#include "ui/toolkit/drawables/image.h"
#include "ui/toolkit/drawables/text.h"

namespace tavrine {
namespace {

/// Each boot step's share of the bar.
constexpr std::array kBudgets = {10, 5, 5, 40, 20, 20};
// OnLoadProgress takes a sum of 100 as the end of the boot, so the shares must add up to it. A new
// step needs an entry here too, because the index is checked only against costs_.
static_assert(std::reduce(kBudgets.begin(), kBudgets.end()) == 100);

// Turns points into the percentage shown: 50 points draw 35, and all 100 draw 70.
constexpr float totalCostPercent = 0.7f;
constexpr float kAnimationSeconds = 2;
constexpr std::string_view kChannelPicture = "AgentAssets/loading_bg.png";

template <class Part>
Ref<Part> FindPart(SceneObject& view, const std::string& name) {
  const Ref<UINameTable> names = view.GetComponent<UINameTable>();
  // A missing table, name or component all end as a null part, and so in the same error.
  const Ref<SceneObject> object = names ? names->Find(name) : nullptr;
  const Ref<Part> part = object ? object->GetComponent<Part>() : nullptr;
  if (!part) throw Error("the loading view has no {0} named {1}", Part::StaticType().GetShortName(), name);
  return part;
}

/// The scripts take the view over once they run, and may have destroyed any part of it.
void Show(const Ref<Component>& part, bool isShown) {
  if (part) part->GetSceneObject()->SetActive(isShown);
}

/// Empty unless the channel packaged a picture of its own.
Path FindChannelPicture() {
  const Path root = Application::GetPackagedPath();
  // An encrypted package has its list encrypted as well, so the list is read the matching way and
  // the picture's path comes from the decryption.
  if (!EncryptMgr::IsEncryptAsset()) {
    return Contains(StreamingAssets::ReadAllText("file_list.txt"), kChannelPicture) ? root / kChannelPicture : Path();
  }
  const bool isListed = Contains(EncryptMgr::ReadEncryptFile(root / "file_list.txt"), kChannelPicture);
  return isListed ? EncryptMgr::DecryptAgentAssets(root / kChannelPicture) : Path();
}

/// From the host's file cache, or else from the file. Empty when neither has it.
Bytes ReadPicture(const Path& file) {
  const std::string url = "file://" + file.native();
  IWebGLLoad* host = WebGLLoadUtility::iWebglLoad;
  int size = 0;
  // The host fills in size. Without a host, a cached entry or a positive size, the file is read
  // instead.
  if (!host || !host->IsExistLzmaDecompressInWxCache(url, size) || size <= 0) return ReadFile(file).value_or(Bytes());
  const auto buffer = WebGLSharedBuffers::Allocate(size, "SdkLoadingImg");
  buffer->length = host->TryLoadBytesInWxCache(url, *buffer);
  // The bytes must be taken out before the buffer is released.
  Bytes bytes = ToBytes(buffer->GetUsedBytes());
  WebGLSharedBuffers::Release(buffer, WebGLSharedBuffers::DestroyType::Immediate);
  return bytes;
}

}  // namespace

WebGLLoaderView::WebGLLoaderView(SceneObject& view, Action restart)
    : progressTxt_(FindPart<Text>(view, "ProgressTxt")),
      btnNameTxt_(FindPart<Text>(view, "btn_name")),
      boxContentTxt_(FindPart<Text>(view, "box_content")),
      boxTtileTxt_(FindPart<Text>(view, "title")),
      slider_(FindPart<Slider>(view, "Slider")),
      boxBtn_(FindPart<Button>(view, "box_btn")),
      messageBox_(FindPart<Transform>(view, "MessageBox")->GetSceneObject()),
      urlBg_(FindPart<RawImage>(view, "BackgroundURL")),
      bg_(FindPart<RawImage>(view, "Background")),
      clickCallback_(std::move(restart)) {
  progressTxt_->SetText("正在请求网络");
  slider_->SetValue(0);
  FlushBg();
}

WebGLLoaderView::~WebGLLoaderView() {
  // The tween calls a method of this view, so it must not outlive it.
  if (sliderTweener_) sliderTweener_->Kill();
  DestorySdkBg();
}

void WebGLLoaderView::OnLoadProgress(WebGLLoader::LoadStepType step, float progress) {
  const auto index = static_cast<size_t>(step);
  if (index >= costs_.size()) {
    return WebGLLogs::LogError(Format("[WebGLLoaderView] OnLoadProgress 没有配置对应的加载步类型 {0}", step));
  }
  // Points are set, not added, so repeated reports for a step do no harm. A share of 40 at
  // progress 0.33 gives 13.2, kept as 13.
  costs_[index] = static_cast<int>(std::nearbyint(kBudgets[index] * double{progress}));
  const int cost = std::reduce(costs_.begin(), costs_.end());
  const float target = cost * totalCostPercent;
  // The old tween is stopped first, or two would move the bar at once. The new one starts from the
  // position last drawn, so the bar does not jump.
  if (sliderTweener_) sliderTweener_->Kill();
  if (cost >= 100) {
    ShowProgress(target);
  } else {
    sliderTweener_ =
        Tween::To(lastProgress_, target, kAnimationSeconds, BindMethod(this, &WebGLLoaderView::ShowProgress))
            ->SetEase(Ease::OutCirc);
  }
  FlushPanel();
}

void WebGLLoaderView::OnLoadComplete(bool isSucc, const std::string& reason) {
  if (!isSucc) ShowMessageBox(reason);
}

// The member is emptied as the texture goes, so the destructor does not destroy it a second time.
void WebGLLoaderView::DestorySdkBg() { DestroyImmediate(std::exchange(sdkBg_, nullptr)); }

void WebGLLoaderView::ShowMessageBox(const std::string& reason) {
  boxTtileTxt_->SetText("提示");
  boxContentTxt_->SetText(reason);
  btnNameTxt_->SetText("确定");
  // The listener holds the action and the box themselves rather than this view, so a click does
  // not depend on the view still existing.
  boxBtn_->onClick.AddListener([restart = std::exchange(clickCallback_, {}), box = messageBox_] {
    restart();
    box->SetActive(false);
  });
  messageBox_->SetActive(true);
}

void WebGLLoaderView::ShowProgress(float percent) {
  if (!progressTxt_ || !slider_) return;
  progressTxt_->SetText(Format("正在加载资源，请稍等【{0:0.0}%】", percent));
  // The slider runs from 0 to 1, so 35 percent sets 0.35.
  slider_->SetValue(percent / 100);
  lastProgress_ = percent;
}

void WebGLLoaderView::FlushPanel() {
  // Asked again at each report until an answer holds the flag, then kept. While it is unknown the
  // bar stays as it is.
  if (!isIOSAudit_ && QueryAnswer::current) {
    isIOSAudit_ = QueryAnswer::current->FindFlag({"param_list", "switch_list", "newui_audit_version"});
  }
  if (!isIOSAudit_) return;
  Show(slider_, !*isIOSAudit_);
  Show(progressTxt_, !*isIOSAudit_);
}

void WebGLLoaderView::FlushBg() {
  const Path picture = WebGLChannelAgent::NeedSDK() ? FindChannelPicture() : Path();
  if (!picture.empty()) {
    sdkBg_ = Texture2D::Create(1, 1, TextureFormat::RGB24);
    // A picture that does not load leaves sdkBg_ null, and the lines below then show the default
    // background. Just one of the two is active.
    if (!sdkBg_->LoadImage(ReadPicture(picture))) DestorySdkBg();
  }
  if (sdkBg_) {
    urlBg_->SetTexture(sdkBg_);
    urlBg_->SetEnabled(true);
  }
  Show(bg_, !sdkBg_);
  Show(urlBg_, static_cast<bool>(sdkBg_));
}

}  // namespace tavrine
