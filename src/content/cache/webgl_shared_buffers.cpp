/*
 * Pools byte buffers so that a released one can serve a later request of the same size. Allocate
 * reuses a free buffer or makes a new one. Release destroys it at once or leaves it in the pool,
 * where Update removes it after a minute and DestroyAllUnused on request. The usage total follows
 * Allocate and Release, while the pool total follows creation and destruction.
 */
#include "content/cache/webgl_shared_buffers.h"

#include "core/srp_time.h"
#include "engine/base/files.h"
#include "engine/base/log.h"

namespace tavrine {
namespace {

using Pool = WebGLSharedBuffers;

constexpr int kMegabyte = 1 << 20;
constexpr float kIdleSeconds = 60;
// Indexed by the numeric value of BufferSizeType. These are starting sizes, which SetBufferSize
// can raise.
constexpr std::array<int, 6> kInitialSizes = {0, 0, 3 * kMegabyte, 3 * kMegabyte, kMegabyte, kMegabyte};

bool isInitialized = false;
std::vector<Pool::Buffer> buffers;
std::array<int, 6> bufferSizes = kInitialSizes;
size_t loopIndex = 0;
// Grows while addMemoryLog is set and is emptied in OnGameStop, not when it is reported.
std::string logText;

void Note(std::string_view text) { logText += Format("[{0}]{1}\n", SRPTime::GetFrameTime(), text); }

/// `format` takes the buffer's name, its size and the pool's three totals, in that order.
void NoteChange(std::string_view format, const Pool::SharedBuffer& buffer) {
  if (!Pool::addMemoryLog) return;
  // Integer division rounds down: 1572864 bytes, one and a half megabytes, is noted as 1m.
  Note(Format(format, buffer.name, buffer.size / kMegabyte, Pool::usingBufferSize / kMegabyte,
              Pool::totalBufferSize / kMegabyte, Pool::allocatedSize / kMegabyte));
}

bool IsIdle(const Pool::Buffer& buffer) {
  return buffer->state == Pool::State::Free && buffer->disposeType == Pool::DestroyType::Delay;
}

Pool::Buffer MakeBuffer(int size, Pool::BufferSizeType sizeType) {
  auto buffer = std::make_shared<Pool::SharedBuffer>(Pool::SharedBuffer{.bytes = MakeZeroBytes(size), .size = size});
  buffers.push_back(buffer);
  Pool::totalBufferSize += size;
  // Destroying a buffer does not lower this total, which counts what has been allocated since the
  // last OnGameStop.
  Pool::allocatedSize += size;
  if (sizeType != Pool::BufferSizeType::Dynamic) Pool::allocatedFixedSize += size;
  return buffer;
}

Pool::Buffer TakeBuffer(int size, Pool::BufferSizeType sizeType, std::string name) {
  // The size must match exactly: a free buffer of 3 MiB does not serve a request for 1 MiB.
  const auto free = std::ranges::find_if(
      buffers, [&](const Pool::Buffer& buffer) { return buffer->state == Pool::State::Free && buffer->size == size; });
  const bool isReused = free != buffers.end();
  // Only a new buffer is zeroed. A reused one still holds its last user's bytes.
  Pool::Buffer buffer = isReused ? *free : MakeBuffer(size, sizeType);
  buffer->name = std::move(name);
  buffer->sizeType = sizeType;
  buffer->state = Pool::State::Using;
  buffer->length = size;
  Pool::usingBufferSize += size;
  Pool::totalBufferSize = std::max(Pool::totalBufferSize, Pool::usingBufferSize);
  NoteChange(isReused ? "【复用】name={0}, size={1}m, using={2}m, total={3}m, allocated={4}m"
                      : "【分配】name={0}, size={1}m, using={2}m, total={3}m, allocated={4}m",
             *buffer);
  return buffer;
}

// Taken by value on purpose: callers pass an element of the list, and a reference to it would not
// survive the erase.
void DestroyBuffer(Pool::Buffer buffer) {
  buffer->state = Pool::State::Destroy;
  Pool::totalBufferSize -= buffer->size;
  std::erase(buffers, buffer);
  NoteChange("【释放】内存回Heap: name={0}, size={1}m, using={2}m, total={3}m, allocated={4}m", *buffer);
}

}  // namespace

void WebGLSharedBuffers::Initialize() {
  isInitialized = true;
  // Drops sizes raised in an earlier run, and also those set before this call.
  bufferSizes = kInitialSizes;
}

void WebGLSharedBuffers::Update() {
  if (!isInitialized || buffers.empty()) return;
  if (loopIndex >= buffers.size()) loopIndex = 0;
  // One buffer is examined per call, so with four buffers each has its turn about every fourth
  // frame. One released at time 100 goes at its first turn after 160.
  const Buffer& buffer = buffers[loopIndex++];
  if (IsIdle(buffer) && SRPTime::GetFrameTime() - buffer->lastReleaseTime > kIdleSeconds) DestroyBuffer(buffer);
}

void WebGLSharedBuffers::OnGameStop() {
  isInitialized = false;
  usingBufferSize = totalBufferSize = allocatedSize = allocatedFixedSize = 0;
  // Gives up only the pool's hold; a buffer still in use lives as long as its user's pointer.
  buffers.clear();
  logText.clear();
  loopIndex = 0;
}

WebGLSharedBuffers::Buffer WebGLSharedBuffers::Allocate(int size, std::string name) {
  return TakeBuffer(size, BufferSizeType::Dynamic, std::move(name));
}

WebGLSharedBuffers::Buffer WebGLSharedBuffers::Allocate(BufferSizeType sizeType, std::string name) {
  return TakeBuffer(GetBufferSize(sizeType), sizeType, std::move(name));
}

void WebGLSharedBuffers::Release(Buffer buffer, DestroyType disposeType) {
  if (!buffer) return;
  // Also catches a buffer that has already been destroyed, whose state is Destroy.
  if (buffer->state != State::Using) {
    return Log::Error(Format("回收: BigBug!!!: 重复释放: {0}, {1}", buffer->name, buffer->state));
  }
  // One from before a restart is no longer in the totals.
  if (std::ranges::find(buffers, buffer) == buffers.end()) return;

  buffer->state = State::Free;
  buffer->disposeType = disposeType;
  buffer->lastReleaseTime = SRPTime::GetFrameTime();
  // Lowered before a possible DestroyBuffer, so that the line noted there shows the usage without
  // this buffer.
  usingBufferSize -= buffer->size;
  NoteChange("【回收】 name={0}, size={1}m, using={2}m, total={3}m, allocated={4}m", *buffer);
  if (disposeType == DestroyType::Immediate) DestroyBuffer(buffer);
}

void WebGLSharedBuffers::DestroyAllUnused() {
  // Runs backwards because DestroyBuffer erases the element, which shifts only those already
  // visited. The idle time is not considered here.
  for (size_t at = buffers.size(); at-- > 0;) {
    if (IsIdle(buffers[at])) DestroyBuffer(buffers[at]);
  }
}

void WebGLSharedBuffers::SetBufferSize(BufferSizeType sizeType, int size) {
  int& current = bufferSizes.at(static_cast<size_t>(sizeType));
  // A size can only grow: setting 1 MiB where 3 MiB is stored changes nothing. Buffers already
  // made keep their size.
  current = std::max(current, size);
  if (addMemoryLog) Note(Format("【设置】 sizeType={0}, size={1}m", sizeType, size / kMegabyte));
}

int WebGLSharedBuffers::GetBufferSize(BufferSizeType sizeType) { return bufferSizes.at(static_cast<size_t>(sizeType)); }

void WebGLSharedBuffers::TryCompleteLoginLog() {
  if (!addMemoryLog) return;
  std::string used = "\n正在使用:\n", free = "\n池中但未释放:\n";
  for (const Buffer& buffer : buffers) {
    if (buffer->state == State::Using) {
      used += Format("{0}, {1}m\n", buffer->name, buffer->size / kMegabyte);
    } else {
      free += Format("{0}, {1}m, {2}\n", buffer->name, buffer->size / kMegabyte, buffer->disposeType);
    }
  }
  // Sends the events collected so far, followed by the buffers in use and those waiting in the
  // pool.
  addMemoryLog(logText + used + free);
}

}  // namespace tavrine
