#pragma once

#include <string>
#include <string_view>

namespace tavrine {

/// The path of one of the project's programs, which lie beside the running one.
std::string GetProgram(std::string_view name);

/// A shell command, with both its outputs in one pipe. When this goes, it is asked to end, so that it can clean up
/// after itself, and killed after a few seconds if it has not, with every process it started that has not left its
/// group.
class Process {
 public:
  /// Throws Error when there is no shell.
  explicit Process(const std::string& command);
  Process(const Process&) = delete;
  ~Process();

  int GetId() const { return id_; }
  /// All its output up to the end of the first line that holds `text`, or up to its own end.
  const std::string& ReadUntil(std::string_view text);
  /// The output not read before, up to the end of the first line of it that holds `text`, or up to its own end, or up
  /// to the first line that does not begin within `seconds`.
  std::string ReadUntilNext(std::string_view text, double seconds);
  /// Reads until its output from byte `from` on holds a line with `text`, for up to `seconds`, and gives where that
  /// line ends: npos when it ended or the time ran out first. For readers that keep their own place in the output.
  size_t ReadUntilFrom(size_t from, std::string_view text, double seconds);
  /// All its output read so far.
  const std::string& GetOutput() const { return output_; }
  /// Waits for its end. "exit " and its code, -1 after a signal, and then all its output.
  std::string Finish();

 private:
  /// False at the end.
  bool ReadLine();
  /// Whether there is output to read, or an end, within `seconds`.
  bool Await(double seconds) const;

  int id_ = 0;
  int pipe_ = -1;
  std::string output_;
};

}  // namespace tavrine
