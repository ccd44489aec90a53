/*
 * Checks which unload and destroy policies WebGLBaseRes gives to names, based on the short lists
 * that the fixture passes in. Its state is static, so the fixture initializes it before each test
 * and disposes of it afterwards.
 */
#include <gmock/gmock.h>

#include "assets/webgl_base_res.h"
#include "engine/scene/scene_object.h"
#include "support/engine/engine_test.h"

namespace tavrine {
namespace {

using Unloading = WebGLMemory::AssetUnloadPolicy;
using Destroying = WebGLMemory::GoDestroyPolicy;

class BaseRes : public EngineTest {
 protected:
  BaseRes() {
    const auto setting = New<WebGLBaseResSetting>();
    setting->unloadInMemWarmNames = {"twice"};
    setting->unloadInMemDangerousNames = {"bundle"};
    // "twice" is also in the warm list, which wins over this one. "asset" is only here, yet inside
    // "bundle" the dangerous policy of the bundle applies.
    setting->notUnloadNames = {"twice", "asset"};
    setting->destoryInMemWarmNames = {"listed"};
    WebGLBaseRes::Initialize(*setting);
  }
  ~BaseRes() override { WebGLBaseRes::Dispose(); }
};

TEST_F(BaseRes, ANameKeepsItsFirstPolicyAndTheBundlesPolicyWins) {
  EXPECT_EQ(WebGLBaseRes::GetAssetUnloadPolicy("other", "twice"), Unloading::UnloadInMemWarm);
  EXPECT_EQ(WebGLBaseRes::GetAssetUnloadPolicy("bundle", "asset"), Unloading::UnloadInMemDangerous);
  EXPECT_EQ(WebGLBaseRes::GetAssetUnloadPolicy("other", "asset"), Unloading::NotUnload);
  EXPECT_EQ(WebGLBaseRes::GetAssetUnloadPolicy("other", "other"), Unloading::Normal);
}

TEST_F(BaseRes, ATemplateIsPinnedOnceAndWhenItHasLoaded) {
  std::vector<std::string> told;
  WebGLBaseRes::SetAssetPolicyChangeAction([&](auto&, auto& asset, Unloading) { told.push_back(asset); });
  for (const char* name : {"hero", "hero", "listed"}) WebGLBaseRes::SetDonotDestroyGoAndAttach("actors", name);
  // Pinning "hero" twice is reported once. Its destroy policy stays Normal until the template is
  // handed in below.
  EXPECT_THAT(told, testing::ElementsAre("hero", "listed"));
  EXPECT_EQ(WebGLBaseRes::GetGoDestroyPolicy("actors", "hero"), Destroying::Normal);

  for (const auto& [name, policy] : {std::pair{"hero", Destroying::NotDestroy},
                                     {"listed", Destroying::DestroyInMemWarm},
                                     {"unpinned", Destroying::Normal}}) {
    // Both "hero" and "listed" were pinned, but a name in the setting's list keeps that list's
    // policy.
    WebGLBaseRes::TryChangeDestroyPolicy(name, SceneObject::CreateTemplate(name));
    EXPECT_EQ(WebGLBaseRes::GetGoDestroyPolicy("actors", name), policy) << name;
  }
}

}  // namespace
}  // namespace tavrine
