/*
 * Follows materials from their binary records to the screen. MaterialDatas reads a section, hands
 * out shared materials by id and clones of them, and recycles released ones step by step;
 * MaterialMgr remembers which materials a renderer had before it got clones. MaterialAttach brings
 * in the textures while some owner wants them, and MaterialPropertyBlocks holds values back until
 * rendering begins. The last tests cover the reasons for hiding a renderer. Tests that work on the
 * database alone call Update themselves, where the others run frames.
 */
#include <random>

#include "assets/attach/material_attach.h"
#include "assets/attach_test.h"
#include "assets/materials/material_datas.h"
#include "assets/materials/material_mgr.h"
#include "assets/materials/material_pools.h"
#include "assets/materials/material_property_blocks.h"
#include "assets/materials/material_tables.h"
#include "assets/renderer_visibles.h"
#include "content/client/served/pack_formats.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/declaration.h"
#include "support/engine/allocations.h"

namespace tavrine {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

/// A section written by hand. Materials 1 and 2 have the shader "Srp/Plain", and 3 one whose template is missing.
struct Section {
  // Writes seven tables, each a count followed by its entries, which refer to each other by index.
  // The defaults give a valid section, and a test changes a field to spoil one place.
  Bytes Write() const {
    ByteWriter names, float4s, lists, slots, keywords, shaders, materials;
    // The length is written apart from the text, so that it can lie. Names 0, 1 and 2 are _Cut,
    // _Tint and _Tex, with the ids 10, 11 and 12.
    names.Write<int32_t>(3).Write<int16_t>(nameLength).WriteBytes(AsBytes("_Cut")).Write<int32_t>(10);
    names.WriteText<int16_t>("_Tint").Write<int32_t>(11).WriteText<int16_t>("_Tex").Write<int32_t>(12);

    // Entry N is (N, 2, 3, 4).
    float4s.Write<int32_t>(float4Count);
    for (int i = 0; i < float4Count; ++i) float4s.Write<float>(i).Write<float>(2).Write<float>(3).Write<float>(4);

    // Three lists of values follow: list 0 is empty, list 1 sets _Cut to 0.5, and list 2 has four
    // entries.
    lists.Write<int32_t>(3).Write<int16_t>(0);
    lists.Write<int16_t>(1).Write<int16_t>(0).Write<uint8_t>(0).Write<float>(0.5f);
    lists.Write<int16_t>(4).Write<int16_t>(nameIndex).Write<uint8_t>(0).Write<float>(0.75f);
    // Kind 1 takes a whole row of the float4 table, here for _Tint. Kind 3 below takes row 1 as
    // the scale and offset of _Tex, which reads back as _Tex_ST.
    lists.Write<int16_t>(1).Write<uint8_t>(1).Write<int32_t>(float4Index);
    lists.Write<int16_t>(2).Write<uint8_t>(3).Write<int32_t>(1);
    // No value belongs to kind 9, so the entry has to be passed over: _Cut must still read 0.75
    // afterwards.
    lists.Write<int16_t>(0).Write<uint8_t>(9).Write<int32_t>(0);

    // 60000 does not fit a signed 16-bit number, so a reader that used one would return something
    // else.
    slots.Write<int32_t>(1).Write<int16_t>(2).Write<uint16_t>(60000).Write<uint16_t>(7);
    keywords.Write<int32_t>(2).WriteText<int16_t>("").WriteText<int16_t>("A B");
    // The number after a shader's name is its own list of values. Srp/Plain has list 1, so a
    // material with the empty list 0 still gets _Cut = 0.5.
    shaders.Write<int32_t>(2).WriteText<int16_t>("Srp/Plain").Write<int16_t>(1);
    shaders.WriteText<int16_t>("Srp/Lost").Write<int16_t>(0);

    // Returns the writer, so that the caller can add the number of texture slots and their
    // indices, which vary in length.
    const auto add = [&](int shader, int list, int keywordSet, int queue) -> ByteWriter& {
      return materials.Write<int16_t>(shader).Write<int16_t>(list).Write<int16_t>(keywordSet).Write<int16_t>(queue);
    };
    // Four records follow whatever the count says; a count of 5 promises one that is not there.
    materials.Write<int32_t>(materialCount);
    // A record full of -1 is a gap: id 0 exists in the table but yields no material.
    add(-1, -1, -1, 0).Write<uint8_t>(0);
    add(shaderIndex, listIndex, keywordIndex, 2450).Write<uint8_t>(1).Write<uint16_t>(slotIndex);
    add(0, 0, 0, 3000).Write<uint8_t>(0);
    add(1, 0, 0, 2000).Write<uint8_t>(0);

    std::vector<Bytes> tables{names.Take(),    float4s.Take(), lists.Take(),    slots.Take(),
                              keywords.Take(), shaders.Take(), materials.Take()};
    // More than seven adds empty tables at the end.
    tables.resize(headCount);
    return WriteSections(tables);
  }

  int headCount = 7, nameLength = 4, float4Count = 2, materialCount = 4;
  int nameIndex = 0, float4Index = 0, shaderIndex = 0, listIndex = 2, keywordIndex = 1, slotIndex = 0;
};

class MaterialDatabase : public EngineTest {
 protected:
  // The records come first, then the bundle with a template for each shader. Material 3 has none,
  // so an error is logged even for a valid section; it is set aside here so that a test starts
  // with an empty log.
  void Open(const Section& section = {}) {
    MaterialDatas::ReadDataInBuffer(section.Write());
    MaterialDatas::Initialize(*LoadBundles({{"shaders/srp_plain.mat", R"({"shader": "Engine/Unlit"})"}}).at("shaders"));
    openingErrors = TakeErrors();
  }
  static Ref<Renderer> AddRenderer(std::vector<Ref<Material>> materials) {
    const auto renderer = SceneObject::Create("Body")->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterials(std::move(materials));
    return renderer;
  }

  std::vector<std::string> openingErrors;
  MaterialMgr& records = MaterialMgr::Instance();
};

TEST_F(MaterialDatabase, BuildsAMaterialFromItsRecord) {
  // Row 69999 lies beyond 65535, so its index must not be cut to 16 bits. The eighth table is
  // reported, but the section is read all the same.
  Open({.headCount = 8, .float4Count = 70000, .float4Index = 69999});
  EXPECT_THAT(openingErrors, ElementsAre(HasSubstr("headCount数量不对，8"), HasSubstr("材质球，1, srp_lost.mat")));

  const Ref<Material> material = MaterialDatas::GetSharedMaterial(1);
  EXPECT_EQ(material->GetShader()->GetName(), "Engine/Unlit");
  EXPECT_EQ(material->GetRenderQueue(), 2450);
  EXPECT_THAT(material->GetKeywords(), ElementsAre("A", "B"));
  EXPECT_EQ(material->GetFloat("_Cut"), 0.75f);
  EXPECT_EQ(material->GetVector("_Tint"), Vector4(69999, 2, 3, 4));
  EXPECT_EQ(material->GetVector("_Tex_ST"), Vector4(1, 2, 3, 4));
  EXPECT_THAT(*MaterialDatas::GetSharedMaterialAttachTextures(1).begin(), testing::FieldsAre(12, 60000, 7));

  // Below the range, the gap, the material without a template, and one past the end: each gives
  // null without an error and without being counted as in use.
  for (const int id : {-1, 0, 3, 4}) EXPECT_FALSE(MaterialDatas::GetSharedMaterial(id)) << id;
  EXPECT_EQ(MaterialDatas::GetUsingMaterialCount(), 1);
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(MaterialDatabase, RefusesADamagedSectionAndKeepsTheOldOne) {
  Open();
  // Each entry breaks one rule: lengths that are negative or run past the end, counts that are
  // negative or too high, and indices outside their table. 65536 would pass as row 0 if it were
  // cut to 16 bits.
  const Section damaged[] = {{.nameLength = -4}, {.nameLength = 30000}, {.materialCount = -1},  {.materialCount = 5},
                             {.nameIndex = 3},   {.nameIndex = -1},     {.float4Index = 65536}, {.shaderIndex = 2},
                             {.listIndex = 3},   {.keywordIndex = -1},  {.slotIndex = 1}};
  for (const Section& section : damaged) {
    EXPECT_THROW(MaterialDatas::ReadDataInBuffer(section.Write()), DataError) << &section - damaged;
  }
  // The data from before the refused sections must still be in place.
  EXPECT_TRUE(MaterialDatas::GetSharedMaterial(1));

  // The fixed seed makes each run damage the same bytes.
  std::mt19937 random(1);
  int refused = 0;
  for (int i = 0; i < 2000; ++i) {
    Bytes bytes = Section().Write();
    bytes[random() % bytes.size()] = random();
    try {
      // A changed byte may go unnoticed or be refused with DataError; another exception would fail
      // the test. The result is dropped, so the loaded tables stay as they are.
      MaterialTables::Read(bytes);
    } catch (const DataError&) {
      ++refused;
    }
  }
  // Guards against a loop that proves nothing because hardly any damage is detected.
  EXPECT_GT(refused, 500);
}

TEST_F(MaterialDatabase, RecyclesOneReleasedMaterialAStepWithNothingOfItsPast) {
  Open();
  const Ref<Material> first = MaterialDatas::GetSharedMaterial(1);
  // The second request returns the same object and adds a reference, so two releases are needed
  // below and the third is an error.
  EXPECT_EQ(MaterialDatas::GetSharedMaterial(1), first);
  first->SetFloat("_Undeclared", 1);
  first->SetMainTexture(New<Texture2D>());
  // The clone is released before the shared material, so two objects will be waiting for Update.
  MaterialDatas::ReleaseClonedMaterial(MaterialDatas::GetClonedMaterial(first));
  MaterialDatas::ReleaseSharedMaterial(1);
  EXPECT_EQ(MaterialDatas::GetUsingMaterialCount(), 1);
  MaterialDatas::ReleaseSharedMaterial(1);
  MaterialDatas::ReleaseSharedMaterial(1);
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("不是通过MaterialData创建: 1")));

  // One step recycles one object, and the last released comes first: the shared material goes into
  // the pool while the clone still waits.
  MaterialDatas::Update();
  EXPECT_EQ(MaterialDatas::GetMaterialPoolCount(), 1);
  const Ref<Material> second = MaterialDatas::GetSharedMaterial(2);
  EXPECT_EQ(second, first);
  // Material 2 has no values of its own; 0.5 is the shader's value, in place of the 0.75 that the
  // object had as material 1.
  EXPECT_EQ(second->GetFloat("_Cut"), 0.5f);
  EXPECT_EQ(second->GetRenderQueue(), 3000);
  EXPECT_EQ(second->GetTextureScale("_Tex"), Vector2(1));
  // Values, texture and keywords of the former use must be gone, even a value that the shader does
  // not declare.
  EXPECT_FALSE(second->GetValues().Has("_Undeclared") || second->GetMainTexture() || second->IsKeywordEnabled("A"));

  // A recycled clone is as good a copy as a new one.
  MaterialDatas::Update();
  second->SetMainTexture(New<Texture2D>());
  EXPECT_EQ(MaterialDatas::GetClonedMaterial(second)->GetMainTexture(), second->GetMainTexture());
  EXPECT_EQ(MaterialDatas::GetMaterialPoolCount(), 0);
}

TEST_F(MaterialDatabase, PoolsAThousandForEachShaderAndDestroysAllAtTheRestart) {
  Open();
  const Ref<Material> shared = MaterialDatas::GetSharedMaterial(1);
  std::vector<Ref<Material>> clones(1003);
  for (Ref<Material>& clone : clones) clone = MaterialDatas::GetClonedMaterial(shared);
  // Clone 0 stays in use, and the other 1002 wait to be recycled.
  std::ranges::for_each(std::span(clones).subspan(1), &MaterialDatas::ReleaseClonedMaterial);
  for (int i = 0; i < 1001; ++i) MaterialDatas::Update();
  EXPECT_EQ(MaterialDatas::GetMaterialPoolCount(), 1000);
  // The last released go first: 1002 down to 3 fill the pool with 1000, clone 2 finds it full and
  // is destroyed, and clone 1 has not had its turn.
  EXPECT_FALSE(clones[2]);

  // Destroys the materials in use and waiting as well as the pooled ones, and forgets the records,
  // so id 1 no longer yields anything.
  MaterialDatas::OnGameStop();
  EXPECT_FALSE(shared);
  EXPECT_TRUE(std::ranges::none_of(clones, [](const auto& clone) { return bool(clone); }));
  EXPECT_FALSE(MaterialDatas::GetSharedMaterial(1));
}

TEST_F(MaterialDatabase, SharesKeywordClonesOnlyWhileTheirMaterialIsTheSame) {
  Open();
  const Ref<Material> shared = MaterialDatas::GetSharedMaterial(1);
  const Ref<Material> clipped = MaterialDatas::GetSharedKeywordClonedMaterial(shared, "CLIP");
  EXPECT_THAT(clipped->GetKeywords(), ElementsAre("A", "B", "CLIP"));
  EXPECT_EQ(MaterialDatas::GetSharedKeywordClonedMaterial(shared, "CLIP"), clipped);
  // The clone was asked for twice, so one release leaves it alive; the other follows at the end of
  // the test.
  MaterialDatas::ReleaseSharedKeywordClonedMaterial(clipped);
  EXPECT_TRUE(MaterialDatas::IsCloneMaterial(clipped));

  const auto foreign = Material::Create(Shader::Find("Engine/Unlit"));
  // Keyword clones are shared by their source, which therefore must be a shared material of the
  // database: one made elsewhere and one that is itself a clone are both refused.
  EXPECT_FALSE(MaterialDatas::GetSharedKeywordClonedMaterial(foreign, "CLIP"));
  EXPECT_FALSE(MaterialDatas::GetSharedKeywordClonedMaterial(clipped, "CLIP"));
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("不是通过MaterialData创建"), HasSubstr("必须是共享材质球")));

  // The same object now serves another id, and its old clone is on its own.
  MaterialDatas::ReleaseSharedMaterial(1);
  MaterialDatas::Update();
  ASSERT_EQ(MaterialDatas::GetSharedMaterial(2), shared);
  // Material 2 has no keywords, so CLIP alone shows a fresh clone. Finding the old one by the
  // object alone would bring A and B along.
  EXPECT_THAT(MaterialDatas::GetSharedKeywordClonedMaterial(shared, "CLIP")->GetKeywords(), ElementsAre("CLIP"));
  // The last reference to a clone whose material has moved on: the clone is destroyed at once, and
  // an error is logged.
  MaterialDatas::ReleaseSharedKeywordClonedMaterial(clipped);
  EXPECT_FALSE(clipped);
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("重复释放1")));
}

TEST_F(MaterialDatabase, ARendererGetsClonesOnceAndThenItsOwnMaterialsBack) {
  Open();
  const Ref<Material> one = MaterialDatas::GetSharedMaterial(1), two = MaterialDatas::GetSharedMaterial(2);
  const Ref<Renderer> renderer = AddRenderer({one, nullptr, two});
  const Ref<Material> clone = records.GetClonedMaterial(renderer);
  EXPECT_EQ(records.GetClonedMaterial(renderer), clone);
  // The empty slot is left out while the clones are on, so three slots become two; resuming brings
  // it back.
  EXPECT_THAT(renderer->GetSharedMaterials(), ElementsAre(clone, testing::Ne(two)));
  EXPECT_EQ(records.GetSharedMaterial(renderer), one);

  const Ref<Material> grey = records.GetSharedKeywordClonedMaterial(renderer, "GREY");
  // A renderer has one set of keyword clones, so a second keyword returns the set made for the
  // first.
  EXPECT_EQ(records.GetSharedKeywordClonedMaterial(renderer, "OTHER"), grey);
  EXPECT_EQ(renderer->GetSharedMaterial(), grey);
  // Two shared materials, two plain clones and two keyword clones: the plain ones are kept while
  // the others are shown.
  EXPECT_EQ(MaterialDatas::GetUsingMaterialCount(), 6);

  records.ResumeSharedMaterials(renderer);
  EXPECT_THAT(renderer->GetSharedMaterials(), ElementsAre(one, Ref<Material>(), two));
  records.GetClonedMaterials(renderer);
  // Giving the renderer a new material ends its clones, so only the two shared ones remain in use.
  records.SetSharedMaterial(renderer, two);
  EXPECT_THAT(renderer->GetSharedMaterials(), ElementsAre(two));
  EXPECT_EQ(MaterialDatas::GetUsingMaterialCount(), 2);

  for (const Ref<Renderer>& doomed : {renderer, AddRenderer({one})}) {
    records.GetClonedMaterials(doomed);
    DestroyImmediate(doomed);
  }
  // Two renderers were destroyed with one clone each, which makes 4 in use. Each Update clears up
  // after one of them, so the count goes to 3 and then to 2.
  for (const int inUse : {3, 2}) {
    records.Update();
    EXPECT_EQ(MaterialDatas::GetUsingMaterialCount(), inUse);
  }
  EXPECT_THAT(records.GetClonedMaterials(renderer), IsEmpty());
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(MaterialDatabase, AMaterialThatItDidNotMakeStaysOnTheRendererUncloned) {
  Open();
  const Ref<Material> own = MaterialDatas::GetSharedMaterial(1);
  const Ref<Material> made = Material::Create(own->GetShader());
  const Ref<Renderer> alone = AddRenderer({made}), mixed = AddRenderer({made, own});
  // Nothing could be cloned, so the answer is null and the renderer keeps what it had.
  EXPECT_EQ(records.GetClonedMaterial(alone), nullptr);
  EXPECT_THAT(alone->GetSharedMaterials(), ElementsAre(made));
  // The result is the first clone made, not the material in the first slot.
  const Ref<Material> clone = records.GetClonedMaterial(mixed);
  EXPECT_THAT(mixed->GetSharedMaterials(), ElementsAre(made, clone));
  EXPECT_THAT(TakeErrors(), Each(HasSubstr("GetCloneMaterial BigBug")));

  records.ResumeSharedMaterials(mixed);
  EXPECT_THAT(mixed->GetSharedMaterials(), ElementsAre(made, own));
  // Resuming must not release or destroy a material that the database does not own.
  EXPECT_TRUE(made);
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

/// Material 1 has two textures, one of them with a low-detail twin, and material 2 has none.
class MaterialTextures : public AttachTest {
 protected:
  using Owner = MaterialAttach::EnableTriggerFlag;

  MaterialTextures() {
    // The two textures lie in separate bundles, so that a test can hold back or fail one of them.
    // The full image is 8 wide and its twin 2, so the width tells which is shown.
    Serve({{"things/pair.template",
            R"({"components": [{"type": "Engine.MeshRenderer", "materials": ["looks/two.mat", "looks/bare.mat"]}]})"},
           {"looks/two.mat",
            R"({"shader": "Engine/Unlit", "textures": {"_MainTex": "near/a.png", "_Mask": "far/b.png"}})"},
           {"looks/bare.mat", R"({"shader": "Engine/Unlit"})"},
           {"near/a.png", MakePng(kRed, 8)},
           {"near_lod1/a.png", MakePng(kRed, 2)},
           {"far/b.png", MakePng(kBlue)}});
    // As a scene's root has it: enabled already, with materials that wait for an owner.
    attach = SceneObject::Create("Main")->AddComponent<MaterialAttach>();
    // Without automatic enabling nothing is loaded until a test names an owner.
    attach->materials = {{.materialId = 1, .isAutoEnable = false}, {.materialId = 2, .isAutoEnable = false}};
    // Fills in the material of each item, which is why it is read only afterwards.
    attach->CreateSharedMaterials();
    material = attach->materials[0].material;
  }

  bool AwaitReady() {
    return RunUntil([&] { return attach->IsMaterialCanRendering(material); });
  }
  // Counts the full textures alone: 2 when both are held, whatever happens to the low-detail twin.
  int CountReferences() const { return textures.GetRefCount("near", "a.png") + textures.GetRefCount("far", "b.png"); }

  Ref<MaterialAttach> attach;
  Ref<Material> material;
};

TEST_F(MaterialTextures, ReachAMaterialAndItsClonesTogetherAndGoWithTheOwner) {
  HoldBack("far");
  // Cloned before any texture has arrived, so the clone has to be supplied later along with its
  // original.
  const Ref<Material> clone = MaterialDatas::GetClonedMaterial(material);
  EXPECT_FALSE(attach->IsMaterialCanRendering(material));
  attach->EnableAllMaterials(Owner::Actor, false);
  EXPECT_TRUE(attach->IsMaterialCanRendering(attach->materials[1].material)) << "it has no textures to wait for";
  ASSERT_TRUE(RunUntil([&] { return CountReferences() == 1; }));
  // The first texture is here, but the material gets none until both are, so that it never shows
  // half dressed.
  EXPECT_FALSE(attach->IsAllMaterialCanRendering() || material->GetMainTexture());

  LetThrough();
  ASSERT_TRUE(AwaitReady());
  EXPECT_EQ(material->GetMainTexture()->GetWidth(), 8);
  EXPECT_EQ(clone->GetTexture("_Mask"), textures.DetectionAsset("far", "b.png"));

  // A second owner comes and goes while the first remains, which must leave both references in
  // place. They go with the last owner.
  attach->EnableMaterial(material, Owner::SRPEffect, false);
  attach->DisableMaterial(material, Owner::SRPEffect);
  EXPECT_EQ(CountReferences(), 2);
  attach->DisableMaterial(material, Owner::Actor);
  EXPECT_EQ(CountReferences(), 0);

  // What is loaded arrives inside an urgent request, here the low-detail set.
  content->Fetch("near_lod1");
  // With this priority the material has to be ready when EnableMaterial returns, without a frame
  // in between. Passing true there picks the low-detail set.
  attach->SetLoadPriority(LoadPriority::UIRenderSync);
  attach->EnableMaterial(material, Owner::Scene, true);
  EXPECT_TRUE(attach->IsMaterialCanRendering(material));
  EXPECT_EQ(material->GetMainTexture()->GetWidth(), 2);
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(MaterialTextures, FollowTheComponentThroughDisablingRebuildingAndDestruction) {
  attach->SetEnabled(false);
  // On a disabled component the owner is remembered but nothing is requested; enabling the
  // component starts the load.
  attach->EnableMaterial(material, Owner::Scene, false);
  RunFrames(3);
  EXPECT_EQ(content->server.CountRequests("/near"), 0);
  attach->SetEnabled(true);
  ASSERT_TRUE(AwaitReady());
  attach->SetEnabled(false);
  EXPECT_EQ(CountReferences(), 0);
  // The owner need not be named again: disabling the component gave up the textures, not the
  // owner's wish.
  attach->SetEnabled(true);
  ASSERT_TRUE(AwaitReady());

  // Rebuilding gives back what the old items held.
  attach->CreateSharedMaterials();
  EXPECT_EQ(CountReferences(), 0);

  attach->SetEnabled(false);
  const MaterialAttach::MaterialItem extra[] = {{material, 1, MaterialDatas::GetSharedMaterialAttachTextures(1)}};
  attach->AddAttachItem(4, extra);
  // Adding under the same number twice must not count twice: two textures give 2 references, not
  // 4. These items load although the component is disabled.
  attach->AddAttachItem(4, extra);
  ASSERT_TRUE(RunUntil([&] { return CountReferences() == 2; }));
  DestroyImmediate(attach);
  EXPECT_EQ(CountReferences(), 0);
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(MaterialTextures, ACancelledLoadHoldsNothingAndAFailedOneNeverShows) {
  HoldBack("near");
  content->server.Inject("/far", HttpServer::Fault::NotFound);
  attach->EnableMaterial(material, Owner::Scene, false);
  // The download has to be under way before the owner leaves, as this is about a load cancelled in
  // the middle.
  ASSERT_TRUE(AwaitHeldBack());
  attach->DisableMaterial(material, Owner::Scene);
  content->server.Release();
  RunFrames(5);
  // What arrives after the cancellation must not end up in the pool.
  EXPECT_FALSE(textures.IsExistsAsset("near", "a.png"));

  content->Fetch("near");
  attach->EnableMaterial(material, Owner::Scene, false);
  // One texture is held and the other has failed for good.
  ASSERT_TRUE(RunUntil([&] { return textures.IsLoadAssetFail("far", "b.png") && CountReferences() == 1; }, 0.5));
  RunFrames(2);
  // A material with a failed texture stays hidden, but the reference to its loaded one must still
  // be given back when the component is disabled.
  EXPECT_FALSE(attach->IsMaterialCanRendering(material));
  attach->SetEnabled(false);
  EXPECT_EQ(CountReferences(), 0);
}

TEST_F(MaterialTextures, APlaceholderShowsOnlyIfItCostsNoDownload) {
  attach->isUseLodPlaceHolder = true;
  attach->CreateSharedMaterials();
  attach->EnableMaterial(material, Owner::Scene, false);
  // The twin has not been fetched, so no placeholder is downloaded: the material may be drawn at
  // once, without a texture.
  EXPECT_TRUE(attach->IsMaterialCanRendering(material));
  EXPECT_FALSE(material->GetMainTexture());

  attach->SetEnabled(false);
  content->Fetch("near_lod1");
  attach->SetEnabled(true);
  // Now the twin costs no download and is shown at once. It is borrowed, with no reference left on
  // it, until the full image takes its place.
  EXPECT_EQ(material->GetMainTexture()->GetWidth(), 2);
  EXPECT_EQ(textures.GetRefCount("near_lod1", "a.png"), 0);
  ASSERT_TRUE(RunUntil([&] { return material->GetMainTexture()->GetWidth() == 8; }));

  attach->SetEnabled(false);
  attach->SetEnabled(true);
  // The full image is still in the pool, so it is shown directly, without the placeholder.
  EXPECT_EQ(material->GetMainTexture()->GetWidth(), 8);
}

using MaterialClones = AttachTest;

TEST_F(MaterialClones, MaterialsOfAShaderAreInstancedOnlyWhenEveryOneOfThemAllowsIt) {
  Serve(
      {{"things/trio.template",
        R"({"components": [{"type": "Engine.MeshRenderer", "materials": ["looks/a.mat", "looks/b.mat", "looks/c.mat"]}]})"},
       {"looks/a.mat", R"({"shader": "Engine/Unlit", "enableInstancing": true})"},
       {"looks/b.mat", R"({"shader": "Engine/Unlit", "colors": {"_Color": [1, 0, 0, 1]}})"},
       {"looks/c.mat", R"({"shader": "Engine/Sprite", "enableInstancing": true})"}});
  std::map<std::string, std::vector<bool>> instancedByShader;
  // Ids start at 1 without gaps, so the first null ends the loop.
  for (int id = 1; const Ref<Material> material = MaterialDatas::GetSharedMaterial(id); ++id) {
    instancedByShader[material->GetShader()->GetName()].push_back(material->enableInstancing);
  }
  // a.mat allows instancing, but b.mat has the same shader and does not, so both lose it. c.mat is
  // alone with its shader and keeps it.
  EXPECT_THAT(instancedByShader, ElementsAre(testing::Pair("Engine/Sprite", ElementsAre(true)),
                                             testing::Pair("Engine/Unlit", ElementsAre(false, false))));
}

TEST_F(MaterialClones, ARecycledCloneTakesItsRecordAndOnlyTheSharedTexturesThatItsShaderDeclares) {
  Serve({{"things/glow.template",
          R"({"components": [{"type": "Engine.MeshRenderer", "materials": ["looks/glow.mat"]}]})"},
         {"looks/glow.mat", R"({"shader": "glow.shader", "floats": {"_Power": 3}})"},
         {"looks/glow.shader", R"(@shader "Srp/Glow"
@property _MainTex texture white
@property _Power float 1
@pass
@vertex
void main() {}
@fragment
void main() {})"}});
  const Ref<Material> shared = MaterialDatas::GetSharedMaterial(1);
  ASSERT_TRUE(shared);
  // Leaves one clone in the pool, so that the next request is served by recycling and the one
  // after it has to make a new one.
  MaterialDatas::ReleaseClonedMaterial(MaterialDatas::GetClonedMaterial(shared));
  RunFrames();
  ASSERT_EQ(MaterialDatas::GetMaterialPoolCount(), 1);

  // What the shared material's users have done to it since it was made.
  const auto picture = New<Texture2D>(), undeclared = New<Texture2D>();
  shared->SetTexture("_MainTex", picture);
  shared->SetTextureScale("_MainTex", {2, 3});
  shared->SetTextureOffset("_MainTex", {0.5f, 0.25f});
  shared->SetTexture("_Extra", undeclared);
  shared->SetFloat("_Power", 9);

  const Ref<Material> recycled = MaterialDatas::GetClonedMaterial(shared);
  EXPECT_EQ(MaterialDatas::GetMaterialPoolCount(), 0);
  EXPECT_EQ(recycled->GetTexture("_MainTex"), picture);
  EXPECT_EQ(recycled->GetTextureScale("_MainTex"), Vector2(2, 3));
  EXPECT_EQ(recycled->GetTextureOffset("_MainTex"), Vector2(0.5f, 0.25f));
  // The shader declares _MainTex and _Power only, so _Extra does not carry over to a recycled
  // clone.
  EXPECT_FALSE(recycled->GetTexture("_Extra"));
  // Values come from the record, 3, and not from the shared material, where a user has set 9.
  EXPECT_EQ(recycled->GetFloat("_Power"), 3);

  const Ref<Material> made = MaterialDatas::GetClonedMaterial(shared);
  EXPECT_EQ(made->GetTexture("_Extra"), undeclared) << "a new clone is a whole copy";
  EXPECT_EQ(made->GetFloat("_Power"), 3) << "with its record applied";
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

// A minimal effect that reports its start and end, so that MaterialPropertyBlocks knows which
// renderers belong to instances of one effect.
class TestEffect : public Behaviour, public ISharedBlockEffect {
  TAVRINE_OBJECT(TestEffect, Behaviour)

 public:
  std::vector<Ref<Renderer>> GetEffectRenderers() const override { return GetComponentsInChildren<Renderer>(true); }
  void OnWake() override { MaterialPropertyBlocks::OnEffectAwake(this); }
  void OnDestroy() override { MaterialPropertyBlocks::OnEffectDestroy(this); }
};
TAVRINE_DEFINE(TestEffect, "Test.Effect") {}

class PropertyBlocks : public AttachTest {
 protected:
  PropertyBlocks() {
    // The two templates differ only in whether the particle system loops, which decides whether
    // their instances share values.
    const std::string effect = R"({"components": [{"type": "Test.Effect"}, {"type": "Engine.ParticleSystem", "loop": $},
                                                  {"type": "Engine.ParticleRenderer"}]})";
    Serve({{"things/fire.template", Replace(effect, "$", "true")},
           {"things/hit.template", Replace(effect, "$", "false")}});
  }

  /// Gives the renderers 1, 2, 3... in turn, and returns what they are drawn with.
  std::vector<float> Count(const std::vector<Ref<SceneObject>>& effects, bool isShared = true) {
    // A new frame ends the sharing of the last one; otherwise its first value would still count.
    RunFrames();
    float value = 0;
    for (const auto& effect : effects) {
      // The value rises even when the renderer is given a shared one instead, so the result shows
      // whose value it got.
      MaterialPropertyBlocks::SetPropertyBlockFloat(effect->GetComponent<Renderer>(), "_Age", ++value, isShared);
    }
    // Values reach the blocks only here, so reading them earlier would return old ones.
    MaterialPropertyBlocks::OnPipelineMonitorRenderBegin();
    std::vector<float> values;
    for (const auto& effect : effects)
      values.push_back(effect->GetComponent<Renderer>()->GetPropertyBlock().GetFloat("_Age"));
    return values;
  }
};

TEST_F(PropertyBlocks, InstancesOfALoopingEffectShareTheFramesFirstValue) {
  const auto one = Spawn("fire"), two = Spawn("fire"), above = Spawn("fire"), loose = Instantiate(one);
  above->GetComponent<Renderer>()->sortingOrder = 5;
  // The second takes over the first's 1. The third has another sorting order, and the fourth was
  // copied from an instance instead of spawned, so these keep their own 3 and 4.
  EXPECT_THAT(Count({one, two, above, loose}), ElementsAre(1, 1, 3, 4));
  // The order of the calls decides: "two" comes before "one" this time, and both get its 2.
  EXPECT_THAT(Count({loose, two, one}), ElementsAre(1, 2, 2));
  EXPECT_THAT(Count({one, two}, false), ElementsAre(1, 2));
  DestroyImmediate(above);
  EXPECT_THAT(Count({one, two}), ElementsAre(1, 1));
  MaterialPropertyBlocks::isUseSharedProperytBlock = false;
  EXPECT_THAT(Count({one, two}), ElementsAre(1, 2));
}

TEST_F(PropertyBlocks, ValuesWaitForRenderingAndAnEffectThatPlaysOnceKeepsItsOwn) {
  const auto one = Spawn("hit"), two = Spawn("hit"), three = Spawn("hit");
  EXPECT_THAT(Count({one, two, three}), ElementsAre(1, 2, 3));

  const auto renderer = one->GetComponent<Renderer>();
  const auto texture = New<Texture2D>();
  MaterialPropertyBlocks::SetPropertyBlockTexture(renderer, "_Tex", texture, false);
  MaterialPropertyBlocks::SetPropertyBlockColor(two->GetComponent<Renderer>(), "_Tint", kRed, false);
  // Its colour is still waiting, so the step before rendering has to pass over a renderer that no
  // longer exists.
  DestroyImmediate(two);
  EXPECT_FALSE(renderer->GetPropertyBlock().Has("_Tex"));
  MaterialPropertyBlocks::OnPipelineMonitorRenderBegin();
  EXPECT_EQ(renderer->GetPropertyBlock().GetTexture("_Tex"), texture);
  // Setting a texture must not wipe the number set in an earlier frame.
  EXPECT_EQ(renderer->GetPropertyBlock().GetFloat("_Age"), 1);

  // Taken away again, the texture leaves the block as that of a renderer that never had one.
  const auto other = three->GetComponent<Renderer>();
  // Both get the same number, so that the comparison at the end can differ only by what the
  // texture left behind.
  for (const auto& each : {renderer, other}) MaterialPropertyBlocks::SetPropertyBlockFloat(each, "_Age", 4, false);
  // A null texture removes the entry instead of storing an empty one.
  MaterialPropertyBlocks::SetPropertyBlockTexture(renderer, "_Tex", nullptr, false);
  MaterialPropertyBlocks::OnPipelineMonitorRenderBegin();
  EXPECT_FALSE(renderer->GetPropertyBlock().Has("_Tex"));
  EXPECT_TRUE(renderer->GetPropertyBlock().HasSameValues(other->GetPropertyBlock()));
}

TEST_F(PropertyBlocks, AFrameInWhichMoreOfThemChangeThanEverTakesNothingFromTheHeap) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "allocations are not counted under the sanitiser";
#endif
  // They come one a frame, and each changes only in its first.
  std::vector<Ref<SceneObject>> effects;
  // At most one renderer changes in a frame here, and then all 20 change at once. Room for the
  // changes must therefore grow as renderers arrive, not when a busy frame needs it.
  for (int i = 0; i < 20; ++i) {
    effects.push_back(Spawn("hit"));
    Count({effects.back()}, false);
  }
  const auto changeAll = [&] {
    for (const auto& effect : effects) {
      MaterialPropertyBlocks::SetPropertyBlockFloat(effect->GetComponent<Renderer>(), "_Age", 7, false);
    }
    MaterialPropertyBlocks::OnPipelineMonitorRenderBegin();
  };
  EXPECT_EQ(AllocationsOf(changeAll), 0);
  // Shows that the frame did its work, as doing nothing would also allocate nothing.
  for (const auto& effect : effects)
    EXPECT_EQ(effect->GetComponent<Renderer>()->GetPropertyBlock().GetFloat("_Age"), 7);
}

using RendererVisibility = EngineTest;

TEST_F(RendererVisibility, OneOwnerNeverUndoesAnother) {
  using enum Renderers::RendererTag;
  const auto effect = SceneObject::Create("Fire")->AddComponent<MeshRenderer>();
  const auto actor = SceneObject::Create("Hero")->AddComponent<MeshRenderer>();
  Renderers::Add(actor, Actor);
  // The switch is set before any effect is registered, so it has to apply to renderers that are
  // added later too, and only to those with this tag.
  Renderers::SetForceRenderingOffInPowerTesting(Effect, true);
  Renderers::Add(effect, Effect);
  EXPECT_TRUE(effect->forceRenderingOff);
  EXPECT_FALSE(actor->forceRenderingOff);

  RendererVisibles::SetForceRenderingOff(effect, true, RenderingReason::Material);
  // Two reasons hid the effect. Withdrawing one leaves it hidden by the other, and it shows again
  // when the last is gone.
  Renderers::SetForceRenderingOffInPowerTesting(Effect, false);
  EXPECT_TRUE(effect->forceRenderingOff);
  EXPECT_FALSE(RendererVisibles::IsSetForceReneringOff(effect, RenderingReason::PowerTesting));
  RendererVisibles::SetForceRenderingOff(effect, false, RenderingReason::Material);
  EXPECT_FALSE(effect->forceRenderingOff);
}

TEST_F(RendererVisibility, ForgottenRenderersAreReportedOnce) {
  for (int i = 0; i < 10005; ++i) {
    const auto renderer = SceneObject::Create("Leak")->AddComponent<MeshRenderer>();
    RendererVisibles::SetForceRenderingOff(renderer, true, RenderingReason::Culling);
    MaterialPropertyBlocks::SetPropertyBlockInt(renderer, MaterialPropertyBlocks::ShaderID::stencil, 1, false);
    // Three renderers leave RendererVisibles but not MaterialPropertyBlocks, so the two lists pass
    // their limit at different times.
    if (i < 3) RendererVisibles::UnRegister(renderer);
  }
  // Both report at their 10001st renderer: the blocks at the 10001st pass, the visibles three
  // passes later. They grow on to 10005 and 10002 without reporting again.
  EXPECT_THAT(TakeErrors(), ElementsAre(testing::ContainsRegex("MaterialPropertyBlocks.*10001"),
                                        testing::ContainsRegex("RendererVisibles.*10001")));
}

}  // namespace
}  // namespace tavrine
