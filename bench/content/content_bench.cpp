/*
 * Weighs the content layer's unpacking against a bare Brotli decode, and its frame under idle and
 * queued loads. The two pack benchmarks build their entries from a fixed seed and pass the body to
 * `CompareWithDecoder` with a read step, which is timed, and a tidy step, which is not. The two
 * frame benchmarks set the data path, have `MountBundles` build and mount served bundles, and run
 * frames before measuring, so that first-time work stays out. Each benchmark ends with
 * `FrameLoop::Shutdown`, since they share the engine's global state.
 */
#include <benchmark/benchmark.h>

#include <random>

#include "content/cache/webgl_bundle_cache.h"
#include "content/client/served/pack_formats.h"
#include "content/download/webgl_load_utility.h"
#include "content/packs/webgl_lua_lzma_bundles.h"
#include "content/packs/webgl_lzma_bundles.h"
#include "engine/assets/bundle_format.h"
#include "engine/base/application.h"
#include "engine/base/compression.h"
#include "engine/scene/frame_loop.h"
#include "support/client/served_content.h"
#include "support/cpu_time.h"
#include "support/engine/allocations.h"

namespace tavrine {
namespace {

using Buffers = WebGLSharedBuffers;

/// Text that packs about four to one, as scripts do.
Bytes MakeScript(std::mt19937& random, size_t size) {
  constexpr const char* kWords[] = {"local ",  "self.", "function ", "end\n", " = ",
                                    "return ", "view",  "(",         ")\n",   "item"};
  std::string text;
  while (text.size() < size) text += random() % 6 ? kWords[random() % std::size(kWords)] : ToText(random() % 5000);
  return ToBytes(text);
}

/// Smooth values with a little noise, as in meshes and pictures.
Bytes MakeBundle(std::mt19937& random, const std::string& name, size_t size) {
  Bytes body(size);
  // The byte wraps at 256. At 513 it is 2 + 60 = 62, or 63 for the one draw in four that adds
  // noise.
  for (size_t at = 0; at < size; ++at) body[at] = static_cast<uint8_t>(at / 256 + at % 4 * 60 + (random() % 4 == 0));
  return BundleFile{name, {{"data.bytes", "Engine.TextAsset", body}}}.Serialize();
}

/// Reports the reader's processor time as a multiple of the bare decoder's. The goal is at most 1.15.
void CompareWithDecoder(benchmark::State& state, const Bytes& body, Callback<void(Buffers::Buffer)> read, Action tidy) {
  // The pack is written once and every round reads the same bytes; `body` also gives the exact
  // size of the decoder's output.
  const Bytes file = WritePack(body);
  Bytes output(body.size());
  double readerSeconds = 0, decoderSeconds = 0;
  Buffers::Initialize();
  Buffers::SetBufferSize(Buffers::BufferSizeType::LuaDecompressBr, body.size());
  for (auto _ : state) {
    // Decoder and reader take turns within a round, so a change in the machine's speed falls on
    // both. The bare decoder starts after the pack's first 12 bytes.
    decoderSeconds += CpuSecondsOf([&] { BrotliDecompress(ByteView(file).subspan(12), output); });
    // The fetched buffer is made anew for each round, outside both timings.
    const auto fetched = MakeFetchedBuffer(file);
    readerSeconds += CpuSecondsOf([&] { read(fetched); });
    tidy();
  }
  state.counters["ratio"] = readerSeconds / decoderSeconds;
  state.counters["packing"] = static_cast<double>(body.size()) / file.size();
  FrameLoop::Shutdown();
}

void UnpackLuaPack(benchmark::State& state) {
  std::mt19937 random(1);
  // A deque never moves its elements as it grows at the end, so an entry that refers to a script's
  // bytes stays valid.
  std::deque<Bytes> scripts;
  std::vector<PackEntry> entries;
  for (int number = 0; number < 1000; ++number) {
    entries.push_back({Format("script_{0}", number), scripts.emplace_back(MakeScript(random, 8 << 10))});
  }
  std::shared_ptr<WebGLLuaLzmaBundles::LuaLzmaBundle> pack;
  CompareWithDecoder(
      state, WriteLuaPackBody(entries),
      [&](Buffers::Buffer file) { pack = WebGLLuaLzmaBundles::ReadLzma("lua", "1", file, "lua_1", false, true); },
      [&] { std::exchange(pack, {})->Dispose(Buffers::DestroyType::Delay); });
}
BENCHMARK(UnpackLuaPack)->Unit(benchmark::kMillisecond)->MinTime(2);

/// This includes checking and opening every bundle.
void UnpackAssetPack(benchmark::State& state) {
  std::mt19937 random(1);
  std::deque<Bytes> bundles;
  std::vector<PackEntry> entries;
  for (int number = 0; number < 100; ++number) {
    const std::string name = Format("bundle_{0}", number);
    entries.push_back({name, bundles.emplace_back(MakeBundle(random, name, 80 << 10))});
  }
  WebGLLzmaBundles::Initialize();
  WebGLBundleCache::Initialize();
  CompareWithDecoder(
      state, WriteAssetPackBody(entries),
      [](Buffers::Buffer file) { WebGLLzmaBundles::ReadLzmaAndLoadAB("pack", "1", file, "pack_1"); },
      [] {
        // Every round reads the same hundred names, so the cache is stopped and set up again in
        // between, outside the reader's time.
        WebGLBundleCache::OnGameStop();
        WebGLBundleCache::Initialize();
        FrameLoop::RunFrame();
      });
}
BENCHMARK(UnpackAssetPack)->Unit(benchmark::kMillisecond)->MinTime(2);

/// Mounts `count` small bundles, which are all in the pack of the boot or all files of their own.
void MountBundles(ServedContent& content, int count, bool arePacked) {
  // The pattern `b*` takes in all the names from `b0` on; without it no pack is declared.
  Sources sources = {{"content.json", arePacked ? R"({"packs": {"initres": ["b*"]}})" : "{}"}};
  for (int number = 0; number < count; ++number) sources[Format("b{0}/a.txt", number)] = std::string(20 << 10, 'x');
  content.Build(sources);
  content.Mount();
}

/// A frame of the content layer with many delayed releases pending. The goal is no allocation.
void IdleFrame(benchmark::State& state) {
  // Declared before the content, the folder is destroyed after it.
  const TempFolder data;
  Application::persistentDataPath = data.GetPath();
  ServedContent content;
  MountBundles(content, 500, true);
  FrameLoop::RunFrame();
  FrameLoop::RunFrame();
  int64_t allocations = 0;
  // The sum runs over all rounds, so a single allocation in any frame shows.
  for (auto _ : state) allocations += AllocationsOf(FrameLoop::RunFrame);
  state.counters["allocations"] = allocations;
  FrameLoop::Shutdown();
}
BENCHMARK(IdleFrame)->Unit(benchmark::kMicrosecond);

/// A frame in which 500 requests wait behind downloads that do not end.
void FrameWithAFullQueue(benchmark::State& state) {
  const TempFolder data;
  Application::persistentDataPath = data.GetPath();
  ServedContent content;
  MountBundles(content, 500, false);
  // The fault goes in after mounting, which must finish, and before the first request that should
  // hang.
  content.server.Inject("/b", HttpServer::Fault::Stall);
  for (int number = 0; number < 500; ++number) {
    WebGLLoadUtility::DownloadAssetBundle(Format("b{0}", number), {}, LoadPriority::Normal);
  }
  FrameLoop::RunFrame();
  for (auto _ : state) FrameLoop::RunFrame();
  FrameLoop::Shutdown();
}
BENCHMARK(FrameWithAFullQueue)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavrine
