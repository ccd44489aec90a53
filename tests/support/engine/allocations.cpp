#include "support/engine/allocations.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/base/text.h"

namespace tavrine {
namespace {

thread_local int64_t count = 0;

/// Enough callers to get out of the standard library's containers into the code that used them.
constexpr int kCallers = 6;
/// operator new and the recorder.
constexpr int kSkipped = 2;

struct Record {
  std::array<void*, kCallers> callers{};
  int64_t count = 0;
};

/// Open addressing over a fixed table, so that recording never allocates. Sites beyond its size are not noted.
constexpr size_t kRecords = 4096;
std::array<Record, kRecords> records;
thread_local bool isRecording = false;

[[gnu::noinline, maybe_unused]] void Note() {
  std::array<void*, kCallers + kSkipped> frames{};
  const int depth = backtrace(frames.data(), static_cast<int>(frames.size()));
  Record key;
  for (int at = kSkipped; at < depth; ++at) key.callers[at - kSkipped] = frames[at];
  size_t hash = 0;
  for (void* caller : key.callers) hash = hash * 31 + reinterpret_cast<size_t>(caller);
  for (size_t probe = 0; probe < kRecords; ++probe) {
    Record& record = records[(hash + probe) % kRecords];
    if (record.count == 0) record.callers = key.callers;
    if (record.callers != key.callers) continue;
    ++record.count;
    return;
  }
}

std::string Demangle(const char* name) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
  return status == 0 ? plain.get() : name;
}

/// "function at file:line" for addresses in the program, from its line tables.
std::vector<std::string> NameInProgram(const std::vector<uintptr_t>& offsets) {
  std::string command = fmt::format("addr2line -C -f -s -e /proc/{}/exe", getpid());
  for (const uintptr_t offset : offsets) command += fmt::format(" {:#x}", offset);
  std::vector<std::string> names;
  FILE* output = popen(command.c_str(), "r");
  if (!output) return names;
  std::array<char, 4096> line{};
  std::string function;
  for (bool isFunction = true; std::fgets(line.data(), line.size(), output); isFunction = !isFunction) {
    const std::string text(Trim(line.data()));
    if (isFunction) {
      // Templates' names run long; their start tells them apart.
      constexpr size_t kLongest = 100;
      function = text.size() > kLongest ? text.substr(0, kLongest) + "..." : text;
    } else {
      names.push_back(function + " at " + text);
    }
  }
  pclose(output);
  return names;
}

/// Each caller by its function: a shared library's by its exported name, the program's by its line tables.
std::vector<std::string> Name(const std::vector<void*>& callers) {
  std::vector<std::string> names(callers.size());
  std::vector<uintptr_t> offsets;
  std::vector<size_t> inProgram;
  for (size_t at = 0; at < callers.size(); ++at) {
    Dl_info info{};
    dladdr(callers[at], &info);
    if (info.dli_sname) {
      names[at] = Demangle(info.dli_sname);
    } else {
      // A return address points after its call; one byte back is inside it.
      offsets.push_back(reinterpret_cast<uintptr_t>(callers[at]) - reinterpret_cast<uintptr_t>(info.dli_fbase) - 1);
      inProgram.push_back(at);
    }
  }
  const std::vector<std::string> found = NameInProgram(offsets);
  for (size_t at = 0; at < found.size() && at < inProgram.size(); ++at) names[inProgram[at]] = found[at];
  return names;
}

}  // namespace

int64_t AllocationCount() { return count; }

AllocationSites::AllocationSites() {
  // The first backtrace loads the unwinder, which allocates.
  std::array<void*, 1> frame{};
  backtrace(frame.data(), 1);
  records.fill({});
  isRecording = true;
}

AllocationSites::~AllocationSites() { isRecording = false; }

std::vector<AllocationSite> AllocationSites::GetTop(int top) const {
  const bool wasRecording = std::exchange(isRecording, false);
  std::vector<const Record*> sorted;
  for (const Record& record : records) {
    if (record.count > 0) sorted.push_back(&record);
  }
  std::ranges::sort(sorted, [](const Record* a, const Record* b) { return a->count > b->count; });
  sorted.resize(std::min<size_t>(sorted.size(), top));
  std::vector<AllocationSite> sites;
  for (const Record* record : sorted) {
    std::vector<void*> callers;
    for (void* caller : record->callers) {
      if (caller) callers.push_back(caller);
    }
    sites.push_back({record->count, Name(callers)});
  }
  isRecording = wasRecording;
  return sites;
}

}  // namespace tavrine

// The sanitiser's own operator new stays in place, so that it still sees mismatched frees.
#if !defined(__SANITIZE_ADDRESS__)
void* operator new(size_t size) {
  ++tavrine::count;
  if (tavrine::isRecording) {
    // Recording itself calls nothing that allocates, but guard against the unwinder doing so anyway.
    tavrine::isRecording = false;
    tavrine::Note();
    tavrine::isRecording = true;
  }
  if (void* memory = std::malloc(size)) return memory;
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t) noexcept { std::free(memory); }
#endif
