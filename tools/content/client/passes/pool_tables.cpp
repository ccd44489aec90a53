// What the builder makes for the pools: the alias atlases with their table, and the means of the shader warm-up.

#include "assets/loading/warmups.h"
#include "assets/pools/sprite_atlas_pools.h"
#include "content/builder/importers/picture_importers.h"
#include "content/client/served_build.h"
#include "engine/assets/resources.h"
#include "engine/base/text.h"
#include "engine/gfx/shading/material.h"
#include "engine/scene/scene_object.h"

namespace tavrine {
namespace {

constexpr std::string_view kShaderBundle = "shaders";
constexpr int kWarmupOrder = 950;

/// Packs the atlas into its own bundle and appends its record to the table.
void AddAliasAtlas(SourceFile& file, const WebGLAliasAtlas::Atlas& alias, const Value& pictures, ByteWriter& table) {
  ContentProject& project = file.GetProject();
  std::vector<Ref<Sprite>> originals, copies;
  for (const Value& picture : pictures.AsList()) AddSprites(file, picture.AsText(), originals);

  // The name of each copy, by every name that an image may have for its original.
  std::map<std::string, std::string> copyNames;
  // One original can answer to two keys, its object name and its asset name, both leading to the
  // same copy. A sprite "coin" stored as "coin.png" in bundle "a/b" gives "a/b/coin" and
  // "a/b/coin.png", each mapped to "1_coin".
  for (const Ref<Sprite>& original : originals) {
    const ProjectAsset& place = *project.Locate(original);
    const std::string key = Format("{0}/{1}", place.bundle, original->GetName());
    if (key.starts_with(kPackagedPrefix)) throw DataError("{0} is packaged", key);
    // A picture listed twice is copied once, and the numbering of the copies does not advance for
    // it.
    if (copyNames.contains(key)) continue;
    copies.push_back(Instantiate(original));
    // The size is read after the push, so numbering starts at 1. The number keeps pictures of the
    // same name from different bundles apart: "coin" from two bundles becomes "1_coin" and
    // "2_coin".
    copies.back()->SetName(Format("{0}_{1}", copies.size(), SplitOnce(place.name, '.').first));
    copyNames[key] = copyNames[Format("{0}/{1}", place.bundle, place.name)] = copies.back()->GetName();
  }

  const std::string_view name = SpriteAtlasPools::imageAtlasName;
  PackAtlas(*AddAtlasToPack(project, alias.abName, name, alias.aliasName, file.GetFileName()), copies);
  // The copies serve only the packing. The table below needs just their names, which copyNames
  // holds as strings.
  for (const Ref<Sprite>& copy : copies) DestroyImmediate(copy);

  const auto write = [&](std::string_view text) { table.Write<int32_t>(GetServed(project).tree.GetStringId(text)); };
  write(alias.aliasName);
  write(alias.abName);
  // This counts keys, not pictures, so the "coin" above adds two when its names differ. That many
  // pairs of key and copy name must follow for the record to be readable.
  table.Write<int32_t>(copyNames.size());
  for (const auto& [key, copyName] : copyNames) {
    write(key);
    write(copyName);
  }
}

void ImportAliasAtlases(SourceFile& file) {
  const Value source = file.ReadJson();
  ByteWriter table;
  for (const auto& [name, pictures] : source.AsRecord()) {
    const auto* alias = std::ranges::find(WebGLAliasAtlas::kAll, name, &WebGLAliasAtlas::Atlas::aliasName);
    if (alias == std::end(WebGLAliasAtlas::kAll)) {
      throw DataError("\"{0}\" is not Login, Xinshou0, MainUI, MainUITask, ItemIcon or Common", name);
    }
    AtField(name, [&] { AddAliasAtlas(file, *alias, pictures, table); });
  }
  // The bytes go to the section only after the whole source has been read, so an error in one
  // atlas adds no part of a record. Appending lets the records of several source files follow one
  // another.
  std::ranges::copy(table.GetBytes(), std::back_inserter(GetServed(file.GetProject()).tree.aliasAtlasSection));
}

template <class T>
Ref<T> FindOrAddBesideShaders(ContentProject& project, std::string_view name, const std::string& origin) {
  // A present asset is reused as it is, so callers can ask repeatedly for one name and set their
  // values on the same object.
  if (const Ref<Object> present = project.Find(kShaderBundle, name, T::StaticType())) return present.As<T>();
  const Ref<T> made = New<T>();
  made->SetName(SplitOnce(name, '.').first);
  project.Add({std::string(kShaderBundle), std::string(name), made, origin});
  return made;
}

/// An author lists the variants once, in the collection. The setting's list and the materials follow from that.
void AddShaderWarmup(ContentProject& project) {
  using Setting = ShaderWarmupSetting;
  const auto collection =
      project.Find(kShaderBundle, Setting::kCollectionName, VariantCollection::StaticType()).As<VariantCollection>();
  if (!collection) return;
  const std::string origin = project.Locate(collection)->origin;
  const Ref<Setting> setting = FindOrAddBesideShaders<Setting>(project, Setting::kName, origin);
  // The list is rebuilt from the collection, so entries already in the setting do not survive.
  setting->shaderVariants.clear();
  for (const VariantCollection::Variant& variant : collection->variants) {
    if (!variant.shader) throw Error("{0}: variants: one has no shader", origin);
    const std::string& shaderName = variant.shader->GetName();
    setting->shaderVariants.push_back({shaderName, Join(variant.keywords, " "), variant.pass});
    const std::string materialName = Setting::GetMaterialKey(shaderName) + ".mat";
    // Variants of one shader lead to the same material name, so they share one material instead of
    // adding one each.
    FindOrAddBesideShaders<Material>(project, materialName, origin)->SetShader(variant.shader);
  }
}

const Importer aliasAtlases(".aliasatlases", &ImportAliasAtlases);
const BuildPass shaderWarmup(kWarmupOrder, &AddShaderWarmup);

}  // namespace
}  // namespace tavrine
