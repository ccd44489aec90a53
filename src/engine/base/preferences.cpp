/*
 * Keeps keyed values in one in-memory map backed by a single binary file. The first read, write,
 * key test or deletion loads the file; from then on the map answers alone. Changes only raise a
 * flag, Save writes the whole map back when it is up, and Close saves and then drops the map. The
 * store is shared by the whole process and takes no lock, so calls must not overlap across
 * threads.
 */
#include "engine/base/preferences.h"

#include <map>
#include <utility>

#include "engine/base/application.h"
#include "engine/base/log.h"
#include "engine/base/value.h"

namespace tavrine {
namespace {

struct Store {
  Path path;
  std::map<std::string, Value, std::less<>> values;
  bool isChanged = false;
};

std::optional<Store> store;

Store& Open() {
  if (store) return *store;
  store.emplace(Application::persistentDataPath / "preferences.bin");
  if (const auto bytes = ReadFile(store->path)) {
    try {
      ByteReader reader(*bytes);
      const Value saved = Value::Decode(reader);
      // The whole file is decoded before the map is touched, so a damaged one leaves an empty
      // store instead of a partly filled one. The flag stays down, so the file itself is not
      // rewritten until something changes.
      store->values.insert(saved.AsRecord().begin(), saved.AsRecord().end());
    } catch (const DataError& error) {
      Log::Error(Format("[Preferences] {0} is damaged: {1}", store->path.string(), error.what()));
    }
  }
  return *store;
}

template <class Stored>
const Stored* Find(std::string_view key) {
  // Open has to come first here, since the next line reads the store directly.
  const auto found = Open().values.find(key);
  return found == store->values.end() ? nullptr : found->second.GetIf<Stored>();
}

void Set(std::string_view key, Value value) {
  // The saved form holds keys of at most 64 KiB; a longer one would make every later save fail.
  if (!std::in_range<uint16_t>(key.size())) {
    Log::Error(Format("[Preferences] a key of {0} bytes is too long to keep", key.size()));
    return;
  }
  Open().values[std::string(key)] = std::move(value);
  store->isChanged = true;
}

}  // namespace

int Preferences::GetInt(std::string_view key, int fallback) {
  // SetInt stores an int64_t and SetFloat a double, so a lookup must ask for the widened type:
  // after SetInt("a", 3), GetFloat("a") finds no double and gives its fallback.
  const auto* value = Find<int64_t>(key);
  return value ? static_cast<int>(*value) : fallback;
}

float Preferences::GetFloat(std::string_view key, float fallback) {
  const auto* value = Find<double>(key);
  return value ? static_cast<float>(*value) : fallback;
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback) {
  const auto* value = Find<std::string>(key);
  return value ? *value : std::string(fallback);
}

void Preferences::SetInt(std::string_view key, int value) { Set(key, value); }
void Preferences::SetFloat(std::string_view key, float value) { Set(key, value); }
void Preferences::SetString(std::string_view key, std::string_view value) { Set(key, value); }
bool Preferences::HasKey(std::string_view key) { return Open().values.contains(key); }

void Preferences::DeleteKey(std::string_view key) {
  // Deleting an absent key erases nothing and so causes no write.
  if (Open().values.erase(std::string(key))) store->isChanged = true;
}

void Preferences::Save() {
  if (!store || !store->isChanged) return;
  ByteWriter writer;
  Value(Value::Record(store->values.begin(), store->values.end())).Encode(writer);
  try {
    // The file is this store's alone: whatever else took its place goes.
    MakeWayForFile(store->path);
    WriteFile(store->path, writer.GetBytes());
    store->isChanged = false;
  } catch (const WriteError& error) {
    // A full or read-only data folder is no fault of the program's: the values live on until a save succeeds.
    Log::Error(Format("[Preferences] {0}", error.what()));
  }
}

void Preferences::Close() {
  Save();
  store.reset();
}

}  // namespace tavrine
