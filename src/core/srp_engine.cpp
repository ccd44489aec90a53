/*
 * Runs the engine layer from a persistent host object. CheckRuntimeInstance makes the host and
 * connects the layer's rows to the frame loop; each frame then either OnHostFrame or an outside
 * ExecuteUpdate reaches InternalUpdate, which runs the layer's step only while isEngineRunning.
 * DisposeEngine ends that stepping but leaves the host in place, so StartUpEngine can bring the
 * layer back. Two asset lists hold what is to be destroyed at a scene change or a restart.
 */
#include "core/srp_engine.h"

#include "core/scheduling/srp_scheduler.h"
#include "core/srp_time.h"
#include "core/webgl_logs.h"
#include "engine/gfx/drawing/graphics.h"
#include "engine/gfx/drawing/settings.h"
#include "engine/scene/declaration.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/scenes.h"

namespace tavrine {
namespace {

Ref<SRPEngine> impl;
Ref<RenderPipelineAsset> defaultRenderPipleineAsset;
std::vector<Ref<Object>> assetsNeedUnloadWhenGameRestart;
std::vector<Ref<Object>> assetsNeedUnloadWhenSceneChange;

void Unload(std::vector<Ref<Object>>& assets) {
  // The list is emptied before anything is destroyed, so an AddAsset or RemoveAsset call made
  // during destruction cannot disturb this loop.
  for (const Ref<Object>& asset : std::exchange(assets, {})) DestroyImmediate(asset);
}

void EnsureDisposePipeline() {
  if (SRPEngine::disposeOwnPipeline) SRPEngine::disposeOwnPipeline();
}

void DisposeModules() {
  if (SRPEngine::disposeModules) SRPEngine::disposeModules();
}

// The rows hold plain function pointers, which a member function of the scheduler instance cannot
// fill.
void UpdateScheduler() { SRPScheduler::Instance().Update(); }

/// The engine layer's rows of the frame and what fills them.
constexpr std::pair<FrameStep, void (*)()> kRows[] = {{FrameStep::EngineHost, &SRPEngine::OnHostFrame},
                                                      {FrameStep::EngineRoutines, &SRPEngine::RunRoutines},
                                                      {FrameStep::EngineClock, &SRPTime::Update},
                                                      {FrameStep::EngineScheduler, &UpdateScheduler}};

}  // namespace

TAVRINE_DEFINE(SRPEngine, "SrpEngine.SRPEngine") {}

void SRPEngine::OnFirstSceneLoaded() {
  StartUpEngine();
  CheckRuntimeInstance();
}

void SRPEngine::StartUpEngine() {
  if (std::exchange(isEngineRunning, true)) return;
  WebGLLogs::Log("[SRPEngine] StartUp");
  if (startModules) startModules();
}

void SRPEngine::CheckRuntimeInstance() {
  if (impl) return;
  Ref<SceneObject> host = SceneObject::Find("SRPEngine");
  if (!host) host = SceneObject::Create("SRPEngine");
  Scenes::KeepAcrossLoads(host);
  impl = host->GetOrAddComponent<SRPEngine>();
  for (const auto& [step, call] : kRows) FrameLoop::Connect(step, call);
}

void SRPEngine::ExecuteUpdate() {
  if (!impl) return;
  // The error does not stop the step. While isAutoUpdate is on, OnHostFrame runs the step too, so
  // the frame count of SRPTime would advance twice in one frame.
  if (isAutoUpdate) WebGLLogs::LogError("[SRPEngine] ExecuteUpdateEngine, 必须关掉isAutoUpdate才能调用该方法!");
  InternalUpdate();
}

void SRPEngine::DisposeEngine() {
  // With the flag down first, InternalUpdate does nothing during the disposal, and a later
  // StartUpEngine starts the modules again.
  isEngineRunning = false;
  EnsureDisposePipeline();
  ClearColor();
  DisposeModules();
  if (defaultRenderPipleineAsset && restoreOwnPipelineAsset) restoreOwnPipelineAsset(defaultRenderPipleineAsset);
}

void SRPEngine::UsePipelineAsset(const Ref<RenderPipelineAsset>& asset) {
  QualitySettings::SetPipelineAsset(asset);
  Graphics::SetPipelineAsset(asset);
}

void SRPEngine::ClearColor() {
  const CommandBuffer::Pooled commands = CommandBuffer::Get("ClearColor");
  commands->SetRenderTarget(TargetId::CameraTarget());
  commands->ClearRenderTarget(ClearFlags::All, kBlack);
  Graphics::Execute(*commands);
}

void SRPEngine::AddAsset(Ref<Object> asset, bool unloadWhenSceneChange) {
  auto& assets = unloadWhenSceneChange ? assetsNeedUnloadWhenSceneChange : assetsNeedUnloadWhenGameRestart;
  // Duplicates are kept out within one list only; an asset added with both flags sits in both,
  // which is why RemoveAsset searches both.
  if (std::ranges::find(assets, asset) == assets.end()) assets.push_back(std::move(asset));
}

void SRPEngine::RemoveAsset(Ref<Object> asset) {
  std::erase(assetsNeedUnloadWhenGameRestart, asset);
  std::erase(assetsNeedUnloadWhenSceneChange, asset);
}

void SRPEngine::UnloadAllAssets() {
  Unload(assetsNeedUnloadWhenGameRestart);
  Unload(assetsNeedUnloadWhenSceneChange);
}

void SRPEngine::OnPrepareChangeScene() { Unload(assetsNeedUnloadWhenSceneChange); }

RoutineHandle SRPEngine::ExecuteStartRoutine(Routine routine) {
  // With no host the routine is dropped unrun and the caller gets an empty handle.
  return impl ? impl->StartRoutine(std::move(routine)) : RoutineHandle();
}

void SRPEngine::ExecuteStopRoutine(RoutineHandle handle) { StopRoutine(handle); }

void SRPEngine::ExecuteStopAllRoutines() {
  if (impl) impl->StopAllRoutines();
}

void SRPEngine::OnWake() {
  // Web requests are answered at the host's place in the frame, before the boot loader looks for their answers.
  RunRoutinesItself();
  FrameCount = 0;
  // Only the first asset found is kept, so a host made later does not replace it with a pipeline
  // set in between.
  if (!defaultRenderPipleineAsset) defaultRenderPipleineAsset = Graphics::GetActivePipelineAsset();
}

void SRPEngine::OnHostFrame() {
  if (!impl || !impl->IsActiveAndEnabled()) return;
  // Frames count here even while the engine layer is stopped, unlike SRPTime's count, which moves
  // only with the layer's step.
  ++FrameCount;
  if (isAutoUpdate) InternalUpdate();
}

void SRPEngine::RunRoutines() {
  if (impl) impl->RunOwnRoutines();
}

void SRPEngine::InternalUpdate() {
  if (isEngineRunning) FrameLoop::Run(kEngineLayerStep);
}

}  // namespace tavrine
