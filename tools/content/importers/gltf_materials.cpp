/*
 * Turns the materials, textures and samplers of a glTF model into engine assets, on demand. Get is
 * the way in: it makes a material at its first use, and that in turn makes the textures it refers
 * to. Both are kept by their index in the file, so primitives that share a material share the
 * asset. Errors gather the place in the file on their way up, as each step runs inside AtField.
 * Names are made unique separately for materials and textures.
 */
#include "content/builder/project.h"
#include "content/importers/gltf_model.h"
#include "engine/base/text.h"

namespace tavrine {
namespace {

// Cut-out surfaces are drawn before blended ones, which need what lies behind them to be there
// already.
constexpr int kCutOutQueue = 2450, kBlendedQueue = 3000;

/// What a picture that the builder cannot read is, for the message: its declared type, or its file's extension.
std::string KindOf(const tinygltf::Image& image) {
  if (!image.mimeType.empty()) return image.mimeType;
  // The five characters of "data:" are skipped, so "data:image/webp;base64,..." gives
  // "image/webp".
  if (image.uri.starts_with("data:")) return std::string(SplitOnce(image.uri.substr(5), ';').first);
  const std::string extension = Path(image.uri).extension().string();
  return extension.empty() ? std::string("of no known kind") : extension;
}

// The kind is told by the first bytes, whatever type or extension the file declares.
bool IsPng(ByteView bytes) { return AsText(bytes).starts_with("\x89PNG"); }
bool IsJpeg(ByteView bytes) { return AsText(bytes).starts_with("\xFF\xD8"); }

Texture::Wrap ReadWrap(int mode, std::string_view property) {
  switch (mode) {
    case TINYGLTF_TEXTURE_WRAP_REPEAT:
      return Texture::Wrap::Repeat;
    case TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE:
      return Texture::Wrap::Clamp;
    case TINYGLTF_TEXTURE_WRAP_MIRRORED_REPEAT:
      return Texture::Wrap::Mirror;
    default:
      throw DataError("{0}: {1} is no wrap mode", property, mode);
  }
}

/// The format leaves the filter to the viewer where the sampler gives none: then it is smooth, with mipmaps.
void ApplySampler(const tinygltf::Sampler& sampler, Texture& texture, bool& mipmaps) {
  texture.wrap = ReadWrap(sampler.wrapS, "wrapS");
  // `wrapV` is set only where it differs; otherwise `wrap` stands for both directions.
  if (const Texture::Wrap v = ReadWrap(sampler.wrapT, "wrapT"); v != texture.wrap) texture.wrapV = v;
  const int min = sampler.minFilter;
  // A negative filter means that the sampler gives none. Of the filters given, only the four that
  // name a mipmap mode ask for mipmaps.
  mipmaps = min < 0 || (min >= TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_NEAREST &&
                        min <= TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR);
  // Points are used only if both directions ask for them; a nearest magnification with a linear
  // minification becomes smooth.
  const bool isNearest =
      sampler.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST &&
      (min == TINYGLTF_TEXTURE_FILTER_NEAREST || min == TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_NEAREST);
  const bool blendsLevels = min < 0 || min == TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_LINEAR ||
                            min == TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR;
  texture.filter = isNearest      ? Texture::Filter::Point
                   : blendsLevels ? Texture::Filter::Trilinear
                                  : Texture::Filter::Bilinear;
}

}  // namespace

std::string UniqueName(std::set<std::string>& taken, const std::string& name, size_t index) {
  // Names are compared without regard to case, as "Wood" and "wood" would be one file on some
  // systems. With "Wood" taken, "wood" at index 3 becomes "wood_3", and if that is taken too,
  // "wood_3_3".
  std::string unique = name.empty() ? ToText(index) : name;
  while (!taken.insert(ToLower(unique)).second) unique = Format("{0}_{1}", unique, index);
  return unique;
}

Ref<Material> GltfMaterials::Get(int index) {
  if (const auto found = materials_.find(index); found != materials_.end()) return found->second;
  Ref<Material> material;
  AtField(index < 0 ? "the default material" : Format("materials[{0}]", index), [&] { material = Make(index); });
  // The material is kept only after Make has succeeded, so a failed one leaves no empty entry
  // behind.
  return materials_[index] = material;
}

Ref<Material> GltfMaterials::Make(int index) {
  const tinygltf::Material defaults;
  const tinygltf::Material& source = index < 0 ? defaults : GltfModel::At(model_.data.materials, index);
  // The default material has the index -1, which is raised to 0 because UniqueName takes an
  // unsigned number.
  const std::string name = UniqueName(materialNames_, index < 0 ? "default" : source.name, std::max(index, 0));
  const auto material = file_.AddNew<Material>(Format("{0}_{1}.mat", model_.root->GetName(), name));
  const bool hasPackaged = !file_.GetProject().GetPackagedFolder().empty();
  // The lit shader is part of the packaged folder, so a project without one falls back to the
  // engine's own.
  Value::Record fields = {{"shader", hasPackaged ? "packaged/render/lit.shader" : "Engine/Unlit"}};
  if (source.alphaMode == "MASK") {
    fields.emplace_back("keywords", Value::List{"_ALPHATEST_ON"});
    fields.emplace_back("queue", kCutOutQueue);
  } else if (source.alphaMode == "BLEND") {
    fields.emplace_back("queue", kBlendedQueue);
  } else if (source.alphaMode != "OPAQUE") {
    throw DataError("alphaMode: \"{0}\" is none of OPAQUE, MASK and BLEND", source.alphaMode);
  }
  file_.ReadFields(*material, Value(std::move(fields)));

  const tinygltf::PbrMetallicRoughness& surface = source.pbrMetallicRoughness;
  const std::vector<double>& base = surface.baseColorFactor;
  if (base.size() != 4) throw DataError("pbrMetallicRoughness.baseColorFactor: four numbers expected");
  material->SetColor("_Color", Color(base[0], base[1], base[2], base[3]));
  // The format's default is a rough metal, which shows only what it reflects; a model that gives no material is meant
  // to be seen, so that one is plain white.
  material->SetFloat("_Metallic", index < 0 ? 0.f : static_cast<float>(surface.metallicFactor));
  // The two are opposites: a roughness of 0.25 becomes a smoothness of 0.75.
  material->SetFloat("_Smoothness", static_cast<float>(1 - surface.roughnessFactor));
  if (source.emissiveFactor.size() == 3) {
    const auto& glow = source.emissiveFactor;
    material->SetColor("_EmissionColor", Color(glow[0], glow[1], glow[2], 1));
  }
  material->SetFloat("_Cutoff", static_cast<float>(source.alphaCutoff));
  // The new colour is weighted by its alpha and the old one by the rest: an alpha of 0.25 leaves
  // three quarters of what was there. Depth is not written, so that a blended surface does not
  // hide others drawn after it.
  if (source.alphaMode == "BLEND") {
    constexpr float kSourceAlpha = 5, kOneMinusSourceAlpha = 10;
    material->SetFloat("_SrcBlend", kSourceAlpha);
    material->SetFloat("_DstBlend", kOneMinusSourceAlpha);
    material->SetFloat("_ZWrite", 0);
  }
  if (source.doubleSided) material->SetFloat("_CullMode", 0);
  SetTexture(*material, "_MainTex", surface.baseColorTexture, "pbrMetallicRoughness.baseColorTexture");
  // The lit shader samples the emission's picture only under the keyword, so that other surfaces pay nothing for it.
  if (SetTexture(*material, "_EmissionMap", source.emissiveTexture, "emissiveTexture") && hasPackaged) {
    // SetTexture comes first in the condition, so the picture is set even where the keyword is
    // not.
    material->EnableKeyword("_EMISSION");
  }
  return material;
}

bool GltfMaterials::SetTexture(Material& material, std::string_view property, const tinygltf::TextureInfo& picture,
                               std::string_view place) {
  if (picture.index < 0) return false;
  if (picture.texCoord != 0) {
    throw DataError("{0}.texCoord: only TEXCOORD_0 is drawn, not {1}", place, picture.texCoord);
  }
  AtField(Format("textures[{0}]", picture.index), [&] { material.SetTexture(property, GetTexture(picture.index)); });
  return true;
}

Ref<Texture2D> GltfMaterials::GetTexture(int index) {
  if (const auto found = textures_.find(index); found != textures_.end()) return found->second;
  const tinygltf::Texture& source = GltfModel::At(model_.data.textures, index);
  if (source.source < 0) throw DataError("it has no picture the builder reads");
  const tinygltf::Image& image = GltfModel::At(model_.data.images, source.source);
  const std::string place = Format("images[{0}]", source.source);
  const ByteView bytes = image.image;
  // A picture in a file of its own that has no bytes was not loaded. FindBeside then gives the
  // better message, with the path it looked for.
  if (bytes.empty() && !image.uri.empty() && !image.uri.starts_with("data:")) {
    AtField(place + ".uri", [&] { FindBeside(file_, image.uri); });
  }
  if (bytes.empty()) throw DataError("{0}: it has no picture", place);
  if (!IsPng(bytes) && !IsJpeg(bytes)) {
    throw DataError("{0}: a picture {1} is not supported, only PNG and JPEG", place, KindOf(image));
  }
  // The name is the texture's, or else the picture's, or else that of its file; UniqueName falls
  // back to the index. A "data:" address holds no name.
  std::string name = source.name.empty() ? image.name : source.name;
  if (name.empty() && !image.uri.starts_with("data:")) name = Path(image.uri).stem().string();
  name = UniqueName(textureNames_, name, index);
  const auto texture =
      file_.AddNew<Texture2D>(Format("{0}_{1}{2}", model_.root->GetName(), name, IsPng(bytes) ? ".png" : ".jpg"));
  bool mipmaps = true;
  if (source.sampler >= 0) {
    AtField(Format("samplers[{0}]", source.sampler),
            [&] { ApplySampler(GltfModel::At(model_.data.samplers, source.sampler), *texture, mipmaps); });
  } else {
    // This matches what ApplySampler does for a sampler without filters, mipmaps included.
    texture->filter = Texture::Filter::Trilinear;
  }
  // This has to follow ApplySampler, which decides about the mipmaps.
  AtField(place, [&] { texture->SetBitmap(Bitmap::Decode(bytes), mipmaps); });
  // The key is the texture and not its picture, so two textures that show one picture with
  // different samplers become two assets.
  return textures_[index] = texture;
}

}  // namespace tavrine
