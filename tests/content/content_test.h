/*
 * Gives the content tests a game engine with a local server and a way to follow downloads. Mount
 * builds the sources, serves them and starts the client on them; Request then notes its outcome in
 * answers, and AwaitAnswers runs frames until enough have come and takes them out. Global settings
 * that tests change are put back when the fixture ends.
 */
#pragma once

#include "content/cache/webgl_bundle_cache.h"
#include "content/download/webgl_load_utility.h"
#include "core/game_state.h"
#include "core/webgl_memory.h"
#include "engine/base/application.h"
#include "engine/net/web_request.h"
#include "support/client/served_content.h"

namespace tavrine {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Fault = HttpServer::Fault;
using LoadResult = WebGLLoadUtility::LoadResult;
using MemoryCapacity = WebGLMemory::MemoryCapacity;

inline auto HasLine(const std::string& part) { return testing::Contains(HasSubstr(part)); }

class ContentTest : public EngineTest {
 protected:
  ContentTest() { WebGLMemory::memoryCapacity = MemoryCapacity::Normal; }
  ~ContentTest() override {
    WebGLMemory::memoryCapacity = capacity_;
    WebRequest::timeoutScale = 1;
    Application::packagedPathReplacement.clear();
  }

  /// Serves bundles that each hold an "a.txt" with their name, and mounts them.
  void Mount(const std::vector<std::string>& bundles, std::string plan = "{}", Sources sources = {}) {
    for (const std::string& name : bundles) sources[name + "/a.txt"] = name;
    sources["content.json"] = std::move(plan);
    content.Build(sources);
    content.Mount();
    // Drops what mounting logged, so that a test sees its own messages.
    TakeLog();
  }
  void Restart() {
    content.Stop();
    content.Mount();
  }

  /// Its completion is noted in `answers` as "bundle Result".
  void Request(const std::string& bundle, LoadPriority priority = LoadPriority::Normal,
               LoadRequester requester = LoadRequester::Unknown) {
    // Captures by copy, because the completion may run long after Request has returned.
    const auto note = [=, this](Ref<Bundle>, LoadResult result) {
      answers.push_back(Format("{0} {1}", bundle, result));
    };
    WebGLLoadUtility::DownloadAssetBundle(bundle, note, priority, requester);
  }
  std::vector<std::string> AwaitAnswers(size_t count) {
    EXPECT_TRUE(RunUntil([&] { return answers.size() >= count; }));
    // Returns everything that has arrived, which may be more than asked for, or less if the wait
    // ran out.
    return std::exchange(answers, {});
  }
  std::string Download(const std::string& bundle, LoadPriority priority = LoadPriority::Normal) {
    Request(bundle, priority);
    return AwaitAnswers(1).at(0);
  }
  static bool IsLoaded(std::string_view bundle) { return WebGLBundleCache::IsExistsBundle(bundle); }

  ServedContent content;
  HttpServer& server = content.server;
  std::vector<std::string> answers;

 private:
  // Initialised before the constructor's body sets Normal, so it holds the value that the
  // destructor restores.
  MemoryCapacity capacity_ = WebGLMemory::memoryCapacity;
};

}  // namespace tavrine
