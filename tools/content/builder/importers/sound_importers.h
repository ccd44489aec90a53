#pragma once

#include "engine/base/bytes.h"

namespace tavrine {

/// Throws DataError for a WAV file that was cut short inside a chunk, which the decoder would take for a shorter sound;
/// each chunk must be whole. Any other file passes.
void CheckSoundChunks(ByteView file);

}  // namespace tavrine
