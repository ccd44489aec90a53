/*
 * Fills images and meshes from sources outside the usual assets: a picture file or web address, a
 * part of the screen, or a sprite. LoadRawImageURL sends an address either straight to a file read
 * or through a routine that waits for a request, and both ways end in Show or ShowNothing.
 * ReadUIRender copies a rectangle of the finished frame into a texture. MeshSprite builds a quad
 * and hands its texture to the renderer. Each one destroys the textures or meshes it made when it
 * replaces them or goes away itself.
 */
#include "widgets/images/image_sources.h"

#include "core/scheduling/scheduler.h"
#include "engine/base/log.h"
#include "engine/canvas/screen_points.h"
#include "engine/gfx/drawing/graphics.h"
#include "engine/gfx/resources/bitmap.h"
#include "engine/gfx/shading/shader.h"
#include "engine/net/web_request.h"
#include "engine/scene/declaration.h"
#include "ui/toolkit/layout/layout_component.h"

namespace tavrine {

TAVRINE_DEFINE(LoadRawImageURL, "Tavrine.LoadRawImageURL") {
  type.Field("url", &Self::url)
      .Field("autoFitNativeSize", &Self::autoFitNativeSize)
      .Field("autoUpdateAspectRatio", &Self::autoUpdateAspectRatio)
      .Field("autoDisable", &Self::autoDisable);
}
TAVRINE_DEFINE(ReadUIRender, "Tavrine.ReadUIRender") { type.Field("m_UIRectRender", &Self::m_UIRectRender); }
TAVRINE_DEFINE(MeshSprite, "Tavrine.MeshSprite") { type.Field("m_sprite", &Self::m_sprite); }

namespace {

constexpr std::string_view kFileScheme = "file://";

bool IsWebAddress(std::string_view address) {
  return address.starts_with("http://") || address.starts_with("https://");
}

/// A PNG file's signature holds the letters P, N and G in its second to fourth bytes.
bool IsPng(ByteView file) { return file.size() >= 4 && file[1] == 'P' && file[2] == 'N' && file[3] == 'G'; }

/// None when the bytes are no picture.
Ref<Texture2D> Decode(ByteView file) {
  const bool png = IsPng(file);
  // A PNG may carry transparency, so it gets a format with alpha; other pictures get RGB.
  const Ref<Texture2D> texture = Texture2D::Create(2, 2, png ? TextureFormat::RGBA32 : TextureFormat::RGB24, false);
  if (file.size() >= 4 && texture->LoadImage(file)) return texture;
  // A failed decode destroys its texture here; a returned one belongs to the caller, which passes
  // it to Show.
  Destroy(texture);
  return nullptr;
}

}  // namespace

void LoadRawImageURL::OnEnable() {
  // An image that already has a texture is left alone, so enabling again doesn't load the picture
  // twice.
  if (!rawImage || rawImage->GetTexture()) return;
  if (!url.empty()) return ChangeURL(url);
  if (autoDisable) rawImage->SetEnabled(false);
}

void LoadRawImageURL::OnDestroy() {
  // The image lets go of the texture before it is destroyed, so it doesn't keep pointing at it.
  if (rawImage) rawImage->SetTexture(nullptr);
  if (loaded_) Destroy(std::exchange(loaded_, nullptr));
}

void LoadRawImageURL::SetURL(const std::string& address) {
  if (address == url) return;
  // Storing the address first matters: the network routine compares against it when its answer
  // arrives. An empty address leaves the current picture, but drops a load still under way.
  url = address;
  if (!url.empty()) ChangeURL(url);
}

void LoadRawImageURL::ChangeURL(const std::string& address) {
  if (address.find("://") != std::string::npos) {
    if (!IsWebAddress(address) && !address.starts_with(kFileScheme)) {
      return Log::Error(Format("Load image from url failed: {0} is neither a web address nor a file", address));
    }
    // Runs on the scheduler and not on this component, which is why the routine takes the address
    // by value and tests its own reference after the wait.
    Scheduler::RunRoutine(ChangeURLNetwork(address));
    return;
  }
  const std::optional<Bytes> file = ReadFile(address);
  // An unreadable file throws to the caller, whereas a readable file that is no picture is logged
  // and clears the image.
  if (!file) throw Error("cannot read the picture {0}", address);
  const Ref<Texture2D> texture = Decode(*file);
  if (!texture) {
    Log::Error(Format("Load image from file failed: {0} is no picture", address));
    return ShowNothing();
  }
  Show(texture);
}

Routine LoadRawImageURL::ChangeURLNetwork(std::string address) {
  const Ref<LoadRawImageURL> self = this;
  const std::shared_ptr<WebRequest> request = address.starts_with(kFileScheme)
                                                  ? WebRequest::GetFile(Path(address.substr(kFileScheme.size())))
                                                  : WebRequest::Get(address, kTimeoutSeconds);
  co_await Until([&] { return request->IsDone(); });
  // A network error keeps the picture shown so far; an answer without a picture clears it further
  // down.
  if (request->GetResult() == WebRequest::Result::NetworkError) {
    Log::Error("Load image from url failed: " + request->GetError());
    co_return;
  }
  if (!self || self->url != address) co_return;  // A newer address wins.
  // An answer of the server that refuses the address holds no picture.
  const Ref<Texture2D> texture = request->IsSuccess() ? Decode(request->GetBytes()) : nullptr;
  if (!texture) {
    Log::Error(Format("Load image from url failed: {0} is no picture", address));
    co_return self->ShowNothing();
  }
  self->Show(texture);
}

void LoadRawImageURL::ShowNothing() {
  if (!rawImage) return;
  rawImage->SetTexture(nullptr);
  if (autoDisable) rawImage->SetEnabled(false);
  if (loaded_) Destroy(std::exchange(loaded_, nullptr));
}

void LoadRawImageURL::Show(Ref<Texture2D> texture) {
  // Show takes ownership of the texture, so with no image to put it on it has to destroy it.
  if (!rawImage) return Destroy(texture);
  texture->wrap = Texture::Wrap::Clamp;
  rawImage->SetTexture(texture);
  // The old texture goes after the image has switched to the new one.
  if (loaded_) Destroy(loaded_);
  loaded_ = texture;
  if (autoDisable) rawImage->SetEnabled(true);
  if (autoFitNativeSize) rawImage->SetNativeSize();
  const auto fitter = GetSceneObject()->GetComponent<AspectRatioFitter>();
  if (autoUpdateAspectRatio && fitter) {
    // Width over height, so a 512 by 256 picture gives 2.
    fitter->SetAspectRatio(static_cast<float>(texture->GetWidth()) / static_cast<float>(texture->GetHeight()));
  }
}

void ReadUIRender::OnStart() {
  if (const auto camera = SceneObject::Find("GameRoot/UICamera")) m_UICamera = camera->GetComponent<Camera>();
  m_rawImage = GetSceneObject()->GetComponent<RawImage>();
}

void ReadUIRender::OnLateFrame() {
  // The exchange returns the old flag, so the first call to find it unset starts the capture and
  // later ones return.
  if (std::exchange(m_status, true)) return;
  StartRoutine(CaptureRect());
}

void ReadUIRender::OnDestroy() {
  if (capture_) Destroy(std::exchange(capture_, nullptr));
}

Routine ReadUIRender::CaptureRect() {
  // Waits until the frame is drawn, so the screenshot holds its finished image.
  co_await EndOfFrame();
  if (!m_UIRectRender || !m_rawImage) co_return;
  const Vector2 size = m_UIRectRender->GetRect().GetSize();
  const int width = Saturate(size.x), height = Saturate(size.y);
  if (width <= 0 || height <= 0) co_return;
  // The rectangle's position is used as its lower left corner, which holds when its pivot lies
  // there.
  const Vector2 corner = ScreenPoints::FromWorld(m_UIRectRender->GetPosition(), m_UICamera);
  const Bitmap screen = Graphics::TakeScreenshot();
  Bitmap picture{width, height};
  // Starts as opaque black, which remains wherever the rectangle reaches past the screen.
  picture.pixels.assign(static_cast<size_t>(width) * height, Color32(0, 0, 0, 255));
  // Only the part of the rectangle that lies on the screen is read, so a corner far off it counts as just off it.
  const int left = Clamp(Saturate(corner.x), -width, screen.width),
            bottom = Clamp(Saturate(corner.y), -height, screen.height);
  // Skips the rows and columns before the screen's edge: with left at -20, x starts at 20 and
  // reads screen column 0.
  for (int y = std::max(0, -bottom); y < height && bottom + y < screen.height; ++y) {
    for (int x = std::max(0, -left); x < width && left + x < screen.width; ++x) {
      picture.pixels[static_cast<size_t>(y) * width + x] =
          screen.pixels[static_cast<size_t>(bottom + y) * screen.width + (left + x)];
    }
  }
  const Ref<Texture2D> texture = Texture2D::Create(width, height, TextureFormat::RGB24, false);
  texture->SetBitmap(picture);
  m_rawImage->SetTexture(texture);
  m_rawImage->SetMaterialDirty();
  if (capture_) Destroy(capture_);
  capture_ = texture;
}

Ref<Material> MeshSprite::GetMaterial() {
  if (!m_material) m_material = Material::Create(Shader::Find("UI/SpriteMesh"));
  return m_material;
}

void MeshSprite::OnWake() {
  meshFilter = GetSceneObject()->GetComponent<MeshFilter>();
  meshRenderer = GetSceneObject()->GetComponent<MeshRenderer>();
  // The material is set once here; the sprite's texture reaches the renderer through a property
  // block, so changing sprites doesn't alter the material.
  if (meshRenderer) meshRenderer->SetSharedMaterials({GetMaterial()});
  if (m_sprite) {
    SetMainTexture();
    GenerateFilter();
  }
}

void MeshSprite::OnDestroy() {
  if (!meshFilter || !meshFilter->GetMesh()) return;
  Destroy(meshFilter->GetMesh());
  meshFilter->SetMesh(nullptr);
}

// A null sprite clears the texture override but leaves the previous mesh in place, since
// GenerateFilter returns early.
void MeshSprite::SetSprite(Ref<Sprite> sprite) {
  m_sprite = std::move(sprite);
  SetMainTexture();
  GenerateFilter();
}

void MeshSprite::SetMainTexture() {
  if (!meshRenderer) return;
  PropertyBlock block;
  if (m_sprite) block.SetTexture(PropertyId("_MainTex"), m_sprite->texture);
  meshRenderer->SetPropertyBlock(block);
}

void MeshSprite::GenerateFilter() {
  if (!m_sprite || !meshFilter) return;
  // A sprite here is a rectangle of its texture, so its outline is that rectangle.
  const Rect local = m_sprite->GetLocalRect();
  const Vector4 uv = m_sprite->GetOuterUv();
  MeshData data;
  // Corners run lower left, upper left, upper right, lower right, and the coordinates in uv0 must
  // keep that order. There x and y are the low edges and z and w the high ones: for (0.25, 0, 0.5,
  // 1) the third corner gets (0.5, 1).
  data.positions = {{local.x, local.y, 0},
                    {local.x, local.y + local.height, 0},
                    {local.x + local.width, local.y + local.height, 0},
                    {local.x + local.width, local.y, 0}};
  data.uv0 = {{uv.x, uv.y, 0, 0}, {uv.x, uv.w, 0, 0}, {uv.z, uv.w, 0, 0}, {uv.z, uv.y, 0, 0}};
  data.AddQuad(0);
  // Held until the filter has its new mesh, then destroyed, so repeated sprite changes don't pile
  // up meshes.
  const Ref<Mesh> previous = meshFilter->GetMesh();
  meshFilter->SetMesh(Mesh::Create(std::move(data)));
  if (previous) Destroy(previous);
}

}  // namespace tavrine
