/*
 * Drives the asset loaders with a long random mix of requests, releases, cancellations, faults and
 * restarts, and checks their answers against its own lists. Operate picks one action; Ask enters a
 * request in `live`, OnAnswer checks the answer, and Release moves instances and templates on to
 * `released`. Answers and cleanups may call Operate again, so each method has to leave the lists
 * consistent before it calls a loader. In the end the test lets everything go and expects the
 * pools to return to where they started.
 */
#include <random>

#include "assets/materials/material_datas.h"
#include "assets/pools_test.h"
#include "content/packs/string_pool.h"
#include "core/game_state.h"

namespace tavrine {
namespace {

/// At least, and on a slow network more, until enough requests have been answered; never more than the bound.
constexpr int kOperationCount = 100'000, kMostOperations = 1'000'000;
// Of 10,000 throws of the dice two restart, so 100,000 operations bring about 20 restarts, well
// above this bound.
constexpr int kLeastRestarts = 5, kLeastSuccesses = 5000, kLeastFailures = 500;
constexpr int kBundleCount = 8, kAssetsPerBundle = 3;

/// Uses the loaders and a pool at random, also from inside their callbacks, and keeps its own books.
class RandomRun : public PoolsTest {
 protected:
  // The callback shares ownership of its request, so one that a restart has dropped from the lists
  // can still be checked if an answer comes. `id` stays 0 until the callback or the loader's
  // return value supplies it.
  struct Request {
    enum class Kind { Instance, Template, Texture } kind;
    std::string bundle, name;
    int restartsBefore;
    int id = 0;
    bool isAnswered = false, isReleased = false;
    Ref<Object> result;
    AssetLease<Texture> texture;
  };
  using Kind = Request::Kind;
  using RequestPtr = std::shared_ptr<Request>;

  RandomRun() {
    // Two ways to fail: the server answers 404 for "gone", and "odd" arrives but has none of the
    // templates asked for. A third, "unlisted", is not served at all.
    Sources sources = {{"gone/gone0.template", "{}"}, {"odd/other.txt", ""}};
    for (int bundle = 0; bundle < kBundleCount; ++bundle) {
      for (int asset = 0; asset < kAssetsPerBundle; ++asset) {
        const std::string path = Format("b{0}/b{0}{1}", bundle, asset),
                          picture = Format("p{0}/p{0}{1}.png", bundle, asset);
        sources[picture] = MakePng(kWhite);
        sources[path + ".template"] = Format(R"({{"components": [{{"type": "Engine.MeshRenderer",
          "materials": ["misc/material/m{0}{1}.mat"]}}]}})",
                                             bundle, asset);
        sources[Format("misc/material/m{0}{1}.mat", bundle, asset)] =
            Format(R"({{"shader": "Engine/Unlit", "textures": {{"_MainTex": "{0}"}}}})", picture);
      }
      // Some have a dependency, and some nothing but templates.
      if (bundle % 2) continue;
      sources[Format("b{0}/data.asset", bundle)] = R"({"type": "Engine.SkeletonData", "skeleton": "shared/bones.txt"})";
    }
    Serve(sources + Sources{{"shared/bones.txt", ""}});
    content->server.Inject("/gone_", HttpServer::Fault::NotFound);
  }

  /// The answers come in their own time, so the run goes on until it has seen enough of each outcome.
  bool IsRunOver() const {
    // The counters only grow, so once this is true it stays true. Callbacks ask it too, which
    // keeps them from making new requests while the test winds down.
    const bool hasSeenEnough = restarts > kLeastRestarts && successes > kLeastSuccesses && failures > kLeastFailures;
    return operations >= kMostOperations || (operations >= kOperationCount && hasSeenEnough);
  }

  // `count` must not be zero; callers that pick from a list check first that it has entries.
  int Pick(size_t count) { return static_cast<int>(random_() % count); }
  LoadPriority PickPriority() { return static_cast<LoadPriority>(Pick(WebGLLoadUtility::kMaxPriorityCount)); }

  void Operate() {
    ++operations;
    // Out of 10,000: 2 restart, 28 inject a fault, 3970 ask, 4000 release, 1000 release again, 500
    // change a priority and 500 cancel. Without live requests the later ones ask instead, and with
    // more than 300 they release, which bounds the list.
    const int dice = Pick(10'000);
    if (dice < 2) return Restart();
    // A pattern such as "3_" fits both b3 and p3, so templates and pictures are hit alike, for 1
    // to 20 requests.
    if (dice < 30) return content->server.Inject(Format("{0}_", Pick(kBundleCount)), PickFault(), 1 + Pick(20));
    if (dice < 4000 || live.empty()) return Ask();
    const RequestPtr request = live[Pick(live.size())];
    if (dice < 8000 || live.size() > 300) return Release(request);
    if (dice < 9000) return ReleaseAgain();
    // Instances have no pool in this choice: their requests act on the template they are made
    // from.
    WebGLAssetPools& pool = request->kind == Kind::Texture ? static_cast<WebGLAssetPools&>(textures) : templates;
    if (dice < 9500) return pool.TryChangeLoadPriority(request->bundle, request->name, PickPriority());
    pool.TryCancleLoadAsset(request->bundle, request->name);
  }

  HttpServer::Fault PickFault() {
    using enum HttpServer::Fault;
    return std::array{ServerError, Reset, Cut, Shortened}[Pick(4)];
  }

  void Ask() {
    const auto kind = static_cast<Kind>(Pick(3));
    std::string bundle = Format("{0}{1}", kind == Kind::Texture ? 'p' : 'b', Pick(kBundleCount));
    if (kind != Kind::Texture && Pick(20) == 0) bundle = std::array{"gone", "odd", "unlisted"}[Pick(3)];
    // Bundle b3 and asset 1 give "b31.template", matching the source "b3/b31.template" from the
    // constructor.
    const std::string name =
        Format("{0}{1}.{2}", bundle, Pick(kAssetsPerBundle), kind == Kind::Texture ? "png" : "template");
    const auto request = std::make_shared<Request>(Request{kind, bundle, name, restarts});
    const auto answer = [this, request](int id, Ref<Object> result) { OnAnswer(request, id, result); };

    int id = 0;
    if (kind == Kind::Instance) {
      id = SceneObjects::InternalCreate(bundle, name, Pick(5), answer, PickPriority(), nullptr, Pick(2), nullptr);
    } else if (kind == Kind::Template) {
      const auto load = Pick(2) ? &AssetLoadPools::LoadAssetInId : &AssetLoadPools::LoadAssetAttachInId;
      id = load(StringPool::LuaStringToId(bundle), StringPool::LuaStringToId(name), SceneObject::StaticType(), answer,
                PickPriority(), true);
    } else {
      // Textures have no callback: the lease holds the reference, and the request counts as
      // answered with whatever the lease has now, which may be nothing.
      request->texture = textures.TryGetOrLoadAsset(bundle, name, PickPriority(), true);
      request->result = request->texture.Get();
      request->isAnswered = true;
    }
    // The answer may have come within the call and run a Restart. The lists then belong to a new
    // run, which this request must not enter.
    if (request->restartsBefore != restarts) return;
    EXPECT_THAT(request->id, testing::AnyOf(0, id));
    request->id = id;
    // Entered last, so that operations run from inside its own callback cannot pick a request
    // whose id is not yet known.
    live.push_back(request);
  }

  void OnAnswer(const RequestPtr& request, int id, const Ref<Object>& result) {
    ASSERT_FALSE(std::exchange(request->isAnswered, true)) << "answered twice";
    // A restart must silence the requests made before it.
    ASSERT_EQ(request->restartsBefore, restarts);
    ++(result ? successes : failures);
    if (result) {
      EXPECT_THAT(request->id, testing::AnyOf(0, id));
      request->id = id;
      EXPECT_THAT(result->GetName(), testing::StartsWith(Path(request->name).stem().string()));
    }
    if (request->kind == Kind::Instance) {
      // A released instance request must not be answered any more, whereas a template request is
      // not held to that.
      ASSERT_FALSE(request->isReleased);
      EXPECT_TRUE(!result || instancesInUse.insert(request->result = result).second) << "handed to two holders";
    }
    while (!IsRunOver() && Pick(3) == 0) Operate();
  }

  // Taken by value on purpose: callers pass an element of `live`, which the first line erases.
  void Release(const RequestPtr request) {
    std::erase(live, request);
    request->isReleased = true;
    if (request->kind == Kind::Texture) {
      // A held asset stays, however short memory is.
      EXPECT_EQ(request->result.GetId() != 0, bool(request->result));
      request->texture.Release();
      return;
    }
    released.push_back(request);
    if (request->kind == Kind::Template) return AssetLoadPools::Release(request->id);
    // Struck off before the loader is told, because the loader may hand the same instance to
    // another request, even from within the cleanup.
    instancesInUse.erase(request->result);
    // One release in eight gets a cleanup that runs a further operation in the middle of the
    // release.
    const auto cleanup = Pick(8) ? SceneObjects::Cleanup() : [this](auto) {
      if (!IsRunOver()) Operate();
    };
    // An instance that has arrived goes back by object or by id, at even odds; one that has not
    // can be given up by id alone.
    if (request->result && Pick(2)) {
      EXPECT_TRUE(SceneObjects::ReleaseInObj(request->result, cleanup));
    } else {
      SceneObjects::Release(request->id, cleanup, request->result && Pick(2));
    }
  }

  void ReleaseAgain() {
    if (released.empty()) return;
    // Picks among the last 50: with 200 released, an index from 150 to 199.
    const Request& request = *released[released.size() - 1 - Pick(std::min<size_t>(released.size(), 50))];
    if (request.kind == Kind::Instance) return SceneObjects::Release(request.id, {}, Pick(2));
    // While others share the id, a second release would be taken for one of theirs.
    if (templates.GetRefCount(request.bundle, request.name) == 0 && isAtTopLevel &&
        std::ranges::none_of(live,
                             [&](auto& other) { return other->kind == Kind::Template && other->id == request.id; })) {
      AssetLoadPools::Release(request.id);
    }
  }

  void Restart() {
    // Counted first, so that an old request answered from here on fails the check in OnAnswer.
    ++restarts;
    for (const Ref<Object>& instance : std::exchange(instancesInUse, {})) DestroyImmediate(instance);
    live.clear();
    released.clear();
    content->Restart();
  }

  int operations = 0, restarts = 0, successes = 0, failures = 0;
  // True just while the test itself calls ReleaseAgain, outside any callback, where no release or
  // answer is half done.
  bool isAtTopLevel = false;
  std::vector<RequestPtr> live, released;
  std::set<Ref<Object>> instancesInUse;

 private:
  // The fixed seed repeats the same sequence of numbers, though when answers arrive can still
  // change what they are used for.
  std::mt19937 random_{7};
};

TEST_F(RandomRun, EveryRequestIsAnsweredAtMostOnceAndEveryReferenceComesBack) {
  // Bundles present before the first request are not the run's to give back.
  const int residentBundles = WebGLBundleCache::totals.totalAbCount;
  std::vector<std::string> complaints;
  const auto step = [&](double seconds) {
    // The condition fails at its first look and holds at its second, which makes one frame.
    int frames = 1;
    EXPECT_TRUE(RunUntil([&] { return frames-- == 0; }, seconds));
    std::ranges::copy_if(TakeErrors(), std::back_inserter(complaints), [](const std::string& line) {
      // ReleaseAgain provokes these messages deliberately. Other lines count as complaints if they
      // speak of a number below 0 or of releasing.
      const bool isAboutSecondRelease = line.starts_with("[AssetLoadPool") && line.find("Release") != line.npos;
      return !isAboutSecondRelease && (line.find("小于0") != line.npos || line.find("释放") != line.npos);
    });
  };
  while (!IsRunOver() && !HasFailure()) {
    isAtTopLevel = true;
    ReleaseAgain();
    isAtTopLevel = false;
    for (int count = Pick(50); count > 0; --count) Operate();
    // The top reading, 1000, lies far above kDangerous, so the pools are also emptied under
    // pressure in mid-run.
    if (Pick(50) == 0) megabytes = std::array{kCalm, kWarm, 1000}[Pick(3)];
    if (Pick(50) == 0) GameState::isInFullScreenView = Pick(2);
    // One frame in twenty lasts 40 seconds, long enough for holding times to run out between
    // operations.
    step(Pick(20) ? 0.1 : 40);
  }
  EXPECT_GT(restarts, kLeastRestarts);
  EXPECT_GT(successes, kLeastSuccesses);
  EXPECT_GT(failures, kLeastFailures);

  content->server.ClearFaults();
  // Answers must all be in before the releases, or an unanswered request would be dropped without
  // showing that it gets one.
  EXPECT_TRUE(RunUntil([&] { return std::ranges::all_of(live, &Request::isAnswered); }));
  while (!live.empty()) Release(live.back());
  megabytes = 1000;
  // The record of an asset that its bundle lacks keeps that bundle.
  const auto isAtRest = [&] {
    step(30);
    // The bool counts as 0 or 1: with 4 resident bundles and "odd" still there, 5 - 1 == 4 is at
    // rest.
    return templates.assetCount + textures.assetCount + SceneObjects::GetCounts().goCount == 0 &&
           WebGLBundleCache::totals.totalAbCount - WebGLBundleCache::IsExistsBundle("odd") == residentBundles;
  };
  EXPECT_TRUE(RunUntil(isAtRest)) << Format(
      "{0} templates, {1} textures, {2} instances, {3} bundles", templates.assetCount, textures.assetCount,
      SceneObjects::GetCounts().goCount, WebGLBundleCache::totals.totalAbCount - residentBundles);
  EXPECT_EQ(WebGLMemory::graphicMem, 0);
  EXPECT_EQ(MaterialDatas::GetUsingMaterialCount(), 0);
  // Checked last, since the steps taken while coming to rest add to the list as well.
  EXPECT_THAT(complaints, testing::IsEmpty());
}

}  // namespace
}  // namespace tavrine
