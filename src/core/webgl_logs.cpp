/*
 * Limits what reaches the engine's log by counting messages per tag in one static state. LogError
 * and LogLuaError keep separate counts, and Lua exceptions are counted both per tag and in total,
 * so that callers can ask beforehand whether a detailed one is still allowed.
 * SetIsUseLuaLogLimit(false) lifts the Lua limits only.
 */
#include "core/webgl_logs.h"

#include <bit>

#include "core/srp_time.h"
#include "engine/base/application.h"
#include "engine/base/containers.h"
#include "engine/base/log.h"

namespace tavrine {
namespace {

constexpr uint64_t kErrorMoreMaxCount = 10;
constexpr size_t maxTotalLuaErrorLogCount = 300;
constexpr uint64_t luaConsoleErrorMaxCount = 3;
constexpr uint64_t maxTotalLuaExceptionCount = 200;
constexpr uint64_t luaThrowDetailExceptionMaxCount = 1;

using Counts = StringMap<uint64_t>;

struct State {
  Counts logCountsDic;
  Counts luaErrorCountsDic;
  Counts throwLuaExceptionCountDic;
  uint64_t curTotalLuaExceptionCount = 0;
  bool isUseLuaLogLimit = true;
} state;

uint64_t Count(Counts& counts, std::string_view tag) {
  uint64_t* count = FindValue(counts, tag);
  // Returns the count including this call, so a new tag gives 1.
  return ++(count ? *count : counts[std::string(tag)]);
}

}  // namespace

void WebGLLogs::Initialize() {
  Log::SetEnabled(true);
  if (!Application::isDebugBuild) Log::SetFilter(LogLevel::Error);
}

// This also turns the Lua limit back on, as that is the default of a fresh State.
void WebGLLogs::OnGameStop() { state = {}; }

void WebGLLogs::Log(std::string_view log) { Log::Info(log); }

void WebGLLogs::LogWarning(std::string_view log) { Log::Warning(log); }

void WebGLLogs::LogError(WebGLLogType logType, std::string_view log, std::string_view tag) {
  const uint64_t limit = logType == WebGLLogType::Error_One ? 1 : kErrorMoreMaxCount;
  // Plain Error is tested first and so is never counted. Error_One and Error_More share the
  // counts, so a tag used under one also uses up the other's allowance.
  if (logType == WebGLLogType::Error || Count(state.logCountsDic, tag.empty() ? log : tag) <= limit) Log::Error(log);
}

void WebGLLogs::LogLuaError(std::string_view log, std::string_view tag, bool isExceptionLog) {
  const std::string& stamp = SRPTime::GetLogerTimeStr();
  if (!state.isUseLuaLogLimit) return Log::Error(Format("{0} {1}", stamp, log));
  // The size is the number of distinct tags, not of errors. Once 300 are known, even those tags
  // print nothing more.
  if (state.luaErrorCountsDic.size() >= maxTotalLuaErrorLogCount) return;

  const uint64_t count = Count(state.luaErrorCountsDic, tag);
  if (count <= luaConsoleErrorMaxCount) {
    Log::Error(Format(isExceptionLog ? "{0} [Lua报错] {1}" : "{0} {1}", stamp, log));
  } else if (count >= 32 && count <= 256 && std::has_single_bit(count)) {
    // Past its third error, a tag prints only at the 32nd, 64th, 128th and 256th.
    Log::Error(Format("{0} [Lua报错] 严重!!!! 数量达到{1}条 : {2}", stamp, count, log));
  }
  // True only in the call that adds the 300th tag, since later calls return above, so the notice
  // prints once.
  if (state.luaErrorCountsDic.size() == maxTotalLuaErrorLogCount) {
    Log::Error(Format("[注意] LuaError日志超过{0}条，后续将不再输出到控制台，如需调试，可更改isUseLuaLogLimit=False",
                      maxTotalLuaErrorLogCount));
  }
}

void WebGLLogs::ThrowLuaException(std::exception_ptr exception, std::string_view tag) {
  if (state.isUseLuaLogLimit) Count(state.throwLuaExceptionCountDic, tag);
  std::rethrow_exception(exception);
}

bool WebGLLogs::IsCanThrowDetailLuaException(std::string_view tag) {
  const uint64_t* count = FindValue(state.throwLuaExceptionCountDic, tag);
  // Detail is allowed only until ThrowLuaException has counted the tag, so ask before throwing.
  return !state.isUseLuaLogLimit || !count || *count < luaThrowDetailExceptionMaxCount;
}

bool WebGLLogs::IsCanThrowDetailLuaException() {
  return !state.isUseLuaLogLimit || state.curTotalLuaExceptionCount < maxTotalLuaExceptionCount;
}

void WebGLLogs::IncThrowDetailLuaExceptionCount() { ++state.curTotalLuaExceptionCount; }

void WebGLLogs::SetIsUseLuaLogLimit(bool value) { state.isUseLuaLogLimit = value; }

}  // namespace tavrine
