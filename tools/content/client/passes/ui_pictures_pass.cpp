// Takes the pictures out of every pooled UI template and leaves their names in attach components. Also makes what those
// load: the atlases, the low-detail packs and the tables of the three view settings.

#include "content/builder/importers/picture_importers.h"
#include "content/client/passes/attach_writer.h"
#include "content/client/passes/ui_data_tables.h"
#include "engine/assets/resources.h"
#include "engine/base/text.h"
#include "ui/pictures/image_attach.h"
#include "ui/pictures/ui_lods.h"
#include "ui/toolkit/drawables/image.h"
#include "ui/views/ui_base_view.h"
#include "ui/views/ui_view_steal_load.h"

namespace tavrine {
namespace {

/// After the images that an author has given to a SpriteAttach have lost their sprites.
constexpr int kUIPicturesOrder = kAttachOrder + 100;
constexpr std::string_view kSettingsBundle = "misc/bundle";
constexpr std::string_view kAtlasName = SpriteAtlasPools::imageAtlasName;

/// Scripts take sprites from these, so they need an atlas even if no template refers to them.
bool IsSpriteFolder(std::string_view bundle) {
  // The added slash lets the bundle "uis/icons" itself match, while "uis/iconset" does not.
  const std::string folder = Format("{0}/", bundle);
  return folder.starts_with("uis/icons/") || folder.starts_with("uis/images/") || bundle.ends_with("_atlas");
}

std::string GetLowDetailBundle(std::string_view bundle) {
  // The ordinary prefix is exchanged for the low-detail one. A bundle without it gets the
  // low-detail prefix in front of its whole name.
  if (bundle.starts_with(UILods::kBundlePrefix)) bundle.remove_prefix(UILods::kBundlePrefix.size());
  return Format("{0}{1}", UILods::kLodBundlePrefix, bundle);
}

/// On a texture of its own, and as large on screen as the original.
Ref<Sprite> MakeLowDetailSprite(const Sprite& sprite) {
  const Vector2Int origin(sprite.rect.GetMin()), size(sprite.rect.GetSize());
  Bitmap picture{size.x, size.y};
  for (int y = 0; y < size.y; ++y) {
    for (int x = 0; x < size.x; ++x) picture.pixels.emplace_back(sprite.texture->GetPixel(origin.x + x, origin.y + y));
  }
  const Bitmap small = ShrinkToLowDetail(picture);
  // If 100 by 60 pixels shrink to 50 by 30, the scale is 0.5 and 100 pixels per unit become 50, so
  // the sprite is still one unit wide. The border is measured in pixels too and shrinks along.
  const Vector2 smallSize(small.width, small.height), scale = smallSize / Vector2(size);
  const auto copy = Sprite::Create(Texture2D::FromBitmap(small), Rect::FromMinMax({}, smallSize), sprite.pivot,
                                   sprite.pixelsPerUnit * scale.x, sprite.border * Vector4(scale, scale));
  copy->SetName(sprite.GetName());
  return copy;
}

class UIPictureWriter {
 public:
  explicit UIPictureWriter(ContentProject& project) : project_(project) {}

  // The order matters: converting the templates fills views_, and both settings at the end are
  // resolved against it. A setting that the project lacks is passed over.
  void Write() {
    // The folders are collected first because GetAtlas can add assets to the project, which must
    // not happen during a walk over them.
    std::set<std::string> spriteFolders;
    for (const ProjectAsset& asset : project_.GetAssets()) {
      if (asset.object.As<Sprite>() && IsSpriteFolder(asset.bundle)) spriteFolders.insert(asset.bundle);
    }
    for (const std::string& bundle : spriteFolders) GetAtlas(bundle);
    ListFullScreenBackgrounds();
    ForEachPooledTemplate(project_, [&](SceneObject& root) { Convert(root); });

    if (const auto lods = Find<UILodsSetting>(kSettingsBundle, UILodsSetting::kName)) {
      for (const View* view : TakeViews(*lods)) AddLowDetailPack(*view, *lods);
    }
    if (const auto preloads = Find<UIViewStealLoadSetting>(kSettingsBundle, UIViewStealLoadSetting::kName)) {
      for (const View* view : TakeViews(*preloads)) preloads->templates.push_back({Id(view->bundle), Id(view->name)});
    }
  }

 private:
  /// A template, and the pictures that it loads: the bundles of its atlases, and its textures by bundle and name.
  struct View {
    std::string bundle, name;
    std::set<std::string> atlases;
    std::set<std::pair<std::string, std::string>> textures;
  };

  int Id(std::string_view text) { return GetServed(project_).tree.GetStringId(text); }

  template <class T>
  Ref<T> Find(std::string_view bundle, std::string_view name) {
    return project_.Find(bundle, name, T::StaticType()).template As<T>();
  }

  // Null stands for no object, for one that is no asset of the project and for a packaged one.
  // Convert leaves such pictures in their components.
  const ProjectAsset* LocateDownloadable(const Ref<Object>& object) {
    const ProjectAsset* asset = object ? project_.Locate(object) : nullptr;
    return asset && !asset->bundle.starts_with(kPackagedPrefix) ? asset : nullptr;
  }

  Ref<SpriteAtlas> AddAtlas(const std::string& bundle, const std::vector<Ref<Sprite>>& sprites) {
    const Ref<SpriteAtlas> atlas = AddAtlasToPack(project_, bundle, kAtlasName, "images_atlas", bundle);
    AtField(Format("{0}: {1}", bundle, kAtlasName), [&] { PackAtlas(*atlas, sprites); });
    return atlas;
  }

  /// The author's, or else one of all the folder's sprites.
  Ref<SpriteAtlas> GetAtlas(const std::string& bundle) {
    // An atlas made below belongs to the project afterwards, so later calls for the bundle end
    // here and it is packed once.
    if (const auto atlas = Find<SpriteAtlas>(bundle, kAtlasName)) return atlas;
    std::vector<Ref<Sprite>> sprites;
    for (const ProjectAsset& asset : project_.GetAssets()) {
      if (asset.bundle == bundle && asset.object.As<Sprite>()) sprites.push_back(asset.object.As<Sprite>());
    }
    // The order of import depends on who refers to what, and the bundle's bytes should not.
    std::ranges::sort(sprites, {}, [](const Ref<Sprite>& sprite) { return sprite->GetName(); });
    const Ref<SpriteAtlas> atlas = AddAtlas(bundle, sprites);
    // The atlas has a single filter, so the sprite that comes first by name decides for all.
    if (!sprites.empty()) atlas->texture->filter = sprites.front()->texture->filter;
    return atlas;
  }

  template <class Attach>
  void Name(Graphic& graphic, const std::string& bundle, const std::string& asset) {
    const auto attach = graphic.GetSceneObject()->GetOrAddComponent<Attach>();
    attach->bundleName = bundle;
    attach->assetName = asset;
  }

  void Convert(SceneObject& root) {
    for (const Ref<Image>& image : root.GetComponentsInChildren<Image>(true)) {
      const ProjectAsset* picture = LocateDownloadable(image->GetSprite());
      if (!picture) continue;
      const std::string name = picture->object->GetName();
      // An author's atlas need not hold every sprite of its folder. An image whose sprite is
      // missing there keeps it, since it could not be found by name later.
      if (std::ranges::count(GetAtlas(picture->bundle)->entries, name, &SpriteAtlas::Entry::name) == 0) continue;
      Name<ImageAttach>(*image, picture->bundle, name);
      image->SetSprite(nullptr);
    }
    for (const Ref<RawImage>& image : root.GetComponentsInChildren<RawImage>(true)) {
      const ProjectAsset* picture = LocateDownloadable(image->GetTexture().As<Texture2D>());
      if (!picture) continue;
      // Textures go by their asset name, which AddLowDetailTexture later searches for, whereas
      // atlas sprites go by their object name.
      Name<RawImageAttach>(*image, picture->bundle, picture->name);
      image->SetTexture(nullptr);
    }

    const ProjectAsset& asset = *project_.Locate(&root);
    // Templates without pictures get a view as well, because a setting's path may name them.
    View& view = views_[Format("{0}/{1}", asset.bundle, asset.name)] = {asset.bundle, asset.name};
    std::optional<UIDataWriter> writer;
    // This finds the components added above and those an author placed, and treats both alike.
    for (const Ref<PictureAttach>& attach : root.GetComponentsInChildren<PictureAttach>(true)) {
      if (attach->uiData) continue;
      // The names have to be noted in the view before the exchanges below empty them.
      if (attach.As<ImageAttach>()) view.atlases.insert(attach->bundleName);
      if (attach.As<RawImageAttach>()) view.textures.emplace(attach->bundleName, attach->assetName);
      // The writer is made on first need, so a template without pictures to name gets no table
      // from here.
      if (!writer) writer.emplace(root);
      attach->uiData = writer->GetTable();
      attach->bundleNameStrId = writer->AddString(std::exchange(attach->bundleName, {}));
      attach->assetNameStrId = writer->AddString(std::exchange(attach->assetName, {}));
    }
  }

  /// The templates that a setting's paths name. A path that ends in "*" stands for all that begin so.
  template <class Setting>
  std::vector<const View*> TakeViews(Setting& setting) {
    // The pointers stay valid because a std::map does not move its elements and views_ no longer
    // grows once the settings are read.
    std::vector<const View*> found;
    for (const std::string& written : std::exchange(setting.templatePaths, {})) {
      const std::string path = ToLower(written);
      bool isMatched = false;
      for (const auto& [name, view] : views_) {
        // "uis/bag*" takes every view whose path begins with "uis/bag", while a path without the
        // star must match in full. A lone "*" takes them all.
        if (path.ends_with('*') ? !name.starts_with(path.substr(0, path.size() - 1)) : name != path) continue;
        isMatched = true;
        // A view that several paths match is listed once, at its first match.
        if (std::ranges::count(found, &view) == 0) found.push_back(&view);
      }
      if (isMatched) continue;
      throw Error("{0}/{1}: templatePaths: \"{2}\" names no template that the pools load", kSettingsBundle,
                  Setting::kName, written);
    }
    return found;
  }

  /// False when there can be none.
  bool AddLowDetailAtlas(const std::string& bundle) {
    const auto atlas = bundle.starts_with(UILods::kBundlePrefix) ? Find<SpriteAtlas>(bundle, kAtlasName) : nullptr;
    if (!atlas) return false;
    // Several views may use one atlas; the first makes its low-detail form and the rest find it
    // here.
    if (Find<SpriteAtlas>(GetLowDetailBundle(bundle), kAtlasName)) return true;
    std::vector<Ref<Sprite>> copies;
    for (const SpriteAtlas::Entry& entry : atlas->entries) {
      const Ref<Sprite> sprite = atlas->GetSprite(entry.name);
      copies.push_back(MakeLowDetailSprite(*sprite));
      DestroyImmediate(sprite);
    }
    // Packing needs the small pictures' pixels, so the copies and their textures are destroyed
    // only afterwards.
    AddAtlas(GetLowDetailBundle(bundle), copies);
    for (const Ref<Sprite>& copy : copies) {
      DestroyImmediate(copy->texture);
      DestroyImmediate(copy);
    }
    return true;
  }

  bool AddLowDetailTexture(const std::string& bundle, const std::string& name) {
    const auto texture = Find<Texture2D>(bundle, name);
    if (texture && !Find<Texture2D>(GetLowDetailBundle(bundle), name)) {
      project_.Add({GetLowDetailBundle(bundle), name, MakeLowDetail(*texture), project_.Locate(texture)->origin});
    }
    // True also when the low-detail form was there before, so that the view's pack still lists its
    // bundle.
    return static_cast<bool>(texture);
  }

  void AddLowDetailPack(const View& view, UILodsSetting& setting) {
    std::set<std::string> bundles;
    for (const std::string& bundle : view.atlases) {
      if (AddLowDetailAtlas(bundle)) bundles.insert(GetLowDetailBundle(bundle));
    }
    for (const auto& [bundle, name] : view.textures) {
      if (AddLowDetailTexture(bundle, name)) bundles.insert(GetLowDetailBundle(bundle));
    }
    // A view without any low-detail picture gets neither a pack nor an entry in the setting.
    if (bundles.empty()) return;
    // The view "bag.template" in "uis/bag" gives "uilods/uis/bag/bag". A name without a dot is
    // kept whole.
    const std::string pack = Format("uilods/{0}/{1}", view.bundle, view.name.substr(0, view.name.rfind('.')));
    GetServed(project_).tree.lowDetailPacks.push_back({pack, {bundles.begin(), bundles.end()}});
    setting.templates.push_back({Id(view.bundle), Id(view.name), {Id(ServedTree::GetPackName(pack))}});
  }

  void ListFullScreenBackgrounds() {
    const auto setting = Find<UIBaseViewSetting>(kSettingsBundle, UIBaseViewSetting::kName);
    if (!setting) return;
    std::set<std::string> bundles;
    for (const ProjectAsset& asset : project_.GetAssets()) {
      const auto texture = asset.object.As<Texture2D>();
      // An atlas is passed over, since the size of a whole sheet says nothing about a single
      // picture.
      if (!texture || asset.name == kAtlasName) continue;
      const Vector2 size(texture->GetWidth(), texture->GetHeight());
      // Both sides must reach the limit: against 1920 by 1080, a texture of 2048 by 1024 does not
      // count. One large texture is enough to list its bundle.
      if (size.x >= setting->fullScreenSize.x && size.y >= setting->fullScreenSize.y) bundles.insert(asset.bundle);
    }
    for (const std::string& bundle : bundles) setting->fullScreenBgABStrIds.push_back(Id(bundle));
  }

  ContentProject& project_;
  /// By path.
  std::map<std::string, View> views_;
};

const BuildPass uiPictures(kUIPicturesOrder, [](ContentProject& project) {
  if (GetServed(project).isServed) UIPictureWriter(project).Write();
});

}  // namespace
}  // namespace tavrine
