/*
 * Imports shaders, compute shaders, materials and stored shader variants. Both kinds of shader
 * share one template, which hands Load a callback for reading further files by name. A material is
 * read in two parts from the same JSON: first its own fields, then the named values, which are set
 * through the material's methods.
 */
#include "content/builder/project.h"
#include "engine/assets/resources.h"
#include "engine/gfx/shading/compute.h"
#include "engine/gfx/shading/material.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

template <class T>
void ImportShader(SourceFile& file) {
  const ContentProject& project = file.GetProject();
  // Names are relative to the project's folder, or to the packaged folder if they carry its
  // prefix. A name for which PathInside gives no path yields nullopt instead of throwing here.
  const auto read = [&](const std::string& name) {
    const bool isPackaged = name.starts_with(kPackagedPrefix);
    const auto path = isPackaged ? PathInside(project.GetPackagedFolder(), name.substr(kPackagedPrefix.size()))
                                 : PathInside(project.GetFolder(), name);
    return path ? ReadTextFile(*path) : std::nullopt;
  };
  file.AddNew<T>()->Load(file.GetPath().lexically_relative(project.GetFolder()), read);
}

/// The part of a material's source that becomes its values.
struct MaterialValues {
  static void Declare(Declaration<MaterialValues>& type) {
    type.Field("floats", &MaterialValues::floats)
        .Field("colors", &MaterialValues::colors)
        .Field("vectors", &MaterialValues::vectors)
        .Field("textures", &MaterialValues::textures);
  }

  std::map<std::string, float> floats;
  std::map<std::string, Color> colors;
  std::map<std::string, Vector4> vectors;
  std::map<std::string, Ref<Texture>> textures;
};

void ImportMaterial(SourceFile& file) {
  const Value source = file.ReadJson();
  const auto material = file.AddNew<Material>();
  // The two lists of left-out keys complement each other: a new map in MaterialValues belongs in
  // this one, and a new field of the material itself in the one below.
  file.ReadFields(*material, source.Without({"floats", "colors", "vectors", "textures"}));
  if (!material->GetShader()) throw DataError("shader: it is missing");

  const auto values = file.Read<MaterialValues>(source.Without({"shader", "queue", "keywords", "enableInstancing"}));
  for (const auto& [name, value] : values.floats) material->SetFloat(name, value);
  for (const auto& [name, value] : values.colors) material->SetColor(name, value);
  for (const auto& [name, value] : values.vectors) material->SetVector(name, value);
  for (const auto& [name, value] : values.textures) material->SetTexture(name, value);
}

const Importer shaders(".shader", &ImportShader<Shader>);
const Importer kernels(".compute", &ImportShader<ComputeShader>);
// Makes no asset, but without an importer the project would report these files as an unknown kind
// of source.
const Importer includes(".glsl", [](SourceFile&) {});
const Importer materials(".mat", &ImportMaterial);
const Importer variants(".shadervariants",
                        [](SourceFile& file) { file.ImportStored(VariantCollection::StaticType()); });

}  // namespace
}  // namespace tavrine
