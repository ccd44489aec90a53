#include <benchmark/benchmark.h>
#include <malloc.h>

#include "engine/gfx/device/gl_state.h"
#include "engine/gfx/device/gpu_program.h"
#include "engine/gfx/shading/engine_properties.h"
#include "render/instancing/gpu_instances.h"
#include "support/client/pipeline_test.h"
#include "support/cpu_time.h"

namespace tavrine {
namespace {

constexpr int kFlowers = 10000, kFrames = 20;
/// Played before either side is timed: the first frames after the other side's cost up to twice the settled ones, for
/// a dozen frames or more.
constexpr int kSettlingFrames = 40;

class Meadow : public PipelineTest {
 public:
  Meadow() {
    AddCamera();
    for (int i = 0; i < kFlowers; ++i) {
      const Vector3 place(-1 + (i % 100 + 0.5f) / 50, -1 + (i / 100 + 0.5f) / 50, 0);
      matrices.push_back(glm::scale(glm::translate(Matrix4(1), place), Vector3(0.01f)));
    }
  }

  std::vector<Ref<MeshRenderer>> AddRenderers() {
    std::vector<Ref<MeshRenderer>> renderers;
    for (const Matrix4& matrix : matrices)
      renderers.push_back(AddMesh(Mesh::GetQuad(), material, matrix[3], Vector3(0.01f)));
    return renderers;
  }

  /// Up to the driver's last work for the frames, which its own threads may do after the frame has returned.
  double CpuSecondsPerFrame() {
    Render();
    RunFrames(kSettlingFrames);
    GraphicsDevice::Finish();
    return CpuSecondsOf([&] {
             RunFrames(kFrames);
             GraphicsDevice::Finish();
           }) /
           kFrames;
  }

  Ref<Material> material = MakeUnlit(Color(1, 0.8f, 0.2f));
  std::vector<Matrix4> matrices;

 private:
  void TestBody() override {}
};

/// The least that drawing the same copies takes: into the same target, with the program that the engine draws them
/// with, bound once a frame, and for each run of copies the block of their matrices and one instanced draw. A frame
/// ends with a flush, which hands its draws to the driver's threads without waiting for them, so that the frames reach
/// the driver one by one, as the engine's do: kept back, the draws of frame after frame into the same target were
/// gathered into larger batches, and every sixth or so frame cost twice the others.
class BareInstancedLoop {
 public:
  explicit BareInstancedLoop(Meadow& meadow) : material_(meadow.material) {
    matrices_ = New<ConstantBuffer>();
    matrices_->SetData<Matrix4>(meadow.matrices);
    Shader& shader = *material_->GetShader();
    const int pass = material_->FindPass("Forward");
    program_ =
        shader.GetVariant(shader.GetPasses()[pass], material_->GetKeywordMask(shader) | shader.GetGlobalKeywordMask(),
                          Shader::Geometry::Instanced);
    count_ = static_cast<int>(meadow.matrices.size());
  }

  void Run() const {
    const Ref<RenderTexture> target = Graphics::GetBackBuffer();
    gl::BindTarget({target->GetDeviceTexture(), target->GetDeviceDepth()});
    gl::SetViewport({0, 0, target->GetWidth(), target->GetHeight()});
    gl::Clear(kBlack, 1.f);
    const ValueSources values{
        .material = &material_->GetValues(), .instances = matrices_.Get(), .instanceTotal = count_};
    program_->Bind(values, Matrix4(1));
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    const GLuint block = glGetUniformBlockIndex(program, "engine_Instances");
    Mesh& quad = *Mesh::GetQuad();
    gl::BindArrays(quad.GetDeviceArrays());
    const int indices = quad.GetSubMesh(0).count;
    const GLuint buffer = matrices_->GetDeviceBuffer();
    for (int first = 0; first < count_; first += GpuProgram::kInstancesPerRun) {
      const int copies = std::min(GpuProgram::kInstancesPerRun, count_ - first);
      glBindBufferRange(GL_UNIFORM_BUFFER, block, buffer, sizeof(Matrix4) * first,
                        sizeof(Matrix4) * GpuProgram::kInstancesPerRun);
      glDrawElementsInstanced(GL_TRIANGLES, indices, GL_UNSIGNED_INT, nullptr, copies);
    }
    glFlush();
  }

 private:
  Ref<Material> material_;
  Ref<ConstantBuffer> matrices_;
  GpuProgram* program_ = nullptr;
  int count_ = 0;
};

/// While it lives, memory that is freed at the top of the heap stays with the program. The driver takes memory for
/// each frame's draws and frees it before the next. Handed back to the system at a frame's end, the same pages are
/// faulted in again by the next frame, which nearly doubles a frame of either side at random. Afterwards the heap
/// gives back what it holds past the usual bound again.
class KeptHeap {
 public:
  KeptHeap() { mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max()); }
  ~KeptHeap() { mallopt(M_TRIM_THRESHOLD, kUsualBound); }
  KeptHeap(const KeptHeap&) = delete;
  KeptHeap& operator=(const KeptHeap&) = delete;

 private:
  static constexpr int kUsualBound = 128 << 10;
};

/// A frame without flowers, the same flowers as ordinary renderers, then as one instanced draw, and the floor of that.
void InstancedMeadow(benchmark::State& state) {
  const KeptHeap heap;
  Meadow meadow;
  struct Round {
    double empty, ordinary, instanced, bare;
  };
  const auto play = [&] {
    Round round{};
    round.empty = meadow.CpuSecondsPerFrame();
    const std::vector<Ref<MeshRenderer>> renderers = meadow.AddRenderers();
    round.ordinary = meadow.CpuSecondsPerFrame();
    for (const Ref<MeshRenderer>& renderer : renderers) DestroyImmediate(renderer->GetSceneObject());

    const int key =
        GPUInstances::Instance().AddInstancing(Mesh::GetQuad(), meadow.material, meadow.matrices, false, -1, {});
    round.instanced = meadow.CpuSecondsPerFrame();
    GPUInstances::Instance().RemoveInstancing(key);

    const BareInstancedLoop loop(meadow);
    for (int frame = 0; frame < kSettlingFrames; ++frame) loop.Run();
    GraphicsDevice::Finish();
    round.bare = CpuSecondsOf([&] {
                   for (int frame = 0; frame < kFrames; ++frame) loop.Run();
                   GraphicsDevice::Finish();
                 }) /
                 kFrames;
    return round;
  };
  // The program's first round of all this costs both sides up to half as much again.
  play();
  double ordinary = 0, instanced = 0, empty = 0, bare = 0;
  for (auto _ : state) {
    const Round round = play();
    empty += round.empty;
    ordinary += round.ordinary;
    instanced += round.instanced;
    bare += round.bare;
  }
  state.counters["ordinary_ms"] = ordinary / state.iterations() * 1000;
  state.counters["instanced_ms"] = instanced / state.iterations() * 1000;
  state.counters["times_cheaper"] = ordinary / instanced;
  // What the flowers themselves cost, above a frame without them.
  state.counters["empty_ms"] = empty / state.iterations() * 1000;
  state.counters["flowers_times_cheaper"] = (ordinary - empty) / (instanced - empty);
  state.counters["bare_ms"] = bare / state.iterations() * 1000;
  state.counters["ratio"] = instanced / bare;
}
BENCHMARK(InstancedMeadow)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavrine
