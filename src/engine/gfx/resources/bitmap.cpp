/*
 * Converts between encoded files and RGBA pixels in memory. Decode checks the signature, then the
 * size in the header, and only then unpacks the pixels; EncodePng goes the other way. Both pass
 * through CopyFlipped, because a Bitmap starts with its bottom row.
 */
#include "engine/gfx/resources/bitmap.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/gfx/resources/texture.h"

namespace tavrine {
namespace {

constexpr int kChannels = 4;

/// Files start with the top row.
void CopyFlipped(const Color32* from, Color32* to, size_t width, size_t height) {
  // With a height of 3, row 0 goes to row 2 and row 1 stays in place. The two buffers must not
  // overlap.
  for (size_t y = 0; y < height; ++y) std::copy_n(from + y * width, width, to + (height - 1 - y) * width);
}

}  // namespace

Bitmap Bitmap::Decode(ByteView file) {
  // The library reads further formats, some of which have no signature and accept nearly anything.
  if (!AsText(file).starts_with("\x89PNG") && !AsText(file).starts_with("\xFF\xD8")) {
    throw DataError("the picture is neither PNG nor JPEG");
  }
  Bitmap bitmap;
  const int size = Saturate(file.size());
  // This reads only the header, so an oversized picture is refused before memory is spent on its
  // pixels. If the header cannot be read, the decoding below fails too and reports the damage.
  if (stbi_info_from_memory(file.data(), size, &bitmap.width, &bitmap.height, nullptr) &&
      std::max(bitmap.width, bitmap.height) > Texture::kMaxSize) {
    throw DataError("a picture of {0}x{1} is too large", bitmap.width, bitmap.height);
  }
  // Asking for four channels makes the library convert grey or RGB files, so each pixel can be
  // read as a Color32. The pointer frees the buffer even if the resize throws.
  const std::unique_ptr<stbi_uc, void (*)(void*)> decoded(
      stbi_load_from_memory(file.data(), size, &bitmap.width, &bitmap.height, nullptr, kChannels), &stbi_image_free);
  if (!decoded) throw DataError("the picture is damaged");
  bitmap.pixels.resize(static_cast<size_t>(bitmap.width) * bitmap.height);
  CopyFlipped(reinterpret_cast<const Color32*>(decoded.get()), bitmap.pixels.data(), bitmap.width, bitmap.height);
  return bitmap;
}

Bytes Bitmap::EncodePng() const {
  if (pixels.empty()) throw Error("an empty picture cannot be saved");
  std::vector<Color32> flipped(pixels.size());
  // Relies on `pixels` holding exactly width * height entries.
  CopyFlipped(pixels.data(), flipped.data(), width, height);
  Bytes file;
  // The library hands over the encoded bytes through this callback, which appends them to the
  // Bytes passed as its context.
  const auto append = [](void* context, void* data, int size) {
    std::copy_n(static_cast<const uint8_t*>(data), size, std::back_inserter(*static_cast<Bytes*>(context)));
  };
  stbi_write_png_to_func(append, &file, width, height, kChannels, flipped.data(), width * kChannels);
  return file;
}

Color32 Bitmap::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) throw Error("({0}, {1}) is outside {2}x{3}", x, y, width, height);
  // Widened before multiplying, so that the product is not computed as an int.
  return pixels[static_cast<size_t>(y) * width + x];
}

}  // namespace tavrine
