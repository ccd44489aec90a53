/*
 * Checks which level of detail WebGLActors picks from an actor's size on the screen, and how many
 * actors it handles in one update. The fixture makes the camera, then initializes WebGLActors, and
 * AddFigure registers and enables an actor. The tests change scale, bias or registration, call
 * Update and read the level back from MeshAttach.
 */
#include "actors/render/webgl_actors.h"
#include "assets/attach/material_attach.h"
#include "assets/attach/mesh_attach.h"
#include "engine/gfx/components/camera.h"
#include "engine/scene/declaration.h"
#include "engine/scene/transform.h"
#include "support/client/pipeline_test.h"

namespace tavrine {
namespace {

class Figure : public Component, public IActorRender {
  TAVRINE_OBJECT(Figure, Component)

 public:
  void GetAttach(Ref<MeshAttach>& meshAttach, Ref<MaterialAttach>& materialAttach) override {
    meshAttach = GetComponent<MeshAttach>();
    materialAttach = GetComponent<MaterialAttach>();
  }
  // At size 10 and a distance of 10, a scale of 0.29 gives extents of 2.9 and so 0.29 of the
  // screen: the scale is the screen size.
  Vector3 GetBoundExtents() override { return GetTransform()->GetLossyScale() * size; }
  int GetLevel() const { return GetComponent<MeshAttach>()->GetUseLodLevel(); }

  float size = 10;
};

TAVRINE_DEFINE(Figure, "Test.Figure") {}

/// The camera is 10 away and sees 10 to each side, so a tenth of a figure's extents is its size on the screen.
class ActorLod : public PipelineTest {
 protected:
  ActorLod() {
    AddCamera()->fieldOfView = 90;
    RunFrames();
    WebGLActors::Initialize();
  }

  // Without materials GetAttach hands out a null material, and Update leaves such an actor at
  // level 0.
  static Ref<Figure> AddFigure(bool hasMaterials = true) {
    const Ref<SceneObject> object = SceneObject::Create("Figure");
    object->AddComponent<MeshAttach>()->lodEnableMethod = MeshAttach::LodEnableMethod::DynamicEnable;
    if (hasMaterials) object->AddComponent<MaterialAttach>();
    const auto figure = object->AddComponent<Figure>();
    WebGLActors::AddActor(figure);
    WebGLActors::OnEnable(figure);
    WebGLActors::SetIsUseLODCulling(figure, true, 0);
    return figure;
  }
};

TEST_F(ActorLod, TheLevelFollowsTheSizeOnTheScreenAndTheBias) {
  const Ref<Figure> figure = AddFigure(), incomplete = AddFigure(false);
  // The bias moves the level only within 0 to 2: INT_MAX must not overflow, and -5 does not bring
  // back what is culled at 0.03.
  const struct {
    float screenSize;
    int bias, level;
  } cases[] = {{0.31f, 0, 0}, {0.29f, 0, 1}, {0.2f, 1, 2},  {0.2f, INT_MAX, 2},
               {0.2f, -5, 0}, {0.14f, 0, 2}, {0.03f, -5, 3}};
  for (const auto& [screenSize, bias, level] : cases) {
    for (const auto& each : {figure, incomplete}) each->GetTransform()->SetLocalScale(Vector3(screenSize));
    WebGLActors::SetIsUseLODCulling(figure, true, bias);
    WebGLActors::Update();
    EXPECT_EQ(figure->GetLevel(), level) << screenSize << " " << bias;
  }
  EXPECT_EQ(incomplete->GetLevel(), 0);

  // The extents are cached, so the new size counts only after SetBoundsDirty: 1000 * 0.03 is 30,
  // or 3 on the screen.
  figure->size = 1000;
  WebGLActors::Update();
  EXPECT_EQ(figure->GetLevel(), 3);
  WebGLActors::SetBoundsDirty(figure);
  WebGLActors::Update();
  EXPECT_EQ(figure->GetLevel(), 0);
}

TEST_F(ActorLod, FiftyEnabledActorsHaveTheirTurnInAFrame) {
  std::vector<Ref<Figure>> figures(70);
  // Extents of 10 at this distance are about 0.01 of the screen, so an actor goes to level 3 at
  // its first turn.
  for (Ref<Figure>& figure : figures) (figure = AddFigure())->GetTransform()->SetLocalPosition({0, 0, 1000});
  const auto countHidden = [&] {
    return std::ranges::count_if(figures, [](auto& each) { return each->GetLevel() == 3; });
  };
  WebGLActors::OnDisable(figures[0]);
  WebGLActors::Update();
  EXPECT_EQ(countHidden(), 50);
  // One of the 70 is disabled, 50 are done and this one leaves before its turn, so the next update
  // hides the other 18: 50 + 18 = 68.
  WebGLActors::RemoveActor(figures[51]);
  WebGLActors::Update();
  EXPECT_EQ(countHidden(), 68);
  WebGLActors::OnEnable(figures[0]);
  WebGLActors::Update();
  WebGLActors::Update();
  EXPECT_EQ(countHidden(), 69);
}

}  // namespace
}  // namespace tavrine
