/*
 * Turns pictures into textures and sprites, and lists of pictures or folders into atlases that
 * hold copies of many sprites in one texture. For an atlas source, AddSprites collects the
 * sprites; PackAtlas then reserves a padded place for each, has Arrange position the places and
 * copies the pixels. Places and sprites are matched by index, so neither list may be reordered in
 * between. AddAtlasToPack makes an empty atlas for a caller that runs PackAtlas on it later.
 */
#include "content/builder/importers/picture_importers.h"

#include <stb_rect_pack.h>

#include "content/builder/project.h"
#include "engine/assets/resources.h"
#include "engine/base/text.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

/// Each sprite's edge is repeated this far, so that filtering never reaches a neighbour.
constexpr int kPadding = 2;
constexpr int kLowDetailDivisor = 4;

struct PictureOptions {
  static void Declare(Declaration<PictureOptions>& type) {
    type.Field("filter", &PictureOptions::filter)
        .Field("wrap", &PictureOptions::wrap)
        .Field("anisotropy", &PictureOptions::anisotropy)
        .Field("mipmaps", &PictureOptions::mipmaps)
        .Field("cube", &PictureOptions::cube)
        .Field("sprite", &PictureOptions::sprite)
        .Field("pivot", &PictureOptions::pivot)
        .Field("border", &PictureOptions::border)
        .Field("pixelsPerUnit", &PictureOptions::pixelsPerUnit);
  }

  void ApplyTo(Texture& texture) const {
    texture.filter = filter;
    texture.wrap = wrap;
    texture.anisotropy = anisotropy;
  }

  Texture::Filter filter = Texture::Filter::Bilinear;
  Texture::Wrap wrap = Texture::Wrap::Clamp;
  int anisotropy = 1;
  bool mipmaps = false, cube = false, sprite = true;
  Vector2 pivot{0.5f, 0.5f};
  Vector4 border;
  float pixelsPerUnit = 100;
};

void ImportPicture(SourceFile& file) {
  const auto options = file.ReadOptions<PictureOptions>();
  const Bitmap picture = Bitmap::Decode(file.ReadBytes());
  // A cube ends here, so `sprite`, though true by default, has no effect on it, and its pivot and
  // border go unchecked.
  if (options.cube) {
    const auto cube = file.AddNew<CubeTexture>();
    options.ApplyTo(*cube);
    return cube->SetStrip(picture, options.mipmaps);
  }
  const auto texture = file.AddNew<Texture2D>();
  options.ApplyTo(*texture);
  texture->SetBitmap(picture, options.mipmaps);
  if (!options.sprite) return;

  const Vector4& border = options.border;
  const Rect whole{0, 0, static_cast<float>(picture.width), static_cast<float>(picture.height)};
  // Negative sides are refused on their own, since a sum can hide them: -10 and 50 make 40. At a
  // width of 100, sides of 40 and 60 still pass.
  if (glm::any(glm::lessThan(border, Vector4())) || border.x + border.z > whole.width ||
      border.y + border.w > whole.height) {
    throw DataError("border: it does not fit the picture");
  }
  if (options.pixelsPerUnit <= 0) throw DataError("pixelsPerUnit: it must be above zero");
  file.Add(Sprite::Create(texture, whole, options.pivot, options.pixelsPerUnit, border));
}

/// The smallest size, in powers of two, in which the places could be given their positions.
Vector2Int Arrange(std::vector<stbrp_rect>& places, int maxSize) {
  // Tries 8x8, 16x8, 16x16, 32x16 and so on. The height never exceeds the width, so testing the
  // width is enough. With a `maxSize` of 100 the last try is 64x64.
  for (Vector2Int size(8); size.x <= maxSize; (size.x == size.y ? size.x : size.y) *= 2) {
    stbrp_context context;
    std::vector<stbrp_node> nodes(size.x);
    stbrp_init_target(&context, size.x, size.y, nodes.data(), size.x);
    // A failed try may leave positions behind, but the next one sets them anew. The packer returns
    // the rectangles in the order they came in, which PackAtlas relies on.
    if (stbrp_pack_rects(&context, places.data(), static_cast<int>(places.size()))) return size;
  }
  throw DataError("the sprites do not fit into {0}x{0} pixels", maxSize);
}

void CopyPadded(const Sprite& sprite, const stbrp_rect& place, Texture2D& target) {
  const Vector2Int origin(sprite.rect.GetMin()), last = Vector2Int(sprite.rect.GetSize()) - 1;
  for (int y = 0; y < place.h; ++y) {
    for (int x = 0; x < place.w; ++x) {
      // Clamping repeats the edge pixels into the padding. A sprite 10 wide has a place 14 wide: x
      // from 0 to 2 reads column 0, and x from 11 to 13 reads column 9.
      const Vector2Int from = origin + glm::clamp(Vector2Int(x, y) - kPadding, Vector2Int(0), last);
      target.SetPixel(place.x + x, place.y + y, sprite.texture->GetPixel(from.x, from.y));
    }
  }
}

struct AtlasSource {
  static void Declare(Declaration<AtlasSource>& type) {
    type.Field("sprites", &AtlasSource::sprites)
        .Field("filter", &AtlasSource::filter)
        .Field("maxSize", &AtlasSource::maxSize);
  }

  std::vector<std::string> sprites;
  Texture::Filter filter = Texture::Filter::Bilinear;
  int maxSize = 4096;
};

bool IsPicture(const Path& name) {
  const std::string extension = ToLower(name.extension().string());
  return extension == ".png" || extension == ".jpg";
}

void ImportAtlas(SourceFile& file) {
  AtlasSource source = file.Read<AtlasSource>(file.ReadJson());
  // An atlas that lists nothing takes the pictures of its own folder, since a bundle is named
  // after its folder.
  if (source.sprites.empty()) source.sprites.push_back(file.GetBundle());
  const auto atlas = file.AddNew<SpriteAtlas>();
  atlas->texture = file.AddNew<Texture2D>();
  atlas->texture->filter = source.filter;
  std::vector<Ref<Sprite>> sprites;
  AtField("sprites", [&] {
    for (const std::string& name : source.sprites) AddSprites(file, name, sprites);
  });
  PackAtlas(*atlas, sprites, source.maxSize);
}

const Importer png(".png", &ImportPicture);
const Importer jpeg(".jpg", &ImportPicture);
const Importer atlases(".spriteatlas", &ImportAtlas);

}  // namespace

// A folder leads to one further call per picture. The name passed on ends in a picture's
// extension, so the recursion stops there, and it keeps the packaged prefix, so the same root is
// searched.
void AddSprites(SourceFile& file, const std::string& name, std::vector<Ref<Sprite>>& sprites) {
  if (IsPicture(name)) return sprites.push_back(file.Read<Ref<Sprite>>(name));
  const ContentProject& project = file.GetProject();
  const bool isPackaged = name.starts_with(kPackagedPrefix);
  const Path root = isPackaged ? project.GetPackagedFolder() : project.GetFolder();
  const std::string folder = ToLower(name.substr(isPackaged ? kPackagedPrefix.size() : 0));
  // The list may already hold sprites of earlier names, so an empty folder shows only by comparing
  // sizes.
  const size_t before = sprites.size();
  for (const Path& picture : ListFiles(root)) {
    if (IsPicture(picture) && ToLower(picture.parent_path().string()) == folder) {
      AddSprites(file, name + "/" + picture.filename().string(), sprites);
    }
  }
  if (sprites.size() == before) throw DataError("the folder \"{0}\" has no pictures", name);
}

Bitmap ShrinkToLowDetail(const Bitmap& picture) {
  const Vector2Int from(picture.width, picture.height), size = glm::max(from / kLowDetailDivisor, 1);
  Bitmap small{size.x, size.y};
  for (int y = 0; y < size.y; ++y) {
    for (int x = 0; x < size.x; ++x) {
      // Multiplying before dividing spreads the remainder, so the blocks cover the picture without
      // gaps or overlaps. A width of 11 shrinks to 2, whose pixels cover columns 0 to 4 and 5 to
      // 10.
      const Vector2Int first = Vector2Int(x, y) * from / size, end = Vector2Int(x + 1, y + 1) * from / size;
      Vector4 sum(0);
      for (int row = first.y; row < end.y; ++row) {
        for (int column = first.x; column < end.x; ++column) sum += picture.At(column, row).ToColor().ToVector();
      }
      small.pixels.emplace_back(Color(sum / static_cast<float>((end.x - first.x) * (end.y - first.y))));
    }
  }
  return small;
}

// Works on a clone, so the given texture keeps its size. Mipmaps are made again only if there was
// more than one level.
Ref<Object> MakeLowDetail(Object& texture) {
  const Ref<Object> twin = Cloner::Clone(texture);
  if (const auto flat = twin.As<Texture2D>())
    flat->SetBitmap(ShrinkToLowDetail(flat->ToBitmap()), flat->GetMipCount() > 1);
  return twin;
}

Ref<SpriteAtlas> AddAtlasToPack(ContentProject& project, std::string_view bundle, std::string_view name,
                                std::string_view title, const std::string& origin) {
  const auto atlas = New<SpriteAtlas>();
  atlas->texture = New<Texture2D>();
  // Both go under one bundle and name, which ContentProject::Add allows because their types
  // differ. The texture needs its own entry, or the atlas's reference to it could not be written
  // as a link.
  for (const Ref<Object>& asset : {Ref<Object>(atlas), Ref<Object>(atlas->texture)}) {
    asset->SetName(title);
    project.Add({std::string(bundle), std::string(name), asset, origin});
  }
  return atlas;
}

void PackAtlas(SpriteAtlas& atlas, std::span<const Ref<Sprite>> sprites, int maxSize) {
  std::vector<stbrp_rect> places;
  for (const Ref<Sprite>& sprite : sprites) {
    const Vector2Int size = Vector2Int(sprite->rect.GetSize()) + 2 * kPadding;
    places.push_back({.w = size.x, .h = size.y});
  }
  const Vector2Int size = Arrange(places, std::min(maxSize, Texture::kMaxSize));
  atlas.texture->Reset(size.x, size.y, TextureFormat::RGBA32);
  atlas.texture->wrap = Texture::Wrap::Clamp;
  atlas.entries.clear();
  for (size_t i = 0; i < sprites.size(); ++i) {
    const Sprite& sprite = *sprites[i];
    // Checked against the entries made so far, so a clash throws with the atlas partly filled.
    if (std::ranges::count(atlas.entries, sprite.GetName(), &SpriteAtlas::Entry::name)) {
      throw DataError("two sprites are named {0}", sprite.GetName());
    }
    CopyPadded(sprite, places[i], *atlas.texture);
    // The entry leaves out the padding: a 10x10 sprite placed at (14, 0) is listed from (16, 2) to
    // (26, 12).
    const Vector2 corner(places[i].x + kPadding, places[i].y + kPadding);
    atlas.entries.push_back({sprite.GetName(), Rect::FromMinMax(corner, corner + sprite.rect.GetSize()), sprite.pivot,
                             sprite.border, sprite.pixelsPerUnit});
  }
}

}  // namespace tavrine
