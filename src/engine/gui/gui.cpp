/*
 * Runs the registered drawers once a pass inside one bare ImGui window as large as the screen, and
 * shows the result as a mesh on the overlay. RunPass feeds in the input, runs the drawers and has
 * BuildMesh copy ImGui's output; later Graphics::onOverlay calls DrawOverlay, which draws that
 * mesh. The two meet in `drawing`, where sub-meshes and clips must match index by index. ImGui
 * counts y from the top, but Input, the mesh and the scissor from the bottom, so y is flipped on
 * the way in and out.
 */
#include "engine/gui/gui.h"

#include <imgui.h>

#include <cstring>
#include <utility>
#include <vector>

#include "engine/base/application.h"
#include "engine/base/clock.h"
#include "engine/base/files.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/gfx/drawing/graphics.h"
#include "engine/gfx/resources/mesh.h"
#include "engine/gfx/resources/texture.h"
#include "engine/gfx/shading/material.h"
#include "engine/gfx/shading/shader.h"
#include "engine/input/input.h"
#include "engine/scene/frame_loop.h"

namespace tavrine {
namespace {

constexpr std::string_view kShader =
#include "engine/gui/gui.glsl.inc"
    ;
/// The installed font whose glyphs cover the labels' Chinese.
constexpr std::string_view kFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr float kFontSize = 16;
constexpr ImGuiWindowFlags kOverlayFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                           ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                           ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav;

// The context is a raw pointer that nothing frees by itself, so Reset must destroy it before it
// overwrites this struct.
struct Drawing {
  ImGuiContext* context = nullptr;
  std::vector<std::pair<const void*, Gui::Drawer>> drawers;
  Ref<Material> material;
  Ref<Texture2D> font;
  Ref<Mesh> mesh;
  /// Per sub-mesh, the scissor in pixels from the bottom left.
  std::vector<Rect> clips;
  /// Counts controls so that two with the same text get ids of their own.
  int nextId = 0;
  // Areas begun and not yet ended; RunPass closes those that a drawer left open by returning early
  // or throwing.
  int areaDepth = 0;
};
Drawing drawing;

// Needs the material that Open has just made. ImGui keeps a white pixel in the same atlas for
// filled shapes, so this one texture serves text and boxes alike.
void BuildFont(ImGuiIO& io) {
  // Kept for the process, since the atlas reads the bytes without owning them, and read once for every restart.
  static std::optional<Bytes> file = ReadFile(Path(kFontFile));
  if (file) {
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false;
    io.Fonts->AddFontFromMemoryTTF(file->data(), static_cast<int>(file->size()), kFontSize, &config,
                                   io.Fonts->GetGlyphRangesChineseSimplifiedCommon());
  } else {
    Log::Warning("The GUI has no font for Chinese");
    io.Fonts->AddFontDefault();
  }
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  Bitmap bitmap{width, height, {}};
  bitmap.pixels.resize(static_cast<size_t>(width) * height);
  std::memcpy(bitmap.pixels.data(), pixels, bitmap.pixels.size() * 4);
  drawing.font = Texture2D::FromBitmap(bitmap);
  drawing.font->filter = Texture::Filter::Point;
  drawing.material->SetTexture(PropertyId("_MainTex"), drawing.font);
}

void Open() {
  if (drawing.context) return;
  drawing.context = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  drawing.material = Material::Create(Shader::FromText(kShader));
  drawing.mesh = Mesh::Create({});
  BuildFont(io);
}

void FeedInput() {
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(Screen::width), static_cast<float>(Screen::height));
  // ImGui asserts that time moves on between frames, so a reading of 0 becomes 0.0001 seconds.
  io.DeltaTime = std::max(Time::GetUnscaledDeltaTime(), 1e-4f);
  const Vector2 mouse = Input::GetMousePosition();
  // On a screen 600 high, a mouse 100 above the bottom lands at 500 from the top.
  io.MousePos = ImVec2(mouse.x, static_cast<float>(Screen::height) - mouse.y);
  // Input applies at most one button change a frame, so even a quick press and release show up
  // here as held, then not held.
  io.MouseDown[0] = Input::IsButtonHeld(MouseButton::Left);
  io.MouseDown[1] = Input::IsButtonHeld(MouseButton::Right);
}

GuiEvent FindKeyUp() {
  for (int key = 1; key <= kEnumLimit<KeyCode>; ++key) {
    if (Input::WasKeyReleased(static_cast<KeyCode>(key))) return {GuiEvent::Type::KeyUp, static_cast<KeyCode>(key)};
  }
  return {};
}

// ImGui packs red into the lowest byte: 0x80332211 becomes 0x11, 0x22, 0x33 and alpha 0x80.
Color32 ToColor(ImU32 color) {
  return {static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 8), static_cast<uint8_t>(color >> 16),
          static_cast<uint8_t>(color >> 24)};
}

/// Turns what the controls drew into one mesh, a sub-mesh for each clip rectangle.
void BuildMesh(const ImDrawData& data) {
  MeshData& mesh = drawing.mesh->Edit();
  mesh.Clear();
  drawing.clips.clear();
  const float height = data.DisplaySize.y;
  for (int list = 0; list < data.CmdListsCount; ++list) {
    const ImDrawList& commands = *data.CmdLists[list];
    // Each draw list numbers its vertices from 0. If earlier lists left 120 vertices here, index 3
    // of this one becomes 123.
    const auto base = static_cast<uint32_t>(mesh.positions.size());
    for (const ImDrawVert& vertex : commands.VtxBuffer) {
      mesh.positions.emplace_back(vertex.pos.x, height - vertex.pos.y, 0);
      mesh.uv0.emplace_back(vertex.uv.x, vertex.uv.y, 0, 0);
      mesh.colors.push_back(ToColor(vertex.col));
    }
    for (const ImDrawCmd& command : commands.CmdBuffer) {
      // Skipped before either push, so that sub-meshes and clips stay in step.
      if (command.UserCallback || command.ElemCount == 0) continue;
      mesh.subMeshes.push_back({static_cast<int>(mesh.indices.size()), static_cast<int>(command.ElemCount)});
      for (unsigned at = 0; at < command.ElemCount; ++at) {
        mesh.indices.push_back(base + command.VtxOffset + commands.IdxBuffer[command.IdxOffset + at]);
      }
      const ImVec4& clip = command.ClipRect;
      // ClipRect holds left, top, right, bottom. The flip swaps the vertical pair: at height 600,
      // 100 to 140 from the top becomes 460 to 500 from the bottom.
      drawing.clips.push_back(Rect::FromMinMax({clip.x, height - clip.w}, {clip.z, height - clip.y}));
    }
  }
}

void DrawOverlay(CommandBuffer& commands) {
  if (!drawing.mesh || drawing.clips.empty()) return;
  for (int at = 0; at < static_cast<int>(drawing.clips.size()); ++at) {
    commands.EnableScissor(drawing.clips[at]);
    commands.DrawMesh(drawing.mesh, Matrix4(), drawing.material, at);
  }
  commands.DisableScissor();
}

/// An id of its own for each control of a pass.
std::string MakeLabel(std::string_view text) { return Format("{0}##{1}", text, drawing.nextId++); }

}  // namespace

void engine_steps::Gui() { Gui::RunPass(); }
void engine_steps::ResetGui() { Gui::Reset(); }

void Gui::Add(const void* owner, Drawer draw) {
  if (drawing.drawers.empty()) Graphics::onOverlay += &DrawOverlay;
  drawing.drawers.emplace_back(owner, std::move(draw));
}

void Gui::Remove(const void* owner) {
  std::erase_if(drawing.drawers, [owner](const auto& drawer) { return drawer.first == owner; });
  if (drawing.drawers.empty()) {
    Graphics::onOverlay -= &DrawOverlay;
    // RunPass does nothing without drawers, so the old picture would otherwise come back with the
    // next Add until a pass replaced it.
    drawing.clips.clear();
  }
}

void Gui::RunPass() {
  if (drawing.drawers.empty()) return;
  Open();
  FeedInput();
  ImGui::NewFrame();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
  // Controls are placed from the screen's very corner.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  ImGui::Begin("##screen", nullptr, kOverlayFlags);
  ImGui::PopStyleVar(2);
  isDrawing_ = true;
  current_ = FindKeyUp();
  // Starting again at 0 gives a control the same id in the next frame, as long as the same
  // controls come before it. ImGui needs that to follow a press until its release.
  drawing.nextId = 0;
  // A drawer may add or remove drawers; those run from the next pass on.
  const auto drawers = drawing.drawers;
  for (const auto& [owner, draw] : drawers) {
    try {
      draw();
    } catch (const std::exception& error) {
      Log::Exception(error);
    }
    while (drawing.areaDepth > 0) EndArea();
  }
  // Cleared after the loop above, because EndArea does nothing while this is false and the wait
  // for a depth of 0 would never end.
  isDrawing_ = false;
  current_ = {};
  ImGui::End();
  ImGui::Render();
  // The draw data is valid only until the next NewFrame, so it is copied into the mesh now.
  BuildMesh(*ImGui::GetDrawData());
}

void Gui::Reset() {
  if (!drawing.drawers.empty()) Graphics::onOverlay -= &DrawOverlay;
  if (drawing.context) ImGui::DestroyContext(drawing.context);
  DestroyImmediate(drawing.mesh);
  DestroyImmediate(drawing.font);
  DestroyImmediate(drawing.material);
  drawing = {};
  current_ = {};
}

void Gui::Label(const Rect& where, std::string_view text) {
  if (!isDrawing_) return;
  ImGui::SetCursorPos(ImVec2(where.x, where.y));
  ImGui::PushClipRect(ImVec2(where.x, where.y), ImVec2(where.x + where.width, where.y + where.height), true);
  ImGui::PushTextWrapPos(where.x + where.width);
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::PopTextWrapPos();
  ImGui::PopClipRect();
}

bool Gui::Button(const Rect& where, std::string_view text) {
  if (!isDrawing_) return false;
  ImGui::SetCursorPos(ImVec2(where.x, where.y));
  // A button Save that is the third control to take an id becomes Save##2; ImGui shows just the
  // part before the ##.
  return ImGui::Button(MakeLabel(text).c_str(), ImVec2(where.width, where.height));
}

// SliderFloat changes the local copy, so the caller must store the result and pass it in again
// next frame.
float Gui::HorizontalSlider(const Rect& where, float value, float min, float max) {
  if (!isDrawing_) return value;
  ImGui::SetCursorPos(ImVec2(where.x, where.y));
  ImGui::SetNextItemWidth(where.width);
  ImGui::SliderFloat(MakeLabel("").c_str(), &value, min, max, "", ImGuiSliderFlags_AlwaysClamp);
  return value;
}

void Gui::Box(const Rect& where, std::string_view text) {
  if (!isDrawing_) return;
  ImDrawList& list = *ImGui::GetWindowDrawList();
  const ImVec2 min(where.x, where.y), max(where.x + where.width, where.y + where.height);
  list.AddRectFilled(min, max, ImGui::GetColorU32(ImGuiCol_WindowBg));
  list.AddRect(min, max, ImGui::GetColorU32(ImGuiCol_Border));
  if (!text.empty()) {
    const ImVec2 size = ImGui::CalcTextSize(text.data(), text.data() + text.size());
    // Centres the title: in a box at x 100 and 200 wide, text 60 wide starts at 170.
    list.AddText(ImVec2(where.x + (where.width - size.x) / 2, where.y + 2), ImGui::GetColorU32(ImGuiCol_Text),
                 text.data(), text.data() + text.size());
  }
}

Vector2 Gui::TextSize(std::string_view text) {
  if (!isDrawing_) return {};
  const ImVec2 size = ImGui::CalcTextSize(text.data(), text.data() + text.size());
  return {size.x, size.y};
}

Vector2 Gui::ButtonSize(std::string_view text) {
  const ImVec2 padding = isDrawing_ ? ImGui::GetStyle().FramePadding : ImVec2();
  // Padding lies on both sides: with 4 by 3, text of 60 by 16 needs 68 by 22.
  return TextSize(text) + 2.f * Vector2(padding.x, padding.y);
}

void Gui::BeginArea(const Rect& where) {
  if (!isDrawing_) return;
  ImGui::SetCursorPos(ImVec2(where.x, where.y));
  // EndChild is due whatever BeginChild returns, so the result is ignored and the area is counted.
  ImGui::BeginChild(MakeLabel("area").c_str(), ImVec2(where.width, where.height), false,
                    ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar);
  ++drawing.areaDepth;
}

void Gui::EndArea() {
  if (!isDrawing_ || drawing.areaDepth == 0) return;
  ImGui::EndChild();
  --drawing.areaDepth;
}

void Gui::LayoutLabel(std::string_view text) {
  if (isDrawing_) ImGui::TextUnformatted(text.data(), text.data() + text.size());
}

bool Gui::LayoutButton(std::string_view text) {
  // A width of -1 stretches the button to one pixel short of the area's right edge; a height of 0
  // fits the text.
  return isDrawing_ && ImGui::Button(MakeLabel(text).c_str(), ImVec2(-1, 0));
}

}  // namespace tavrine
