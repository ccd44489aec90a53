/*
 * Reads, maps, lists and replaces files, and turns outside names into paths below a root.
 * WriteFile fills a temporary beside its target and renames it over the target; while that lasts,
 * the temporary's path stands in a set shared under a mutex. RemoveUnfinishedWrites reads the
 * writer's process number back out of such names and asks that set about its own process. A
 * MappedFile owns its address range and gives pages back through ReleasePages, which MakeZeroBytes
 * uses too.
 */
#include "engine/base/files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <fstream>
#include <mutex>
#include <set>

#include "engine/base/text.h"

namespace tavrine {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTemporaryEnd = ".tmp";

/// The temporaries that this process is writing now, which a sweep leaves alone.
std::mutex writingMutex;
std::set<Path> writing;

/// Marks a temporary as being written for as long as it lives.
class WritingTemporary {
 public:
  explicit WritingTemporary(Path path) : path_(std::move(path)) {
    const std::scoped_lock lock(writingMutex);
    writing.insert(path_);
  }
  ~WritingTemporary() {
    const std::scoped_lock lock(writingMutex);
    writing.erase(path_);
  }
  // A copy's end would unmark a temporary that is still being written.
  WritingTemporary(const WritingTemporary&) = delete;
  WritingTemporary& operator=(const WritingTemporary&) = delete;

  const Path& Get() const { return path_; }

 private:
  Path path_;
};

// Process 42 writes "a/b.png" as "a/b.png.42.tmp". Staying in the target's folder keeps the later
// rename within one file system.
Path GetTemporaryFor(const Path& path) { return Format("{0}.{1}{2}", path.string(), getpid(), kTemporaryEnd); }

/// The process whose WriteFile named `file`, when it is such a temporary.
std::optional<pid_t> GetWriterOf(const Path& file) {
  const std::string name = file.filename().string();
  if (!name.ends_with(kTemporaryEnd)) return std::nullopt;
  const std::string_view stem = std::string_view(name).substr(0, name.size() - kTemporaryEnd.size());
  // "b.png.42.tmp" has the stem "b.png.42", and all that follows its last dot must be the number.
  // A stem such as ".42" names no target and is refused.
  const size_t dot = stem.rfind('.');
  if (dot == stem.npos || dot == 0) return std::nullopt;
  pid_t writer = 0;
  const auto [end, error] = std::from_chars(stem.data() + dot + 1, stem.data() + stem.size(), writer);
  // kill takes 0 and negative numbers for process groups, so they must not reach IsRunning.
  if (error != std::errc() || end != stem.data() + stem.size() || writer <= 0) return std::nullopt;
  return writer;
}

/// A process that we may not signal is running too.
bool IsRunning(pid_t process) { return kill(process, 0) == 0 || errno == EPERM; }

}  // namespace

std::optional<Path> PathInside(const Path& root, std::string_view name) {
  // Done before the checks, so that "..\x" is refused just as "../x" is.
  const std::string path = Replace(name, "\\", "/");
  if (path.empty() || path.starts_with('/') || path.find('\0') != path.npos) return std::nullopt;
  // Only a whole segment counts: "a..b/c" passes.
  if (std::ranges::count(Split(path, '/'), "..")) return std::nullopt;
  return root / path;
}

std::optional<Bytes> ReadFile(const Path& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  if (error) return std::nullopt;
  Bytes bytes(size);
  // A read that ends before `size` bytes sets the fail bit, so a file that shrank since it was
  // measured gives none and not a tail of zeros.
  if (!std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
  return bytes;
}

std::optional<MappedFile> MappedFile::Open(const Path& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  if (error || !fs::is_regular_file(path, error)) return std::nullopt;
  // An empty file cannot be mapped, and needs no memory either way.
  if (size == 0) return MappedFile(ByteView());
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return std::nullopt;
  void* const start = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file, 0);
  // The mapping outlives the descriptor, so it can be closed at once, whether or not mmap
  // succeeded.
  close(file);
  if (start == MAP_FAILED) return std::nullopt;
  return MappedFile(ByteView(static_cast<const uint8_t*>(start), size));
}

// The source is left with an empty view, so its destructor does not unmap the range that this
// object now owns.
MappedFile::MappedFile(MappedFile&& other) noexcept : bytes_(std::exchange(other.bytes_, {})) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  // The range held so far passes to `other` and is unmapped when that object ends.
  std::swap(bytes_, other.bytes_);
  return *this;
}

MappedFile::~MappedFile() {
  // An empty view stands for no mapping: an empty file or an object that was moved from.
  if (!bytes_.empty()) munmap(const_cast<uint8_t*>(bytes_.data()), bytes_.size());
}

void MappedFile::Release(ByteView part) const {
  const auto address = [](const uint8_t* byte) { return reinterpret_cast<uintptr_t>(byte); };
  // Cuts `part` down to its overlap with the mapping, so that pages of neighbouring memory are
  // never dropped.
  const uintptr_t first = std::max(address(part.data()), address(bytes_.data()));
  const uintptr_t last = std::min(address(part.data() + part.size()), address(bytes_.data() + bytes_.size()));
  // The pages are clean, so dropping them loses nothing.
  if (first < last) ReleasePages({part.data() + (first - address(part.data())), last - first});
}

void ReleasePages(ByteView bytes) {
  static const auto kPage = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<uintptr_t>(bytes.data());
  // Rounds inward, since a page at either edge may hold bytes of others. With pages of 4096, 10000
  // bytes at 5000 give 8192 to 12288, one page; 1000 bytes at 100 give an end before the
  // beginning, and nothing is released.
  const uintptr_t begin = (start + kPage - 1) / kPage * kPage, end = (start + bytes.size()) / kPage * kPage;
  if (begin < end) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

Bytes MakeZeroBytes(size_t size) {
  Bytes bytes(size);
  ReleasePages(bytes);
  return bytes;
}

std::optional<std::string> ReadTextFile(const Path& path) {
  const auto bytes = ReadFile(path);
  return bytes ? std::optional(std::string(AsText(*bytes))) : std::nullopt;
}

WriteError::WriteError(const Path& path, std::error_code reason)
    : Error("cannot write {0}: {1}", path.string(), reason.message()), reason(reason) {}

bool WriteError::IsRefusedByDisk() const {
  // std::errc has no name for an exceeded quota, so that one is compared by its number.
  return reason == std::errc::no_space_on_device || reason == std::errc::read_only_file_system ||
         reason.value() == EDQUOT;
}

void WriteFile(const Path& path, ByteView bytes) {
  // Marked before the file exists and until after the rename or removal, so a sweep on another
  // thread never finds it unmarked.
  const WritingTemporary writing(GetTemporaryFor(path));
  const Path& temporary = writing.Get();
  std::error_code error;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), error);
  if (!error) {
    std::ofstream file(temporary, std::ios::binary);
    file << AsText(bytes);
    // Closing flushes what is still buffered, so a full disk may show only here; the stream is
    // therefore checked afterwards.
    file.close();
    // A code of 0 would count as success and let the rename go ahead, so EIO takes its place.
    if (!file) error.assign(errno ? errno : EIO, std::generic_category());
  }
  if (!error) fs::rename(temporary, path, error);
  if (!error) return;

  // A code of its own, so that the clean-up does not overwrite the reason that is thrown.
  std::error_code ignored;
  fs::remove(temporary, ignored);
  throw WriteError(path, error);
}

void MakeWayForFile(const Path& path) {
  std::error_code error;
  // Looks at a link itself and not at its target: a link to a regular file is removed too, while
  // the target stays.
  const auto status = fs::symlink_status(path, error);
  if (error || !fs::exists(status) || fs::is_regular_file(status)) return;
  fs::remove_all(path, error);
}

void RemoveUnfinishedWrites(const Path& folder) {
  // Held throughout, so that no write of this process can begin on a temporary found unused.
  const std::scoped_lock lock(writingMutex);
  // Collected first and removed after the walk, so that the folders do not change under the
  // iterator.
  std::vector<Path> unfinished;
  std::error_code error;
  const auto options = fs::directory_options::skip_permission_denied;
  for (fs::recursive_directory_iterator entry(folder, options, error), end; !error && entry != end;
       entry.increment(error)) {
    const auto writer = GetWriterOf(entry->path());
    // Kept apart from `error`, which would end the walk because of one unreadable entry.
    std::error_code ignored;
    if (!writer || !entry->is_regular_file(ignored)) continue;
    // Being alive proves nothing for our own number, which an earlier process may have had; there
    // the set decides.
    if (*writer == getpid() ? writing.contains(entry->path()) : IsRunning(*writer)) continue;
    unfinished.push_back(entry->path());
  }
  for (const Path& file : unfinished) fs::remove(file, error);
}

std::vector<Path> ListFiles(const Path& folder) {
  std::vector<Path> files;
  std::error_code error;
  // A folder that cannot be opened gives the end iterator, and so an empty list.
  for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
    if (entry.is_regular_file(error)) files.push_back(entry.path().lexically_relative(folder));
  }
  // The file system lists entries in no particular order.
  std::ranges::sort(files);
  return files;
}

}  // namespace tavrine
