#include "boot/loader/load_session.h"

#include "content/download/webgl_update_url.h"
#include "engine/base/text.h"

namespace tavrine {

bool LoadSession::SwitchAwayFrom(const std::string& base) {
  MarkUpdateUrlFail(base);
  if (AllUpdateUrlFail()) return false;
  WebGLUpdateUrl::SwitchUpdateUrl(base);
  return true;
}

std::string LoadSession::GetServedName(std::string_view luaPackName) const {
  return isOpenProfile ? Replace(luaPackName, "lzmas/", "lzmas/profile/") : std::string(luaPackName);
}

void LoadSession::MarkUpdateUrlFail(const std::string& base) {
  // The two bases may be the same.
  updateUrl1Fail_ |= base == WebGLUpdateUrl::UpdateUrl1();
  updateUrl2Fail_ |= base == WebGLUpdateUrl::UpdateUrl2();
}

bool LoadSession::AllUpdateUrlFail() const {
  return updateUrl1Fail_ && (WebGLUpdateUrl::UpdateUrl2().empty() || updateUrl2Fail_);
}

}  // namespace tavrine
