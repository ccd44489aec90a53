/*
 * Keeps small values by key and counts the traffic for the statistics overlay. Initialize hands
 * the integer and text functions to SRPLocalPrefs, so its calls arrive here. Reads and writes of
 * values are counted on every host, but reach the engine's preferences only where UsesEngineStore
 * holds.
 */
#include "host/webgl_local_prefs.h"

#include "core/srp_local_prefs.h"
#include "engine/base/preferences.h"
#include "engine/base/text.h"
#include "host/webgl_channel_agent.h"

namespace tavrine {
namespace {

constexpr int kNumberSize = 4;

void Count(int size) {
  ++WebGLLocalPrefs::totalTimes;
  WebGLLocalPrefs::totalSize += size;
}

bool UsesEngineStore() { return !WebGLChannelAgent::IsWeixin() && !WebGLChannelAgent::IsWeb(); }

/// What a read gives on a host whose storage lies outside this program.
template <class T>
T ReadOutside(T defaultValue) {
  // GetInt with a default of 5 gives 0 on WeChat and 5 on a page.
  return WebGLChannelAgent::IsWeixin() ? T() : defaultValue;
}

}  // namespace

void WebGLLocalPrefs::Initialize() {
  SRPLocalPrefs::getIntAction = &GetInt;
  SRPLocalPrefs::setIntAction = &SetInt;
  SRPLocalPrefs::getStringAction = &GetString;
  SRPLocalPrefs::setStringAction = &SetString;
}

void WebGLLocalPrefs::SetInt(const std::string& key, int value) {
  Count(kNumberSize);
  if (UsesEngineStore()) Preferences::SetInt(key, value);
}

int WebGLLocalPrefs::GetInt(const std::string& key, int defaultValue) {
  Count(kNumberSize);
  return UsesEngineStore() ? Preferences::GetInt(key, defaultValue) : ReadOutside(defaultValue);
}

void WebGLLocalPrefs::SetFloat(const std::string& key, float value) {
  Count(kNumberSize);
  if (UsesEngineStore()) Preferences::SetFloat(key, value);
}

float WebGLLocalPrefs::GetFloat(const std::string& key, float defaultValue) {
  Count(kNumberSize);
  return UsesEngineStore() ? Preferences::GetFloat(key, defaultValue) : ReadOutside(defaultValue);
}

void WebGLLocalPrefs::SetString(const std::string& key, const std::string& value) {
  Count(Utf16Length(value));
  if (UsesEngineStore()) Preferences::SetString(key, value);
}

// Gives a text whenever the default is one, which GetString relies on when it dereferences the
// result.
std::optional<std::string> WebGLLocalPrefs::FindString(const std::string& key,
                                                       std::optional<std::string> defaultValue) {
  std::optional<std::string> value = std::move(defaultValue);
  // Set here and not through ReadOutside, whose T() would be none for an optional.
  if (WebGLChannelAgent::IsWeixin()) value = "";
  // HasKey is asked first so that a missing key can still give none; the fallback passed to
  // GetString has to be a text.
  if (UsesEngineStore() && Preferences::HasKey(key)) value = Preferences::GetString(key, value.value_or(""));
  // Counted last because the size is that of the text given back, a default included; none counts
  // as 0.
  Count(value ? Utf16Length(*value) : 0);
  return value;
}

void WebGLLocalPrefs::DeleteKey(const std::string& key) {
  Count(0);
  if (UsesEngineStore()) Preferences::DeleteKey(key);
}

bool WebGLLocalPrefs::HasKey(const std::string& key) {
  Count(0);
  return !WebGLChannelAgent::IsWeb() && Preferences::HasKey(key);
}

void WebGLLocalPrefs::Save() {
  if (!WebGLChannelAgent::IsWeixin()) Preferences::Save();
}

}  // namespace tavrine
