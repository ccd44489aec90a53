/*
 * Records drawing and state changes as closures and plays them back in order. A buffer comes from
 * a pool through Get; its methods add closures to the Recording, Run calls them, and the deleter
 * clears the buffer and returns it to the pool. Bulky arguments go into arrays beside the
 * closures, which remember positions in them. Targets, shaders and globals are looked up during
 * Run, so a command sees what earlier ones have set up.
 */
#include "engine/gfx/drawing/command_buffer.h"

#include "engine/gfx/drawing/painter.h"

namespace tavrine {
namespace {

/// A run of one of a recording's arrays.
struct Slice {
  // Positions rather than pointers, because the array may move as later commands append to it.
  // Adding 4 numbers to an array of 6 gives {6, 4}.
  size_t start, count;

  template <class T>
  static Slice Append(std::vector<T>& array, std::span<const T> values) {
    // The values must not lie in the same array, as growing it could free them during the copy.
    array.insert(array.end(), values.begin(), values.end());
    return {array.size() - values.size(), values.size()};
  }
  template <class T>
  std::span<const T> Of(const std::vector<T>& array) const {
    // The view is good until the array next grows, so closures ask for it when they run.
    return std::span(array).subspan(start, count);
  }
};

/// A recorded closure, kept in place so that recording allocates nothing once a buffer has grown.
class Command {
 public:
  // A closure that captures more fails the static_assert below. Move large arguments into the
  // Recording's arrays, as is done with matrices, or raise this, which enlarges every command.
  static constexpr size_t kCapacity = 88;

  // The closure's type is forgotten here; the two function pointers are what still know how to
  // call and destroy the bytes.
  template <class Run>
  explicit Command(Run run)
      : run_([](const void* closure) { (*static_cast<const Run*>(closure))(); }),
        destroy_([](void* closure) { static_cast<Run*>(closure)->~Run(); }) {
    static_assert(sizeof(Run) <= kCapacity && alignof(Run) <= alignof(void*));
    new (closure_) Run(std::move(run));
  }
  // A copy would duplicate the raw bytes of the closure, and its captures would then be destroyed
  // twice.
  Command(const Command&) = delete;
  ~Command() { destroy_(closure_); }

  void operator()() const { run_(closure_); }

 private:
  void (*run_)(const void*);
  void (*destroy_)(void*);
  alignas(void*) std::byte closure_[kCapacity];
};

// Never destroyed: a pooled buffer may come back from the destructor of another static.
std::vector<CommandBuffer*>& GetPool() {
  static auto* const pool = new std::vector<CommandBuffer*>;
  return *pool;
}

}  // namespace

struct CommandBuffer::Recording {
  template <class Run>
  void Add(Run run) {
    // Entries past `commandCount` are empty ones left by Clear. They are filled again before the
    // deque grows.
    if (commandCount == commands.size()) commands.emplace_back();
    commands[commandCount++].emplace(std::move(run));
  }

  const PropertyBlock* Keep(const PropertyBlock* block) {
    if (!block) return nullptr;
    if (blockCount == blocks.size()) blocks.emplace_back();
    // A copy, so the caller may change or drop its block after recording. The pointer stays good
    // while more blocks are added, because a deque does not move its elements when growing at the
    // end.
    return &(blocks[blockCount++] = *block);
  }

  void AddDraw(Ref<Mesh> mesh, int subMesh, Ref<Material> material, int pass, const Matrix4& matrix,
               const PropertyBlock* block) {
    // Capturing `this` is sound because the Recording lives on the heap and stays put. The matrix
    // goes into the array, as its 64 bytes would take most of a closure's room.
    Add([=, this, slice = Slice::Append(matrices, {&matrix, 1}), kept = Keep(block)] {
      // Tested at playback, since the mesh or material may have been destroyed after the
      // recording.
      if (!mesh || !material) return;
      const Matrix4& stored = slice.Of(matrices).front();
      Painter::Get().Draw({*mesh, subMesh, stored, *material, ShaderOf(*material), {.block = kept}}, pass);
    });
  }

  // Both keep their entries when cleared, and never move them.
  std::deque<std::optional<Command>> commands;
  std::deque<PropertyBlock> blocks;
  // How many entries are in use; the deques themselves may be longer.
  size_t commandCount = 0, blockCount = 0;
  std::vector<float> numbers;
  std::vector<Matrix4> matrices;
};

void CommandBuffer::Return::operator()(CommandBuffer* buffer) const {
  // Cleared on return rather than on reuse, so an idle buffer in the pool holds on to none of its
  // captures.
  buffer->Clear();
  GetPool().push_back(buffer);
}

CommandBuffer::Pooled CommandBuffer::Get(std::string_view label) {
  if (GetPool().empty()) GetPool().push_back(new CommandBuffer);
  // Pooled takes charge of the buffer, and its deleter brings it back here instead of freeing it.
  Pooled buffer(GetPool().back());
  GetPool().pop_back();
  buffer->label = label;
  return buffer;
}

CommandBuffer::CommandBuffer() : recording_(std::make_unique<Recording>()) {}
// Defined here because unique_ptr needs the complete Recording to destroy it.
CommandBuffer::~CommandBuffer() = default;

void CommandBuffer::Clear() {
  Recording& recording = *recording_;
  while (recording.commandCount > 0) recording.commands[--recording.commandCount].reset();
  while (recording.blockCount > 0) recording.blocks[--recording.blockCount].Clear();
  // The vectors keep their capacity, so recording the same amount again allocates nothing for
  // them.
  recording.numbers.clear();
  recording.matrices.clear();
}

bool CommandBuffer::IsEmpty() const { return recording_->commandCount == 0; }

void CommandBuffer::Run() const {
  // Running leaves the recording as it is, so it can be run again until Clear.
  for (size_t i = 0; i < recording_->commandCount; ++i) (*recording_->commands[i])();
}

void CommandBuffer::SetGlobalVectors(PropertyId id, std::span<const Vector4> values) {
  // Views each vector as four consecutive floats, so vectors, matrices and plain numbers share one
  // path.
  SetGlobalNumbers(id, {reinterpret_cast<const float*>(values.data()), values.size() * 4});
}

void CommandBuffer::SetGlobalMatrices(PropertyId id, std::span<const Matrix4> values) {
  SetGlobalNumbers(id, {reinterpret_cast<const float*>(values.data()), values.size() * 16});
}

void CommandBuffer::SetGlobalNumbers(PropertyId id, std::span<const float> values) {
  std::vector<float>& numbers = recording_->numbers;
  // The vector is captured by reference, which holds because it lives in the Recording, and the
  // slice finds the numbers even after it has grown.
  recording_->Add([id, &numbers, slice = Slice::Append(numbers, values)] {
    ShaderGlobals::GetValues().SetNumbers(id, slice.Of(numbers));
  });
}

void CommandBuffer::SetGlobalTexture(PropertyId id, const TargetId& texture) {
  // Resolved at playback, because a temporary target does not exist until its GetTemporary command
  // has run.
  recording_->Add([=] { ShaderGlobals::GetValues().SetTexture(id, Painter::Get().Resolve(texture)); });
}

void CommandBuffer::SetKeyword(Keyword keyword, bool enabled) {
  recording_->Add([=] { ShaderGlobals::SetKeyword(keyword, enabled); });
}

void CommandBuffer::SetViewProjection(const Matrix4& view, const Matrix4& projection) {
  std::vector<Matrix4>& matrices = recording_->matrices;
  // Both matrices are appended together, so the projection is at `at` + 1 and one position is
  // enough. Matrix4 is spelled out because a span's type cannot be deduced from an array.
  recording_->Add([&matrices, at = Slice::Append<Matrix4>(matrices, std::array{view, projection}).start] {
    Painter::Get().SetViewProjection(matrices[at], matrices[at + 1]);
  });
}

void CommandBuffer::SetInvertCulling(bool invert) {
  recording_->Add([=] { Painter::Get().SetInvertCulling(invert); });
}

void CommandBuffer::SetViewport(const Rect& pixels) {
  recording_->Add([=] { Painter::Get().SetViewport(pixels); });
}

void CommandBuffer::EnableScissor(const Rect& pixels) {
  recording_->Add([=] { Painter::Get().SetScissor(pixels); });
}

void CommandBuffer::DisableScissor() {
  recording_->Add([] { Painter::Get().SetScissor({}); });
}

void CommandBuffer::SetRenderTarget(const TargetId& color, int mip) {
  recording_->Add([=] { Painter::Get().SetTarget(color, {}, mip); });
}

void CommandBuffer::SetRenderTarget(const TargetId& color, const TargetId& depth) {
  recording_->Add([=] { Painter::Get().SetTarget(color, depth); });
}

void CommandBuffer::ClearRenderTarget(ClearFlags flags, const Color& color, float depth) {
  recording_->Add([=] { Painter::Get().Clear(flags, color, depth); });
}

void CommandBuffer::GetTemporary(PropertyId id, const TargetDescription& description, Texture::Filter filter) {
  recording_->Add([=] { Painter::Get().GetTemporary(id, description, filter); });
}

void CommandBuffer::ReleaseTemporary(PropertyId id) {
  recording_->Add([=] { Painter::Get().ReleaseTemporary(id); });
}

void CommandBuffer::Blit(const TargetId& source, const TargetId& destination, Ref<Material> material, int pass,
                         int destinationMip) {
  recording_->Add([=] {
    // An empty reference with an id once had a material, and the blit is dropped. With id 0 none
    // was given, and the Painter gets null.
    const bool wasDestroyed = !material && material.GetId() != 0;
    if (!wasDestroyed) Painter::Get().Blit(source, destination, material.Get(), pass, destinationMip);
  });
}

void CommandBuffer::DrawMesh(Ref<Mesh> mesh, const Matrix4& matrix, Ref<Material> material, int subMesh, int pass,
                             const PropertyBlock* block) {
  recording_->AddDraw(std::move(mesh), subMesh, std::move(material), pass, matrix, block);
}

void CommandBuffer::DrawMeshInstanced(Ref<Mesh> mesh, int subMesh, Ref<Material> material, int pass,
                                      Ref<ConstantBuffer> matrices, int count, const PropertyBlock* block) {
  recording_->Add([=, kept = recording_->Keep(block)] {
    if (!mesh || !material || !matrices || count <= 0) return;
    // The copies take their matrices from the buffer, so the draw's own matrix is the identity.
    static const Matrix4 kIdentity(1);
    Painter::Get().Draw({*mesh,
                         subMesh,
                         kIdentity,
                         *material,
                         ShaderOf(*material),
                         {.block = kept},
                         {},
                         false,
                         matrices.Get(),
                         std::min(count, static_cast<int>(matrices->GetSize() / sizeof(Matrix4)))},
                        pass);
  });
}

void CommandBuffer::SetGlobalConstantBuffer(PropertyId id, Ref<ConstantBuffer> buffer, size_t offset, size_t size,
                                            bool isPerCopy) {
  recording_->Add([=] { ConstantBuffer::SetGlobal(id, buffer, offset, size, isPerCopy); });
}

void CommandBuffer::SetComputeTexture(PropertyId id, const TargetId& texture, int mip) {
  recording_->Add([=] { Painter::Get().SetComputeTexture(id, texture, mip); });
}

void CommandBuffer::Dispatch(Ref<ComputeShader> shader, int kernel, int groupsX, int groupsY, int groupsZ) {
  recording_->Add([=] {
    // A shader destroyed since the recording makes this command do nothing.
    if (shader) Painter::Get().Dispatch(*shader, kernel, {groupsX, groupsY, groupsZ});
  });
}

}  // namespace tavrine
