/*
 * Turns shader names into small numbers and stores shader values under them. A PropertyBlock keeps
 * its entries sorted by id and its numbers in one float array, so setters and getters share one
 * binary search. Writes stamp the block from a counter common to all blocks, and comparisons try
 * the stamps before the contents. The globals are one such block plus a flag per keyword, with a
 * version that tells shaders when a cached mask is out of date.
 */
#include "engine/gfx/shading/property_block.h"

#include "engine/base/containers.h"
#include "engine/gfx/shading/compute.h"

#include <ranges>

namespace tavrine {
namespace {

struct NameTable {
  // A deque keeps its strings in place as it grows, so references handed out by ToString stay
  // valid.
  std::deque<std::string> texts{""};
  StringMap<int> indices{{"", 0}};
};

// Never destroyed: names are constants of other files, and are used to the last.
template <NameKind Kind>
NameTable& GetNames() {
  static auto* const table = new NameTable;
  return *table;
}

// Shared by all blocks, so two blocks can have the same nonzero version only through copying.
uint64_t lastVersion = 0;

template <class Entries>
auto Seek(Entries& entries, PropertyId id) {
  // Ids compare by number, so the order is that of first use, not of the alphabet. When the id is
  // absent, this is the place to insert it.
  return std::ranges::lower_bound(entries, id, {}, &Entries::value_type::id);
}

template <class Entries>
auto* Find(const Entries& entries, PropertyId id) {
  const auto place = Seek(entries, id);
  return place != entries.end() && place->id == id ? &*place : nullptr;
}

/// What the block lacks of it reads as zero.
template <class T>
T ReadPadded(std::span<const float> numbers) {
  T result(0);
  // Takes at most as many floats as T holds: a Vector4 read from the single number 5 gives 5, 0,
  // 0, 0, and a float read from a vector gives its first component.
  std::ranges::copy(numbers.first(std::min(numbers.size(), sizeof result / sizeof(float[1]))),
                    reinterpret_cast<float*>(&result));
  return result;
}

PropertyBlock globalValues;
std::vector<bool> globalKeywords;
// Starts at 1 because shaders use 0 for a mask that they have yet to compute.
uint64_t keywordVersion = 1;

}  // namespace

template <NameKind Kind>
ShaderName<Kind>::ShaderName(std::string_view name) {
  NameTable& table = GetNames<Kind>();
  if (const int* known = FindValue(table.indices, name)) {
    index_ = *known;
    return;
  }
  index_ = static_cast<int>(table.texts.size());
  table.indices.emplace(table.texts.emplace_back(name), index_);
}

template <NameKind Kind>
ShaderName<Kind> ShaderName<Kind>::FromIndex(int index) {
  ShaderName name;
  if (index > 0 && index < std::ssize(GetNames<Kind>().texts)) name.index_ = index;
  return name;
}

template <NameKind Kind>
const std::string& ShaderName<Kind>::ToString() const {
  return GetNames<Kind>().texts[index_];
}

template class ShaderName<NameKind::Property>;
template class ShaderName<NameKind::Keyword>;
template class ShaderName<NameKind::PassTag>;

void PropertyBlock::SetNumbers(PropertyId id, std::span<const float> values) {
  const int size = static_cast<int>(values.size());
  auto entry = Seek(numbers_, id);
  // Capacity 0 sends any nonempty value to the branch below; an empty one leaves an entry of size
  // 0, which Has still reports.
  if (entry == numbers_.end() || entry->id != id) entry = numbers_.insert(entry, {id, 0, 0, 0});
  if (size > entry->capacity) {
    // An array that keeps growing must not leave a trail of outgrown places.
    entry->offset = static_cast<int>(data_.size());
    // Five floats written over four get room for 8 at the end of the array, and a later nine get
    // 16. The old places stay unused until Clear.
    entry->capacity = std::max(size, entry->capacity * 2);
    data_.resize(data_.size() + entry->capacity);
  }
  entry->size = size;
  std::ranges::copy(values, data_.begin() + entry->offset);
  version_ = ++lastVersion;
}

void PropertyBlock::SetTexture(PropertyId id, Ref<Texture> texture) {
  auto entry = Seek(textures_, id);
  // None is kept as no entry, so that a block that had a texture and one that never had it hold the same values.
  if (!texture) {
    if (entry == textures_.end() || entry->id != id) return;
    textures_.erase(entry);
    version_ = ++lastVersion;
    return;
  }
  if (entry == textures_.end() || entry->id != id) entry = textures_.insert(entry, {id});
  entry->texture = std::move(texture);
  version_ = ++lastVersion;
}

std::span<const float> PropertyBlock::GetNumbers(PropertyId id) const {
  const NumberEntry* entry = Find(numbers_, id);
  // The span looks into the block's own array, so it must not be kept across a write or Clear.
  return entry ? std::span(data_).subspan(entry->offset, entry->size) : std::span<const float>();
}

float PropertyBlock::GetFloat(PropertyId id) const { return ReadPadded<float>(GetNumbers(id)); }
Vector4 PropertyBlock::GetVector(PropertyId id) const { return ReadPadded<Vector4>(GetNumbers(id)); }
Matrix4 PropertyBlock::GetMatrix(PropertyId id) const { return ReadPadded<Matrix4>(GetNumbers(id)); }

Texture* PropertyBlock::FindTexture(PropertyId id) const {
  const TextureEntry* entry = Find(textures_, id);
  return entry ? entry->texture.Get() : nullptr;
}

bool PropertyBlock::Has(PropertyId id) const { return Find(numbers_, id) || Find(textures_, id); }

bool PropertyBlock::HasSameValues(const PropertyBlock& other, std::span<const PropertyId> ignored) const {
  if (this == &other || (version_ == other.version_ && version_ != 0)) return true;
  const auto sameTexture = [](const TextureEntry& one, const TextureEntry& another) {
    return one.id == another.id && one.texture.Get() == another.texture.Get();
  };
  // Textures are compared by object, and the ignored names do not apply to them.
  if (!std::ranges::equal(textures_, other.textures_, sameTexture)) return false;
  const auto isCompared = [&](const NumberEntry& entry) { return !std::ranges::count(ignored, entry.id); };
  const auto sameNumbers = [&](const NumberEntry& one, const NumberEntry& another) {
    return one.id == another.id && std::ranges::equal(std::span(data_).subspan(one.offset, one.size),
                                                      std::span(other.data_).subspan(another.offset, another.size));
  };
  return std::ranges::equal(numbers_ | std::views::filter(isCompared), other.numbers_ | std::views::filter(isCompared),
                            sameNumbers);
}

void PropertyBlock::Clear() {
  numbers_.clear();
  textures_.clear();
  data_.clear();
  version_ = 0;
}

PropertyBlock& ShaderGlobals::GetValues() { return globalValues; }

void ShaderGlobals::SetKeyword(Keyword keyword, bool enabled) {
  // The empty keyword stays off, and a call that changes nothing leaves the version alone, so
  // cached masks stay valid.
  if (keyword == Keyword() || IsKeywordEnabled(keyword) == enabled) return;
  globalKeywords.resize(std::max<size_t>(globalKeywords.size(), keyword.GetIndex() + 1));
  globalKeywords[keyword.GetIndex()] = enabled;
  ++keywordVersion;
}

bool ShaderGlobals::IsKeywordEnabled(Keyword keyword) {
  return keyword.GetIndex() < std::ssize(globalKeywords) && globalKeywords[keyword.GetIndex()];
}

uint64_t ShaderGlobals::GetKeywordVersion() { return keywordVersion; }

void ShaderGlobals::Clear() {
  globalValues.Clear();
  globalKeywords.clear();
  // Moves on rather than back to its start, as a reused number would make an outdated mask look
  // current.
  ++keywordVersion;
}

}  // namespace tavrine
