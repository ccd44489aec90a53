/*
 * Builds a fixed row of fields for a boot step and posts it to the address that the query answer
 * names. The answer is picked up on first need and then kept, so reports go on working after the
 * loader clears QueryAnswer::current.
 */
#include "boot/loader/report_mgr.h"

#include <algorithm>

#include "core/query_answer.h"
#include "core/webgl_logs.h"
#include "engine/base/text.h"
#include "host/bridge/device_tools.h"
#include "host/util_engine.h"
#include "host/webgl_channel_agent.h"
#include "host/webgl_device.h"

namespace tavrine {
namespace {

constexpr int kTimeout = 60;

std::shared_ptr<const QueryAnswer> queryTab;

}  // namespace

void ReportMgr::Reset() { queryTab = nullptr; }

void ReportMgr::Step(int stepId) {
  const std::string url = GetReportUrl();
  if (url.empty()) return WebGLLogs::LogError("[ReportMgr] url为空，请补上！！！");

  // A non-empty address proves that GetReportUrl has set `queryTab`, so it must be asked for
  // before the fields are built.
  std::string fields[] = {
      "12",
      "tm58",
      "cn",
      queryTab->GetText({"param_list", "agent_id"}),
      "-",
      ToText(StrToInt32(WebGLChannelAgent::GetChannelID())),
      "-",
      "-",
      "-",
      "-",
      ToText(stepId),
      WebGLDevice::GetDeviceSystem(),
      WebGLDevice::GetDeviceModel(),
      GetDeviceID(),
      queryTab->GetText({"version_info", "package_info", "version"}),
      queryTab->GetText({"version_info", "assets_info", "version"}),
      "android_app",
  };
  // A tab or line break inside a value, such as a device model, would shift the columns after it.
  const auto isSeparator = [](char c) { return c == '\t' || c == '\n' || c == '\r'; };
  for (std::string& field : fields) std::ranges::replace_if(field, isSeparator, ' ');
  UtilEngine::RequestPost(url, Join(fields, "\t"), kTimeout);
}

std::string ReportMgr::GetDeviceID() { return ToText(DeviceTool::GetDeviceID()); }

std::string ReportMgr::GetReportUrl() {
  if (!queryTab) queryTab = QueryAnswer::current;
  if (!queryTab) return "";
  const auto preferred = queryTab->FindAddress({"param_list", "report_url2"});
  return preferred ? *preferred : queryTab->FindAddress({"param_list", "report_url"}).value_or("");
}

int ReportMgr::StrToInt32(std::string_view text) {
  int32_t value = 0;
  // Copies at most four bytes, and shorter text leaves the rest zero: "ab" gives 0x6261, which is
  // 25185.
  text.copy(reinterpret_cast<char*>(&value), sizeof value);
  return value;
}

}  // namespace tavrine
