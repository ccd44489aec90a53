/*
 * Passes each process step on to the registered listeners and combines the flags they ask for.
 * Listeners are held by reference and looked up by identity, and those that no longer exist are
 * passed over.
 */
#include "render/executers.h"

#include "engine/base/log.h"
#include "render/pipeline/pipeline_context.h"

namespace tavrine {

void Executers::Initialize() {
  // A repeated call keeps the listeners; the first one after Dispose drops them.
  if (!std::exchange(isInitialized_, true)) list_.Clear();
}

void Executers::AddExecuter(IExecute* executer, bool isExecuteInEditMode) {
  if (Find(executer)) return Log::Error("[Executers] AddExecuter，不允许重复添加Executer");
  list_.Add({executer, isExecuteInEditMode});
}

void Executers::RemoveExectuter(IExecute* executer) { list_.Remove(Find(executer)); }

void Executers::Execute(ProcessStep processStep, PipelineContext& context) {
  // Only the begin and end of an edit mode camera are filtered; its CamerRender step reaches all
  // live listeners.
  const bool needsEditMode = context.isEditModeCamera && (processStep == ProcessStep::CameraRenderBegin ||
                                                          processStep == ProcessStep::CamerRenderEnd);
  list_.ForEach([&](const ExecuterItem& item) {
    IExecute* executer = item.executer.Get();
    if (executer && (item.isExecuteInEditMode || !needsEditMode)) executer->Execute(processStep, context);
  });
}

AttributeFlag Executers::GetAttributeFlag(PipelineContext& context) {
  AttributeFlag flags = AttributeFlag::None;
  list_.ForEach([&](const ExecuterItem& item) {
    if (IExecute* executer = item.executer.Get()) flags |= executer->GetAttributeFlag(context);
  });
  return flags;
}

// Returns a default handle when nothing matches.
ListHandle Executers::Find(const IExecute* executer) const {
  ListHandle found;
  list_.ForEach([&](const ExecuterItem& item, ListHandle handle) {
    if (item.executer.Is(executer)) found = handle;
  });
  return found;
}

}  // namespace tavrine
