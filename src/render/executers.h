#pragma once

#include "core/utility/singleton.h"
#include "engine/base/safe_list.h"
#include "render/execute.h"

namespace tavrine {

/// The pipeline's outside listeners. They hear every step, in the order they were added, before any feature or pass.
class Executers final : public IExecute, public Singleton<Executers> {
 public:
  /// Starts with no listeners, unless it is initialised already.
  void Initialize();
  /// The listeners stay until the next Initialize, so that they hear of the pipeline's disposal.
  void Dispose() { isInitialized_ = false; }

  /// Without `isExecuteInEditMode` the listener does not hear a scene camera begin and end.
  void AddExecuter(IExecute* executer, bool isExecuteInEditMode);
  void RemoveExectuter(IExecute* executer);

  void Execute(ProcessStep processStep, PipelineContext& context) override;
  /// What the listeners need of the context's camera.
  AttributeFlag GetAttributeFlag(PipelineContext& context) override;

 private:
  struct ExecuterItem {
    PlugInRef<IExecute> executer;
    bool isExecuteInEditMode;
  };

  friend Singleton;
  Executers() { Initialize(); }
  ListHandle Find(const IExecute* executer) const;

  SafeList<ExecuterItem> list_;
  bool isInitialized_ = false;
};

}  // namespace tavrine
