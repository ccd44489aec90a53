#include "support/driver_calls.h"

#include <dlfcn.h>

#include <ctime>

#include "engine/gfx/device/gl_state.h"

namespace tavrine {
namespace {

int64_t ThreadNanoseconds() {
  timespec time;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
  return time.tv_sec * 1'000'000'000LL + time.tv_nsec;
}

/// Whether a pointer still holds the library's look-up stub, which lies in the library itself, where the pointers do.
bool IsStub(void* pointer) {
  Dl_info stub{}, library{};
  return dladdr(pointer, &stub) && dladdr(reinterpret_cast<void*>(&epoxy_glDrawElements), &library) &&
         stub.dli_fbase == library.dli_fbase;
}

enum class Kind { kState, kUniform, kOther };

struct Totals {
  int64_t nanoseconds = 0, calls = 0, stateCalls = 0, uniformCalls = 0;
  /// Pairs of readings with nothing between them, taken among the calls.
  int64_t emptyNanoseconds = 0, emptyPairs = 0;
};
/// One call in so many is followed by an empty pair.
constexpr int64_t kEmptyPairEvery = 16;
Totals totals;

template <class Pointer, Pointer* slot, Kind kind>
struct Timed;

/// The timed stand-in for one entry point. The library behind the pointers looks an entry point up on its first call,
/// through a stub that calls whatever the pointer then holds, so a stand-in goes in only once the pointer has changed
/// from that stub, and it must never call the stub itself.
template <class Result, class... Arguments, Result (**slot)(Arguments...), Kind kind>
struct Timed<Result (*)(Arguments...), slot, kind> {
  using Pointer = Result (*)(Arguments...);
  static inline Pointer stub = nullptr, real = nullptr;

  static Result Call(Arguments... arguments) {
    struct Account {
      int64_t start = ThreadNanoseconds();
      ~Account() {
        totals.nanoseconds += ThreadNanoseconds() - start;
        ++totals.calls;
        totals.stateCalls += kind == Kind::kState;
        totals.uniformCalls += kind == Kind::kUniform;
        if (totals.calls % kEmptyPairEvery) return;
        const int64_t emptyStart = ThreadNanoseconds();
        totals.emptyNanoseconds += ThreadNanoseconds() - emptyStart;
        ++totals.emptyPairs;
      }
    } account;
    return real(arguments...);
  }

  static void Begin() {
    stub = IsStub(reinterpret_cast<void*>(*slot)) ? *slot : nullptr;
    real = nullptr;
  }
  static void Start() {
    if (*slot == stub || *slot == &Call) return;
    real = *slot;
    *slot = &Call;
  }
  static void Stop() {
    if (*slot == &Call) *slot = real;
  }
};

// Every entry point that the engine calls. One it calls that is missing here counts as the engine's own time.
// clang-format off
#define TAVRINE_DRIVER_ENTRY_POINTS(X)   \
  X(glActiveTexture, kState)             \
  X(glBindBuffer, kState)                \
  X(glBindBufferBase, kState)            \
  X(glBindBufferRange, kState)           \
  X(glBindFramebuffer, kState)           \
  X(glBindImageTexture, kState)          \
  X(glBindSampler, kState)               \
  X(glBindTexture, kState)               \
  X(glBindVertexArray, kState)           \
  X(glBlendEquation, kState)             \
  X(glBlendFuncSeparate, kState)         \
  X(glColorMask, kState)                 \
  X(glCullFace, kState)                  \
  X(glDepthFunc, kState)                 \
  X(glDepthMask, kState)                 \
  X(glDisable, kState)                   \
  X(glDisableVertexAttribArray, kState)  \
  X(glEnable, kState)                    \
  X(glEnableVertexAttribArray, kState)   \
  X(glFrontFace, kState)                 \
  X(glPolygonOffset, kState)             \
  X(glScissor, kState)                   \
  X(glStencilFunc, kState)               \
  X(glStencilMask, kState)               \
  X(glStencilOp, kState)                 \
  X(glUseProgram, kState)                \
  X(glViewport, kState)                  \
  X(glPixelStorei, kState)               \
  X(glClearColor, kState)                \
  X(glClearDepthf, kState)               \
  X(glVertexAttribPointer, kState)       \
  X(glVertexAttrib4f, kState)            \
  X(glUniform1fv, kUniform)              \
  X(glUniform1i, kUniform)               \
  X(glUniform2fv, kUniform)              \
  X(glUniform3fv, kUniform)              \
  X(glUniform4fv, kUniform)              \
  X(glUniformMatrix4fv, kUniform)        \
  X(glUniformBlockBinding, kUniform)     \
  X(glAttachShader, kOther)              \
  X(glBlitFramebuffer, kOther)           \
  X(glBufferData, kOther)                \
  X(glBufferSubData, kOther)             \
  X(glClear, kOther)                     \
  X(glCompileShader, kOther)             \
  X(glCompressedTexImage2D, kOther)      \
  X(glCreateProgram, kOther)             \
  X(glCreateShader, kOther)              \
  X(glDeleteBuffers, kOther)             \
  X(glDeleteFramebuffers, kOther)        \
  X(glDeleteProgram, kOther)             \
  X(glDeleteShader, kOther)              \
  X(glDeleteTextures, kOther)            \
  X(glDeleteVertexArrays, kOther)        \
  X(glDispatchCompute, kOther)           \
  X(glDrawElements, kOther)              \
  X(glDrawElementsInstanced, kOther)     \
  X(glFinish, kOther)                    \
  X(glFramebufferTexture2D, kOther)      \
  X(glGenBuffers, kOther)                \
  X(glGenFramebuffers, kOther)           \
  X(glGenSamplers, kOther)               \
  X(glGenTextures, kOther)               \
  X(glGenVertexArrays, kOther)           \
  X(glGenerateMipmap, kOther)            \
  X(glGetActiveUniform, kOther)          \
  X(glGetActiveUniformBlockName, kOther) \
  X(glGetFloatv, kOther)                 \
  X(glGetIntegerv, kOther)               \
  X(glGetProgramiv, kOther)              \
  X(glGetShaderiv, kOther)               \
  X(glGetString, kOther)                 \
  X(glGetUniformLocation, kOther)        \
  X(glGetUniformiv, kOther)              \
  X(glLinkProgram, kOther)               \
  X(glMemoryBarrier, kOther)             \
  X(glReadPixels, kOther)                \
  X(glSamplerParameterf, kOther)         \
  X(glSamplerParameteri, kOther)         \
  X(glShaderSource, kOther)              \
  X(glTexImage2D, kOther)                \
  X(glTexParameteri, kOther)             \
  X(glTexStorage2D, kOther)
// clang-format on

// The header names each entry point as a macro for its pointer.
#define TAVRINE_TIMED(name, kind) Timed<decltype(name), &name, Kind::kind>
#define TAVRINE_BEGIN(name, kind) TAVRINE_TIMED(name, kind)::Begin();
#define TAVRINE_START(name, kind) TAVRINE_TIMED(name, kind)::Start();
#define TAVRINE_STOP(name, kind) TAVRINE_TIMED(name, kind)::Stop();

}  // namespace

DriverTimer::DriverTimer() {
  totals = {};
  TAVRINE_DRIVER_ENTRY_POINTS(TAVRINE_BEGIN)
}

void DriverTimer::Start() { TAVRINE_DRIVER_ENTRY_POINTS(TAVRINE_START) }

void DriverTimer::Stop(){TAVRINE_DRIVER_ENTRY_POINTS(TAVRINE_STOP)}

DriverCalls DriverTimer::Get() const {
  // A call's span holds, besides the call, the end of one reading and the start of the next, which is what the span
  // of an empty pair holds, measured in the same place and under the same load.
  const double pair = totals.emptyPairs ? static_cast<double>(totals.emptyNanoseconds) / totals.emptyPairs : 0;
  return {.seconds = (static_cast<double>(totals.nanoseconds) - pair * static_cast<double>(totals.calls)) * 1e-9,
          .pairSeconds = pair * 1e-9,
          .calls = totals.calls,
          .stateCalls = totals.stateCalls,
          .uniformCalls = totals.uniformCalls};
}

}  // namespace tavrine
