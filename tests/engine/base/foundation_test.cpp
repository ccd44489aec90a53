/*
 * Pins down edge cases of the engine's basic building blocks: callbacks and lists that change
 * while they run, pooled storage, log delivery between threads, and readers and paths that must
 * refuse bad input. Some tests touch state of the whole process, such as the log's sink or
 * resident memory, so they restore it or measure against a value taken first.
 */
#include <unistd.h>

#include <array>
#include <fstream>
#include <thread>

#include "engine/base/application.h"
#include "engine/base/log.h"
#include "engine/base/pooled.h"
#include "engine/base/safe_list.h"
#include "support/engine/allocations.h"
#include "support/engine/engine_test.h"

namespace tavrine {
namespace {

using testing::ElementsAre;

TEST(Callback, RunsWhatItHeldWhenCalledAndRemovesTheLastOccurrence) {
  std::string calls;
  Callback<int()> event;
  EXPECT_EQ(event(), 0);
  const Callback<int()> a = [&] { return calls += 'a', 1; };
  const Callback<int()> clear = [&] { return event = nullptr, calls += 'c', 2; };
  ((event += a) += clear) += a;
  Callback<int()> shorter = event;
  shorter -= a;

  // The call runs a, clear, a as held at its start, though clear empties event midway: calls
  // becomes "aca" and the last result, 1, is returned. shorter still holds a and clear, which add
  // "ac".
  EXPECT_EQ(event(), 1);
  EXPECT_FALSE(event);
  EXPECT_EQ(shorter(), 2);
  EXPECT_EQ(calls, "acaac");
}

TEST(Pooled, StorageFreedOnAnyThreadServesTheNextObjectOfItsSize) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitiser gives every object a block of its own";
#endif
  struct Record {
    std::array<char, 40> bytes;
  };
  auto record = MakePooled<Record>();
  const void* storage = record.get();
  std::thread([&] { record.reset(); }).join();
  // The heap's own cache is the freeing thread's, so only the pool gives the same block back here.
  EXPECT_EQ(MakePooled<Record>().get(), storage);
}

TEST(Pooled, AFewMoreObjectsOfASizeAliveAtOnceThanEverBeforeTakeNothingFromTheHeap) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitiser gives every object a block of its own";
#endif
  // Of a size that nothing else here takes.
  struct Record {
    std::array<char, 960> bytes;
  };
  std::vector<std::shared_ptr<Record>> records;
  // Reserved up front so that the vector's own growth is not counted below.
  records.reserve(64);
  for (int i = 0; i < 40; ++i) records.push_back(MakePooled<Record>());
  records.clear();

  EXPECT_EQ(AllocationsOf([&] {
              for (int i = 0; i < 41; ++i) records.push_back(MakePooled<Record>());
            }),
            0);
}

TEST(SafeList, SurvivesChangesFromInsideAWalk) {
  SafeList<int> list;
  std::vector<ListHandle> handles;
  for (int i = 0; i < 40; ++i) handles.push_back(list.Add(i));
  std::vector<int> seen;
  list.ForEach([&](int value) {
    seen.push_back(value);
    if (value != 1) return;
    // Enough to make the list compact itself under the walk.
    for (int i = 0; i < 38; ++i) list.Remove(handles[i]);
    list.Add(100);
  });
  // 38 and 39 keep their turn, and 100 waits for the next walk.
  EXPECT_THAT(seen, ElementsAre(0, 1, 38, 39));
  EXPECT_FALSE(list.Remove(handles[0]));

  seen.clear();
  list.ForEach([&](int value) {
    seen.push_back(value);
    list.Clear();
    list.Add(7);
  });
  // Clear drops 39 and 100 before their turn, and 7 comes too late for this walk.
  EXPECT_THAT(seen, ElementsAre(38));
  EXPECT_EQ(list.GetCount(), 1u);
}

TEST(Log, AListenerHearsOnItsOwnThreadWhatOtherThreadsWroteOnlyWhenHandedIt) {
  const Log::Sink previous = Log::SetSink([](LogLevel, std::string_view) {});
  const std::thread::id own = std::this_thread::get_id();
  std::vector<std::string> heard;
  const uint64_t handle = Log::AddListener([&](LogLevel, std::string_view text) {
    EXPECT_EQ(std::this_thread::get_id(), own) << text;
    heard.emplace_back(text);
  });
  Log::Warning("here");
  std::thread([] { Log::Warning("there"); }).join();
  EXPECT_THAT(heard, ElementsAre("here"));
  // Runs the listener on this thread for what the other thread left waiting.
  Log::DeliverPending();
  EXPECT_THAT(heard, ElementsAre("here", "there"));

  Log::RemoveListener(handle);
  Log::Warning("after");
  Log::DeliverPending();
  EXPECT_THAT(heard, ElementsAre("here", "there"));
  Log::SetSink(previous);
}

TEST(ByteReader, RefusesWhatLeavesTheData) {
  // Ten bytes: a length of -1, a count of 3, then two bytes of data.
  const Bytes data = ByteWriter().Write<int32_t>(-1).Write<int32_t>(3).Write<uint16_t>(7).Take();
  EXPECT_THROW(ByteReader(data).ReadText<int32_t>(), DataError);
  EXPECT_THROW(ByteReader(data).ReadCount(1), DataError);
  // An end computed as 8 plus this length would overflow.
  EXPECT_THROW(ByteReader(data).Slice(8, std::numeric_limits<int64_t>::max()), DataError);
  ByteReader reader(data);
  reader.Seek(4);
  // Three elements of at least one byte cannot fit in the two bytes left. The count itself stays
  // consumed, so the next read gives 7.
  EXPECT_THROW(reader.ReadCount(1), DataError);
  EXPECT_EQ(reader.Read<uint16_t>(), 7);
  EXPECT_THROW(reader.Read<uint8_t>(), DataError);
}

/// Of the whole process.
int64_t GetResidentBytes() {
  // The second field is the resident size in pages.
  std::ifstream statm("/proc/self/statm");
  int64_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

TEST(Files, ZeroBytesTakeMemoryOnlyWhereWritten) {
  constexpr size_t kSize = 16 << 20, kWritten = 4 << 20;
  const int64_t before = GetResidentBytes();
  Bytes bytes = MakeZeroBytes(kSize);
  // Reading every byte must not make the pages resident.
  EXPECT_EQ(std::ranges::count(bytes, 0), kSize);
  EXPECT_LT(GetResidentBytes() - before, 1 << 20);
  std::fill_n(bytes.begin(), kWritten, uint8_t{1});
  EXPECT_GT(GetResidentBytes() - before, kWritten * 3 / 4);
  EXPECT_EQ(std::ranges::count(bytes, 0), kSize - kWritten);
}

TEST(Files, PathsStayInsideTheirRoot) {
  using namespace std::literals;
  // The sv suffix keeps the zero byte inside the last name, where a plain literal would end.
  for (const auto name : {""sv, "/etc/passwd"sv, ".."sv, "a/../../b"sv, "a\0b"sv})
    EXPECT_FALSE(PathInside("/root", name));
  EXPECT_EQ(PathInside("/root", "a/b..c"), "/root/a/b..c");
}

}  // namespace
}  // namespace tavrine
