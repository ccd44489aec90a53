/*
 * Undoes a repeating-key XOR on packaged files, giving either a string or a plain copy on disk for
 * loaders that need a path. InitEncryptKey has to run before the readers, which share
 * ReadPlainBytes.
 */
#include "content/cache/encrypt_mgr.h"

#include "engine/base/application.h"
#include "engine/base/log.h"
#include "engine/base/text.h"

namespace tavrine {

void EncryptMgr::InitEncryptKey(std::string_view keyText) {
  encryptKey_ = keyText.empty() ? Bytes() : CalcEncryptKey(keyText);
}

Bytes EncryptMgr::CalcEncryptKey(std::string_view keyText) {
  Bytes key;
  for (const std::string_view part : Split(keyText, ',')) {
    const auto byte = ParseNumber<uint8_t>(Trim(part));
    // Parts are counted from 1: "12,300" fails at part 2, since 300 does not fit in a byte.
    if (!byte) throw Error("part {0} of the key for packaged files is not a byte", key.size() + 1);
    key.push_back(*byte);
  }
  return key;
}

std::string EncryptMgr::ReadEncryptFile(const Path& path) {
  const auto bytes = ReadPlainBytes(path);
  return bytes ? std::string(AsText(*bytes)) : "";
}

Path EncryptMgr::DecryptAgentAssets(const Path& path) {
  const Path relative = path.lexically_relative(Application::GetPackagedPath());
  // A path outside the packaged folder has a relative form that climbs out with "..", and
  // PathInside then yields none.
  const auto copy = PathInside(Application::persistentDataPath / "AgentAssets", relative.native());
  std::error_code ignored;
  if (!IsEncryptAsset() || !copy || !std::filesystem::is_regular_file(path, ignored)) return {};
  if (std::filesystem::exists(*copy, ignored)) return *copy;

  const auto bytes = ReadPlainBytes(path);
  if (!bytes) return {};
  try {
    WriteFile(*copy, *bytes);
    return *copy;
  } catch (const WriteError& error) {
    Log::Error(error.what());
    return {};
  }
}

std::optional<Bytes> EncryptMgr::ReadPlainBytes(const Path& path) {
  auto bytes = IsEncryptAsset() ? ReadFile(path) : std::nullopt;
  // Bytes exist here only if the key is not empty, so the modulo has no zero divisor. With a
  // 3-byte key, byte 4 uses key byte 1.
  for (size_t at = 0; bytes && at < bytes->size(); ++at) (*bytes)[at] ^= encryptKey_[at % encryptKey_.size()];
  return bytes;
}

}  // namespace tavrine
