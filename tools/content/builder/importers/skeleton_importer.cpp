#include "content/builder/source_file.h"
#include "engine/animation/skeleton/skeleton_model.h"
#include "engine/animation/skeleton_data.h"
#include "engine/gfx/resources/texture.h"
#include "engine/gfx/shading/material.h"

namespace tavrine {
namespace {

/// A 2D skeleton: its picture and the regions on it, which become the atlas, and the skeleton itself. The skeleton
/// is read as the client reads it, so that every mistake shows here.
void ImportSkeleton(SourceFile& file) {
  const Value source = file.ReadJson();
  const auto data = file.AddNew<SkeletonData>();
  Ref<Texture2D> picture;
  AtField("picture", [&] {
    picture = file.Read<Ref<Texture2D>>(source["picture"]);
    if (!picture) throw DataError("it is missing");
  });
  const std::string name = file.GetFileName();
  const auto skeletonFile = file.AddNew<TextAsset>(name + ".json");
  skeletonFile->bytes = ToBytes(source.Without({"picture", "regions"}).ToJson());
  const auto atlasFile = file.AddNew<TextAsset>(name + ".atlas");
  const Value atlas(
      Value::Record{{"size", Value::List{picture->GetWidth(), picture->GetHeight()}},
                    {"regions", source["regions"].IsNull() ? Value(Value::Record{}) : source["regions"]}});
  atlasFile->bytes = ToBytes(atlas.ToJson());
  SkeletonModel::Parse(skeletonFile->GetText(), atlasFile->GetText());

  const auto material = file.AddNew<Material>(name + ".mat");
  file.ReadFields(*material, Value(Value::Record{{"shader", "Engine/Sprite"}}));
  material->SetTexture("_MainTex", picture);
  data->skeleton = skeletonFile;
  data->atlases = {{.file = atlasFile, .materials = {material}}};
}

const Importer skeletons(".skeleton", &ImportSkeleton);

}  // namespace
}  // namespace tavrine
