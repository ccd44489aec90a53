#include "support/draw_floor.h"

#include <ctime>

#include "engine/gfx/device/gl_state.h"
#include "support/driver_calls.h"

namespace tavrine {
namespace {

/// This thread's time only, and without the wait: the software driver fills pixels on others. With a timer, the calls
/// into the driver are timed too, which slows them.
template <class Work>
double MeasureSubmission(Work work, DriverTimer* timer = nullptr) {
  const auto now = [] {
    timespec time;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return time.tv_sec + time.tv_nsec * 1e-9;
  };
  gl::Clear(kBlack, 1.f);
  if (timer) timer->Start();
  const double start = now();
  work();
  const double seconds = now() - start;
  if (timer) timer->Stop();
  GraphicsDevice::Finish();
  return seconds;
}

/// The driver's seconds of one timed submission.
template <class Work>
double MeasureDriver(Work work, DriverTimer& timer) {
  const double before = timer.Get().seconds;
  MeasureSubmission(work, &timer);
  return timer.Get().seconds - before;
}

/// Draws with the program and the arrays that the engine's last draw left bound. Like any hand-written loop, it reads
/// each object's matrix where the object keeps it and works out its inverse, and keeps the colours in a list of its
/// own.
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
      draws_.push_back({item->renderer->GetTransform().Get(), item->piece.material->GetColor("_Color")});
    }
  }

  void Run() const { Run<Driver>(); }
  /// The same loop with calls that do nothing: what it costs outside the driver.
  void RunOwnPart() const { Run<NoDriver>(); }

 private:
  struct Driver {
    static void Uniform4fv(GLint at, GLsizei count, const GLfloat* values) { glUniform4fv(at, count, values); }
    static void UniformMatrix4fv(GLint at, GLsizei count, GLboolean transpose, const GLfloat* values) {
      glUniformMatrix4fv(at, count, transpose, values);
    }
    static void DrawElements(GLenum mode, GLsizei count, GLenum type, const void* offset) {
      glDrawElements(mode, count, type, offset);
    }
  };
  struct NoDriver {
    [[gnu::noinline]] static void Uniform4fv(GLint, GLsizei, const GLfloat* values) {
      benchmark::DoNotOptimize(values);
    }
    [[gnu::noinline]] static void UniformMatrix4fv(GLint, GLsizei, GLboolean, const GLfloat* values) {
      benchmark::DoNotOptimize(values);
    }
    [[gnu::noinline]] static void DrawElements(GLenum, GLsizei count, GLenum, const void*) {
      benchmark::DoNotOptimize(count);
    }
  };

  template <class Calls>
  void Run() const {
    Color held;
    for (const Draw& draw : draws_) {
      const Matrix4& toWorld = draw.transform->GetLocalToWorld();
      if (std::exchange(held, draw.color) != draw.color) Calls::Uniform4fv(color_, 1, &held.r);
      Calls::UniformMatrix4fv(toWorld_, 1, GL_FALSE, &toWorld[0].x);
      if (toObject_ >= 0) {
        const Matrix4 toObject = glm::inverse(toWorld);
        Calls::UniformMatrix4fv(toObject_, 1, GL_FALSE, &toObject[0].x);
      }
      Calls::DrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
    }
  }

  struct Draw {
    const Transform* transform;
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

  // The engine is run plainly for its processor time, and again with its calls into the driver timed; the floor's own
  // part is its loop with calls that do nothing.
  DriverTimer timer;
  double engine = 0, bare = 0, engineDriver = 0, bareOwn = 0;
  for (auto _ : state) {
    engine += MeasureSubmission(drawWithEngine);
    engineDriver += MeasureDriver(drawWithEngine, timer);
    bare += MeasureSubmission([&] { bareLoop.Run(); });
    bareOwn += MeasureSubmission([&] { bareLoop.RunOwnPart(); });
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["engine_ms"] = engine * 1000 / iterations;
  state.counters["ratio"] = engine / bare;
  state.counters["engine_own_ms"] = (engine - engineDriver) * 1000 / iterations;
  state.counters["floor_own_ms"] = bareOwn * 1000 / iterations;
  state.counters["own_ratio"] = (engine - engineDriver) / bareOwn;
}

}  // namespace tavrine
