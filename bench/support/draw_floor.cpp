#include "support/draw_floor.h"

#include <ctime>

#include "engine/gfx/device/gl_state.h"

namespace tavrine {
namespace {

/// This thread's time only, and without the wait: the software driver fills pixels on others.
template <class Work>
double MeasureSubmission(Work work) {
  const auto now = [] {
    timespec time;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return time.tv_sec + time.tv_nsec * 1e-9;
  };
  gl::Clear(kBlack, 1.f);
  const double start = now();
  work();
  const double seconds = now() - start;
  GraphicsDevice::Finish();
  return seconds;
}

/// Draws with the program and the arrays that the engine's last draw left bound.
class BareLoop {
 public:
  explicit BareLoop(std::span<const CullingResults::Item* const> items)
      : indexCount_(items.front()->piece.mesh->GetSubMesh(0).count) {
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    toWorld_ = glGetUniformLocation(program, "engine_ObjectToWorld");
    toObject_ = glGetUniformLocation(program, "engine_WorldToObject");
    color_ = glGetUniformLocation(program, "_Color");
    for (const CullingResults::Item* item : items) {
      const Matrix4 matrix = item->renderer->GetDrawMatrix();
      draws_.push_back({matrix, glm::inverse(matrix), item->piece.material->GetColor("_Color")});
    }
  }

  void Run() const {
    Color held;
    for (const Draw& draw : draws_) {
      if (std::exchange(held, draw.color) != draw.color) glUniform4fv(color_, 1, &held.r);
      glUniformMatrix4fv(toWorld_, 1, GL_FALSE, &draw.toWorld[0].x);
      if (toObject_ >= 0) glUniformMatrix4fv(toObject_, 1, GL_FALSE, &draw.toObject[0].x);
      glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
    }
  }

 private:
  struct Draw {
    Matrix4 toWorld, toObject;
    Color color;
  };

  std::vector<Draw> draws_;
  int indexCount_;
  GLint toWorld_, toObject_, color_;
};

}  // namespace

void CompareWithBareDraws(benchmark::State& state, RenderContext& context, const CullingResults& results,
                          const DrawSettings& settings) {
  const auto drawWithEngine = [&] { context.DrawRenderers(results, settings, {kOpaqueQueues}); };
  const int drawsBefore = GraphicsDevice::GetCounters().drawCalls;
  drawWithEngine();
  state.counters["draws"] = GraphicsDevice::GetCounters().drawCalls - drawsBefore;
  std::vector<const CullingResults::Item*> sorted;
  results.Select({kOpaqueQueues}, settings.sorting, sorted);
  const BareLoop bareLoop(sorted);

  double engine = 0, bare = 0;
  for (auto _ : state) {
    engine += MeasureSubmission(drawWithEngine);
    bare += MeasureSubmission([&] { bareLoop.Run(); });
  }
  state.counters["engine_ms"] = engine * 1000 / state.iterations();
  state.counters["ratio"] = engine / bare;
}

}  // namespace tavrine
