/*
 * Exercises two layers above the pools that work with request ids: AssetLoadPools loads assets,
 * and SceneObjects makes instances of templates and keeps released ones for reuse. A request
 * returns an id and is answered through a callback, either inside the call or when RunFrames works
 * off the queue. The tests note the answers as text, compare them in order, and then compare the
 * template's references with the instances that exist. The last test makes such calls from Lua.
 */
#include "assets/pools_bindings.h"
#include "assets/pools_test.h"
#include "content/content_bindings.h"
#include "content/packs/string_pool.h"
#include "scripting/delegate_factory.h"
#include "support/engine/lua_fixture.h"

namespace tavrine {
namespace {

using enum LoadPriority;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class Loaders : public PoolsTest {
 protected:
  Loaders() {
    // The position matters to the test of reuse, which expects a reset instance back at (1, 2, 3).
    // The setting below exempts kept.template from the destruction of idle instances.
    Serve({{"a/crate.template", R"({"position": [1, 2, 3]})"},
           {"a/kept.template", "{}"},
           {"a/note.txt", "hello"},
           {"misc/bundle/baseressetting.asset", R"({"type": "SrpEngine.WebGL.WebGLBaseResSetting",
             "cacheAbNames": ["a"], "notDestoryNames": ["kept.template"]})"},
           {"far/crate.template", "{}"}});
    // Requests for "a" can now be answered without a download, while "far" is served but not
    // fetched.
    content->Fetch("a");
  }

  /// Notes "<id> <whether anything came>".
  auto Noting() {
    return [this](int id, const Handle& object) { answers.push_back(Format("{0} {1}", id, bool(object))); };
  }
  int Load(const std::string& name, LoadPriority priority, AssetLoadPools::Completion complete) {
    return AssetLoadPools::LoadAsset("a", name, SceneObject::StaticType(), complete, priority, false);
  }
  int LoadWithAttachments(AssetLoadPools::Completion complete) {
    return AssetLoadPools::LoadAssetAttachInId(StringPool::LuaStringToId("a"), StringPool::LuaStringToId(kCrate),
                                               SceneObject::StaticType(), complete, Sync, false);
  }
  int Create(LoadPriority priority, SceneObjects::Completion complete) {
    return SceneObjects::Create("a", kCrate, true, complete, priority);
  }
  // Returns the instance without an id, so it is given back through ReleaseInObj.
  static Ref<SceneObject> Take(const std::string& name = kCrate) {
    return SceneObjects::TryGetOrCreate("a", name, true);
  }
  // Each instance, in use or pooled, holds one reference on the template, so this also tells how
  // many exist.
  int CountReferences() { return templates.GetRefCount("a", kCrate); }

  static constexpr const char* kCrate = "crate.template";
  std::vector<std::string> answers;
};

TEST_F(Loaders, RequestsForOneAssetShareAnIdAndOneReferenceOfItsPool) {
  EXPECT_EQ(Load(kCrate, Normal, Noting()), 1);
  EXPECT_EQ(Load(kCrate, High, Noting()), 1);
  RunFrames(2);
  // The asset is loaded by now, so even a Low request is answered inside the call.
  Load(kCrate, Low, Noting());
  EXPECT_THAT(answers, ElementsAre("1 True", "1 True", "1 True"));
  AssetLoadPools::Release(1);
  AssetLoadPools::Release(1);
  EXPECT_EQ(CountReferences(), 1);
  // The third of three releases for three requests. The id counts the requests, while the pool saw
  // a single reference throughout, which goes with the last of them.
  EXPECT_TRUE(AssetLoadPools::ReleaseInObj(templates.DetectionAsset("a", kCrate)));
  EXPECT_EQ(CountReferences(), 0);
  EXPECT_THAT(TakeErrors(), IsEmpty());
  // One release too many finds no entry for the id, and logs that instead of lowering a count.
  AssetLoadPools::Release(1);
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("找不到对应的AssetItem: 1")));
}

TEST_F(Loaders, RefusalsAndFailuresAreAnsweredAndCancelledLoadsAreNot) {
  AssetLoadPools::LoadAsset("nowhere", kCrate, SceneObject::StaticType(), Noting(), Normal, false);
  SceneObjects::Create("a", "", true, Noting(), Normal);
  // A text asked for as a SceneObject is accepted under id 1 and fails later; the refused requests
  // and the failed creation are answered with id 0.
  Load("note.txt", High, Noting());
  SceneObjects::Create("a", "none.template", true, Noting(), High);
  // Both requests are given up before a frame has run, so neither adds an answer to the four
  // expected below.
  AssetLoadPools::Release(Load(kCrate, High, Noting()));
  SceneObjects::Release(Create(High, Noting()));
  RunFrames(5);
  EXPECT_THAT(answers, ElementsAre("0 False", "0 False", "1 False", "0 False"));

  // Nobody could release what this failed attempt has asked for.
  const int before = AssetLoadPools::GetAssetCount();
  EXPECT_FALSE(AssetLoadPools::TryGetAssetInId(StringPool::LuaStringToId("far"), StringPool::LuaStringToId(kCrate),
                                               SceneObject::StaticType()));
  EXPECT_EQ(AssetLoadPools::GetAssetCount(), before);
}

TEST_F(Loaders, ACallbackMayLoadAtOnceReleaseTheNextAndThrow) {
  // With both templates in the pool already, a single frame can answer all three requests.
  for (const char* name : {kCrate, "kept.template"}) templates.TryLoadAsset("a", name, Sync, false);
  Load(kCrate, High, [&](int, auto) {
    // Id 2 is the request for kept.template, made below and still unanswered when this runs, so
    // its callback must never be called.
    AssetLoadPools::Release(2);
    AssetLoadPools::LoadAsset("a", "note.txt", TextAsset::StaticType(), Noting(), Sync, false);
    throw Error("from a script");
  });
  Load(kCrate, High, Noting());
  Load("kept.template", High, Noting());
  RunFrames();
  // The note, id 3, is answered inside the first callback and so comes first. The exception ends
  // that callback alone: the second request for the crate still gets its answer.
  EXPECT_THAT(answers, ElementsAre("3 True", "1 True"));
  EXPECT_THAT(TakeErrors(), ElementsAre("from a script"));
}

TEST_F(Loaders, NoReferenceIsLostAroundThePreloadOfAttachments) {
  AssetLoadPools::Release(LoadWithAttachments(Noting()));
  const int cancelled = SceneObjects::InternalCreate("a", kCrate, true, Noting(), Sync, nullptr, true, nullptr);
  SceneObjects::Release(cancelled);
  // Giving up the same id twice must not take away more than the request held.
  SceneObjects::Release(cancelled);
  RunFrames(2);
  EXPECT_EQ(CountReferences(), 0);

  LoadWithAttachments(Noting());
  LoadWithAttachments(Noting());
  // Despite Sync the answers wait for the next frame, as the attachments are loaded first. This
  // also shows that the two requests given up above were not answered.
  EXPECT_THAT(answers, IsEmpty());
  RunFrames();
  EXPECT_THAT(answers, ElementsAre("2 True", "2 True"));
  EXPECT_EQ(CountReferences(), 1);
}

TEST_F(Loaders, AReleasedInstanceIsResetAndHandedToTheNextRequest) {
  Ref<SceneObject> first, second;
  const int id = Create(Sync, [&](int, auto made) { first = made; });
  // Spoils rotation and scale, so that the checks at the end can tell a reset instance from one
  // handed on as it was.
  first->GetTransform()->SetLocalPose({}, FromEuler({0, 90, 0}), Vector3(2));
  // The instance is still active right after this call and is put to rest in the next frame.
  SceneObjects::Release(id, {}, true);
  EXPECT_TRUE(first->IsActiveInHierarchy());
  RunFrames();
  EXPECT_FALSE(first->IsActiveInHierarchy());
  // Its own flag goes off as well, so the next request has to switch it on again, not just move it
  // out of the pool.
  first->SetActive(false);

  const Ref<Transform> parent = SceneObject::Create("Shelf")->GetTransform();
  SceneObjects::Create(
      "a", kCrate, true, [&](int, auto made) { second = made; }, Sync, parent);
  ASSERT_EQ(second, first);
  SceneObjects::Release(id);
  EXPECT_TRUE(second->IsActiveInHierarchy()) << "the old id has no hold on it";
  EXPECT_EQ(second->GetTransform()->GetParent(), parent);
  EXPECT_EQ(second->GetTransform()->GetLocalPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(second->GetTransform()->GetLocalScale(), Vector3(1));
  // Two requests were served by one instance, hence one reference.
  EXPECT_EQ(CountReferences(), 1);
}

TEST_F(Loaders, CreationIsBudgetedByPriorityAndByFrame) {
  templates.TryLoadAsset("a", kCrate, Sync, false);
  // Makes 15 requests for each priority and returns how many one frame answers. The rest are
  // released unanswered, and the second frame puts the instances back into the pool for the next
  // round.
  const auto madeInAFrame = [&](std::initializer_list<LoadPriority> priorities) {
    answers.clear();
    std::vector<int> ids;
    for (const LoadPriority priority : priorities) {
      for (int i = 0; i < 15; ++i) ids.push_back(Create(priority, Noting()));
    }
    RunFrames();
    for (const int id : ids) SceneObjects::Release(id);
    RunFrames();
    return answers.size();
  };
  // Of 45 requests, one each is served for Steal and Low and two for Normal.
  EXPECT_EQ(madeInAFrame({Steal, Low, Normal}), 1 + 1 + 2);
  // These three priorities get 10 between them, not 10 each.
  EXPECT_EQ(madeInAFrame({High, UIRawImage, UISprite}), 10);
  // Sync is answered within the calls and has no budget.
  EXPECT_EQ(madeInAFrame({Sync}), 15);
  SceneObjects::isUseBudgetLimit = false;
  EXPECT_EQ(madeInAFrame({High, Normal}), 15) << "one priority is emptied, and the next waits";
  EXPECT_EQ(CountReferences(), SceneObjects::GetCounts().goCountInPool);
}

TEST_F(Loaders, AnInstanceThatIsReleasedAndTakenInsideACallbackIsNotHandedOutTwice) {
  templates.TryLoadAsset("a", kCrate, Sync, false);
  Create(High, [&](int, auto) {
    // Id 2 is the request below, not yet answered. Released twice and followed by a new request,
    // it must not leave one instance with two owners: the two that exist belong to ids 1 and 3.
    SceneObjects::Release(2, {}, true);
    SceneObjects::Release(2);
    Create(Sync, Noting());
  });
  Create(High, Noting());
  RunFrames(2);
  EXPECT_THAT(answers, ElementsAre("3 True"));
  EXPECT_EQ(SceneObjects::GetCounts().goCount, 2);
  EXPECT_EQ(SceneObjects::GetCounts().goCountInPool, 0);
}

TEST_F(Loaders, ACleanUpRunsBeforeReuseAndOnlyOneInAFrame) {
  const Ref<SceneObject> first = Take(), second = Take();
  std::vector<Ref<SceneObject>> cleaned;
  for (const auto& instance : {first, second}) {
    EXPECT_TRUE(SceneObjects::ReleaseInObj(instance, [&](auto rested) { cleaned.push_back(rested); }));
  }
  EXPECT_FALSE(SceneObjects::ReleaseInObj(first));
  // Both released instances still wait for their clean-up and are not offered, so a third is made.
  EXPECT_THAT(Take(), testing::Not(testing::AnyOf(first, second)));
  RunFrames();
  EXPECT_THAT(cleaned, ElementsAre(first));
  // Its clean-up has run, so the first can be reused, while the second waits for another frame.
  EXPECT_EQ(Take(), first);
}

TEST_F(Loaders, PooledInstancesAreDestroyedByLifeLevelPolicyAndNumber) {
  const Ref<SceneObject> kept = Take("kept.template"), veteran = Take();
  SceneObjects::ReleaseInObj(kept);
  // Five rounds of rest and reuse earn the veteran a longer life in the pool than the newcomers
  // get.
  for (int uses = 0; uses < 5; ++uses) {
    SceneObjects::ReleaseInObj(veteran);
    Wait(5.1);
    ASSERT_EQ(Take(), veteran);
  }
  // The veteran is in use at this point, so the 100 calls of Take make new instances. It keeps
  // index 0 and is released first; index 100 comes last.
  std::vector<Ref<SceneObject>> crowd(101, veteran);
  std::generate(crowd.begin() + 1, crowd.end(), [] { return Take(); });
  for (const auto& instance : crowd) SceneObjects::ReleaseInObj(instance);
  Wait(59);
  // The pool has room for 100 crates, so the 101st is destroyed long before its time.
  EXPECT_TRUE(crowd[99] && !crowd[100]);
  RunFrames(1, 2);
  // 100 crates and the kept instance make 101; after 59 + 2 the crates are due, but one frame
  // removes two, which leaves 99.
  EXPECT_GE(SceneObjects::GetCounts().goCountInPool, 99) << "at most two in a frame";
  // Time stands still here: 60 frames at two each are enough for the remaining newcomers, and only
  // the veteran's reference is left.
  RunFrames(60, 0);
  EXPECT_EQ(CountReferences(), 1);
  Wait(117);
  // At 59 + 2 + 117 = 178 the veteran is still there, and by 181 it is gone; kept.template stays,
  // as the setting names it.
  EXPECT_TRUE(veteran);
  Wait(3);
  EXPECT_TRUE(!veteran && kept);
}

TEST_F(Loaders, InstancesThatOthersDestroyOrCannotBePlacedCostNoReference) {
  const Ref<SceneObject> pooled = Take(), inUse = Take();
  SceneObjects::ReleaseInObj(pooled);
  DestroyImmediate(pooled);
  DestroyImmediate(inUse);
  EXPECT_TRUE(Take());
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("已被业务层非法释放")));

  const Ref<SceneObject> ownParent = Take();
  SceneObjects::ReleaseInObj(ownParent);
  // The pooled instance that would be reused is itself the requested parent, so it cannot be
  // placed and the request fails.
  SceneObjects::Create("a", kCrate, true, Noting(), Sync, ownParent->GetTransform());
  EXPECT_THAT(answers, ElementsAre("0 False"));
  RunFrames();
  // What remains is the instance taken in the check above and never given back.
  EXPECT_EQ(CountReferences(), 1);
  EXPECT_EQ(SceneObjects::GetCounts().goCount, 1);
}

TEST_F(Loaders, ARequestWhoseParentHasGoneGetsNoInstance) {
  SceneObjects::ReleaseInObj(Take());
  // The first would take the pooled instance, the second would make one.
  for (int i = 0; i < 2; ++i) {
    const Ref<SceneObject> view = SceneObject::Create("View");
    // High waits for a frame, so the parent is gone by the time the request is worked off.
    SceneObjects::Create("a", kCrate, true, Noting(), High, view->GetTransform());
    DestroyImmediate(view);
  }
  RunFrames();
  EXPECT_THAT(answers, ElementsAre("0 False", "0 False"));
  // No second instance was made, and the pooled one went back unharmed.
  EXPECT_EQ(SceneObjects::GetCounts().goCount, 1);
  EXPECT_EQ(SceneObjects::GetCounts().goCountInPool, 1);
  EXPECT_EQ(CountReferences(), 1);
}

TEST_F(Loaders, ARequesterChoosesWhoGetsItsInstance) {
  struct Team : SceneObjects::IRequester {
    Team(std::vector<std::string>& calls, char name) : calls(calls), name(name) {}
    void OnCreate(const Ref<SceneObject>&) override { calls.push_back(Format("{0} made", name)); }
    void OnGetInPool(IRequester*) override { calls.push_back(Format("{0} reused", name)); }
    // Decides whether an instance this requester left in the pool may go to the next one. The cast
    // requires that all requesters of this template are Teams.
    bool IsCanGetInObjPool(IRequester* next) override { return static_cast<Team*>(next)->name == name; }
    void Dispose() override { calls.push_back(Format("{0} ended", name)); }
    std::vector<std::string>& calls;
    char name;
  };
  for (const char name : {'a', 'b', 'b'}) {
    const auto team = std::make_shared<Team>(answers, name);
    SceneObjects::Release(SceneObjects::InternalCreate("a", kCrate, true, {}, Sync, nullptr, false, team));
  }
  // The second pass may not have the instance of "a" and makes its own; the third reuses that of
  // "b", after which a requester named "b" is disposed of.
  EXPECT_THAT(answers, ElementsAre("a made", "b made", "b reused", "b ended"));
}

using ScriptedLoaders = WithLua<Loaders>;

TEST_F(ScriptedLoaders, ScriptsLoadAndCreateAndBadArgumentsAreTheirErrors) {
  BindContent(*lua);
  BindPools(*lua);
  DelegateFactory::Init(*lua);
  // The names a, crate and cleaned are global on purpose, as the scripts below use them in
  // separate runs.
  RunLua(R"(
    a, crate = StringPool.LuaStringToId("a"), StringPool.LuaStringToId("crate.template")
    local id = AssetLoadPools.LoadAsset("a", "note.txt", Engine.TextAsset,
      System.Action_int_Engine_Object(function(_, note) text = note.text end), LoadPriority.Sync, false)
    assert(text == "hello")
    AssetLoadPools.Release(id)
    assert(AssetLoadPools.ReleaseInObj(AssetLoadPools.TryGetAssetInId(a, crate, Engine.SceneObject)))
    local made = SceneObjects.TryGetOrCreateInId(a, crate, true)
    assert(SceneObjects.ReleaseInObj(made, function(rested) cleaned = rested end))
    SceneObjects.Release(SceneObjects.CreateAndAttachInId(a, crate, true, nil, LoadPriority.Low))
  )");
  // The clean-up function given to ReleaseInObj is called in a frame, not within the release.
  RunFrames();
  RunLua("assert(cleaned.name == 'crate(Clone)')");
  // Priorities outside the enum, a missing priority and a nil type have to end as Lua errors,
  // before any of them reaches a queue.
  for (const char* call :
       {"SceneObjects.CreateInId(a, crate, true, nil, 18)", "SceneObjects.CreateInId(a, crate, true)",
        "SceneObjects.Create('a', 'crate.template', true, nil, -1)",
        "AssetLoadPools.LoadAssetInId(a, crate, nil, nil, LoadPriority.Low, false)",
        "AssetLoadPools.LoadAssetInId(a, crate, Engine.SceneObject, nil, 99, false)",
        "WebGLPreLoad.LoadAsset('a', 'b', Engine.SceneObject, nil, 18, 1, false)", "ShaderWarmup.Initialize(nil)"}) {
    EXPECT_NE(GetLuaError(call), "no error") << call;
  }
}

}  // namespace
}  // namespace tavrine
