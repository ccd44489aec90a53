#pragma once

#include <cstdint>

namespace tavrine {

/// What this thread's calls into the graphics driver took while they were timed.
struct DriverCalls {
  /// Processor seconds of this thread inside the calls. Each call is timed from a reading of the clock just before it
  /// to one just after; what the readings themselves add to that span is measured among the calls and taken off.
  double seconds = 0;
  /// What the readings add to a call's span.
  double pairSeconds = 0;
  int64_t calls = 0;
  /// Of those, the ones that set context state (bindings, switches, render state, vertex layout), and uniform uploads.
  int64_t stateCalls = 0, uniformCalls = 0;
};

/// Times every OpenGL entry point that the engine calls, on the calling thread's processor clock. While timing, it puts
/// a timed call in place of each function pointer through which the engine reaches the driver, so the engine itself is
/// unchanged. An entry point that has not been called before is not looked up yet and is timed from the next `Start`
/// on. Main thread only, with a current context.
class DriverTimer {
 public:
  DriverTimer();
  DriverTimer(const DriverTimer&) = delete;
  ~DriverTimer() { Stop(); }

  void Start();
  void Stop();
  /// Since this was made.
  DriverCalls Get() const;
};

}  // namespace tavrine
