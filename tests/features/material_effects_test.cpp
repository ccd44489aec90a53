/*
 * Checks that QVPostEffectHelper changes the materials of the renderers below its object and gives
 * the originals back. One part runs four effects on effect and role materials through
 * EffectPixelsTest, with OnPanels building two panels and returning the switch for an effect. The
 * other drives one helper over child renderers and reads the material values it leaves behind.
 * Both need PooledContent in place before a material is asked for by id.
 */
#include "assets/materials/material_datas.h"
#include "features/effects/qv_post_effect_helper.h"
#include "support/client/effect_test.h"
#include "support/client/pooled_content.h"

namespace tavrine {
namespace {

using Helper = QVPostEffectHelper;
using Scene = EffectScene;

// On a panel that faces the camera, and on one beside it that is turned away.
constexpr Rect kMiddle{62, 84, 4, 4}, kEdge{45, 84, 3, 4};

// Only materials of the database can be cloned. These are their ids.
constexpr int kEffect = 1, kRole = 2, kPlain = 3;

Sources OrangeMaterials() {
  // The template lists the materials in the order of the ids above: effect, role, unlit. The
  // orange, about 0.9, 0.4 and 0.1, is far from any grey, so graying shows.
  Sources sources{{"looks/all.template", R"({"components": [{"type": "Engine.MeshRenderer",
    "materials": ["looks/effect.mat", "looks/role.mat", "looks/unlit.mat"]}]})"}};
  for (const std::string shader : {"effect", "role", "unlit"}) {
    sources["looks/" + shader + ".mat"] =
        R"({"colors": {"_Color": "#E6661A"}, "shader": "packaged/render/)" + shader + R"(.shader"})";
  }
  return sources;
}

// Material and setter are template arguments, so each combination is a plain function that fits a
// row of kCases. The returned switch holds on to the content, which would otherwise go when this
// function returns.
template <int kMaterialId, void (*kSet)(Helper&, bool)>
EffectCase::Switch OnPanels(Scene&) {
  const auto content = std::make_shared<PooledContent>(OrangeMaterials());
  const auto material = MaterialDatas::GetSharedMaterial(kMaterialId);
  const auto front = Scene::AddQuad(material, {0, 1, 0}, {1, 1}),
             side = Scene::AddQuad(material, {-0.8f, 1, 0}, {1, 1});
  side->GetTransform()->SetEulerAngles({0, 65, 0});
  // As a child of front, the turned panel is reached by the helper on front as well.
  side->GetTransform()->SetParent(front->GetTransform());
  return [content, helper = Helper::Get(*front->GetSceneObject(), true)](bool isOn) { kSet(*helper, isOn); };
}

void Gray(Helper& helper, bool isOn) { helper.SetIsGray(isOn); }
void Tint(Helper& helper, bool isOn) { helper.SetIsMultiColor(isOn, {0.2f, 1, 1}); }
void Rim(Helper& helper, bool isOn) { helper.SetIsBingDong(isOn, {0, 0.6f, 1}, 4, 3); }
void Mask(Helper& helper, bool isOn) { helper.SetIsCircleMask(isOn, {-0.5f, 0.4f, 0.5f, 1.4f}); }

const EffectCase kCases[] = {
    {"EffectGray", OnPanels<kEffect, Gray>, {kMiddle, kEdge}, {Scene::kSky, Scene::kBox}},
    {"EffectTint", OnPanels<kEffect, Tint>, {kMiddle, kEdge}, {Scene::kSky, Scene::kBox}},
    {"EffectRim", OnPanels<kEffect, Rim>, {kEdge}, {kMiddle, Scene::kSky}},
    {"EffectMask", OnPanels<kEffect, Mask>, {kEdge}, {kMiddle, Scene::kSky}},
    {"RoleGray", OnPanels<kRole, Gray>, {kMiddle}, {Scene::kSky, Scene::kBox}},
    {"RoleTint", OnPanels<kRole, Tint>, {kMiddle}, {Scene::kSky, Scene::kBox}},
    {"RoleRim", OnPanels<kRole, Rim>, {kEdge}, {kMiddle, Scene::kSky}},
    {"RoleMask", OnPanels<kRole, Mask>, {kEdge}, {kMiddle, Scene::kSky}},
};
INSTANTIATE_TEST_SUITE_P(Materials, EffectPixelsTest, testing::ValuesIn(kCases), EffectCase::GetName);

class MaterialEffectsTest : public PipelineTest {
 protected:
  Ref<Renderer> AddChild(const Ref<Material>& material) {
    const auto renderer = AddMesh(Mesh::GetQuad(), material);
    renderer->GetTransform()->SetParent(root->GetTransform());
    return renderer;
  }

  // Members are set up in this order: the content must be there before shared looks up its id, and
  // root before the helper is fetched for it.
  PooledContent content{OrangeMaterials()};
  Ref<SceneObject> root = SceneObject::Create("Owner");
  Ref<Helper> helper = Helper::Get(*root, true);
  Ref<Material> shared = MaterialDatas::GetSharedMaterial(kEffect);
};

TEST_F(MaterialEffectsTest, TheNewestEffectShowsAndTheLastToGoRestoresTheMaterials) {
  const auto roleMaterial = MaterialDatas::GetSharedMaterial(kRole);
  // The effect type is expected in y; the other three values must come through untouched.
  roleMaterial->SetVector("_VectorParams1", {0.5f, 0, 3, 1});
  const auto effect = AddChild(shared), role = AddChild(roleMaterial);
  const auto plain = AddChild(MaterialDatas::GetSharedMaterial(kPlain));
  const auto expectType = [&](int type) {
    EXPECT_EQ(effect->GetSharedMaterial()->GetInt("_PostEffectType"), type);
    EXPECT_EQ(role->GetSharedMaterial()->GetVector("_VectorParams1"), Vector4(0.5f, type, 3, 1));
    EXPECT_EQ(plain->GetSharedMaterial()->GetInt("_PostEffectType"), 0);
  };
  // Tint is type 4 and gray type 2. Switching gray on again makes it the newest, and once it is
  // off, the tint that is still on shows again.
  Gray(*helper, true);
  Tint(*helper, true);
  expectType(4);
  Gray(*helper, true);
  expectType(2);
  Gray(*helper, false);
  expectType(4);
  Mask(*helper, true);
  EXPECT_EQ(plain->GetSharedMaterial()->GetRenderQueue(), 3000);

  helper->ClearAllPostEffect();
  expectType(0);
  EXPECT_EQ(effect->GetSharedMaterial(), shared);
}

TEST_F(MaterialEffectsTest, AReleasedObjectKeepsNoEffectAndItsSuccessorGetsIt) {
  const auto leaving = AddChild(shared), staying = AddChild(shared);
  Gray(*helper, true);
  // Released first, which returns the shared material, then detached, so the later refresh finds
  // it outside the tree of root.
  helper->ReleaseRenderers(*leaving->GetSceneObject());
  leaving->GetTransform()->SetParent(nullptr);
  EXPECT_NE(staying->GetSharedMaterial(), shared);

  const auto successor = AddChild(shared);
  // The successor came after gray was switched on, so this refresh is what brings it the effect.
  helper->RefreshPostEffect();
  EXPECT_EQ(leaving->GetSharedMaterial(), shared);
  EXPECT_EQ(successor->GetSharedMaterial()->GetInt("_PostEffectType"), 2);
}

}  // namespace
}  // namespace tavrine
