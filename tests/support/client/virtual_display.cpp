/*
 * Runs Xvfb as a child process, sends it input through xdotool and reads its picture from the file
 * it keeps in `folder_`. The constructor waits for the display number, which GetPrefix then puts
 * into the environment of each command. Screenshots are stored bottom row first, the reverse of
 * the dump, and VirtualDisplay::At turns mouse coordinates back into that order.
 */
#include "support/client/virtual_display.h"

#include <chrono>
#include <thread>

#include "engine/base/format.h"
#include "engine/base/text.h"

namespace tavrine {
namespace {

/// The display keeps its screen in this file, as an X window dump: a header of big-endian numbers, a colour map and
/// then the rows, top first.
constexpr std::string_view kScreenFile = "Xvfb_screen0";

// The field counts 32-bit words: field 4 is bytes 16 to 19 and needs a file of at least 20. Bytes
// 0, 0, 5, 0 give 5 * 256 = 1280. The casts come before the shifts because a high byte of 128 or
// more would not fit a signed int.
uint32_t ReadBigEndian(ByteView bytes, int field) {
  if (bytes.size() < static_cast<size_t>(field + 1) * 4) throw Error("the screen's file is too short");
  const auto* at = bytes.data() + field * 4;
  return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
}

/// 32-bit pixels of the red, green and blue masks that the display makes for 24 bits, least significant byte first.
Bitmap DecodeScreen(ByteView file) {
  enum Field {
    kHeaderSize = 0,
    kWidth = 4,
    kHeight = 5,
    kByteOrder = 7,
    kBitsPerPixel = 11,
    kBytesPerLine = 12,
    kColours = 19
  };
  if (ReadBigEndian(file, kBitsPerPixel) != 32 || ReadBigEndian(file, kByteOrder) != 0) {
    throw Error("the screen is not of 32-bit pixels, least significant byte first");
  }
  Bitmap screen{.width = static_cast<int>(ReadBigEndian(file, kWidth)),
                .height = static_cast<int>(ReadBigEndian(file, kHeight))};
  // Each colour map entry takes 12 bytes, so a header of 160 bytes and 256 colours put the first
  // row at 160 + 3072 = 3232.
  const size_t start = ReadBigEndian(file, kHeaderSize) + ReadBigEndian(file, kColours) * 12;
  // Taken from the header and not worked out from the width, since rows may be padded.
  const size_t line = ReadBigEndian(file, kBytesPerLine);
  if (file.size() < start + line * screen.height) throw Error("the screen's file is too short");
  screen.pixels.resize(static_cast<size_t>(screen.width) * screen.height);
  for (int y = 0; y < screen.height; ++y) {
    // Turns the picture over: at a height of 600, y = 0 reads row 599 of the dump.
    const uint8_t* row = file.data() + start + line * (screen.height - 1 - y);
    for (int x = 0; x < screen.width; ++x) {
      const uint8_t* pixel = row + x * 4;
      screen.pixels[static_cast<size_t>(y) * screen.width + x] = Color32(pixel[2], pixel[1], pixel[0], 255);
    }
  }
  return screen;
}

}  // namespace

// The members start in the order of their declaration: the command needs the folder, and the
// number is read from the server's output. With -displayfd 1 Xvfb picks a free number itself and
// prints it once it is ready, so displays can run side by side.
VirtualDisplay::VirtualDisplay(int width, int height)
    : server_(Format("exec Xvfb -displayfd 1 -screen 0 {0}x{1}x24 -fbdir '{2}' -nolisten tcp 2>/dev/null", width,
                     height, folder_.GetPath().native())),
      number_(Trim(server_.ReadUntil("\n"))) {
  if (number_.empty()) throw Error("the virtual display did not start");
}

// Exports the variables, so they hold for everything that follows in the same shell. The folder
// stands in single quotes and must not contain one.
std::string VirtualDisplay::GetPrefix(const Path& folder) const {
  return Format("export DISPLAY=:{0} SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null; cd '{1}'; ", number_, folder.native());
}

// The input goes into the shell command as it stands, so the shell splits it into xdotool's
// arguments.
void VirtualDisplay::Act(std::string_view input) const {
  const std::string outcome = Process(Format("{0}exec xdotool {1}", GetPrefix(folder_.GetPath()), input)).Finish();
  if (!outcome.starts_with("exit 0\n")) throw Error("xdotool {0}: {1}", input, outcome);
}

Bitmap VirtualDisplay::TakeScreenshot() const {
  const std::optional<Bytes> file = ReadFile(folder_ / kScreenFile);
  if (!file) throw Error("the virtual display shows nothing");
  return DecodeScreen(*file);
}

// Looks at least once, even with `seconds` at 0, and returns the very picture that `holds`
// accepted. An Error from TakeScreenshot ends the wait at once.
std::optional<Bitmap> VirtualDisplay::AwaitScreen(const std::function<bool(const Bitmap&)>& holds,
                                                  double seconds) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  do {
    Bitmap screen = TakeScreenshot();
    if (holds(screen)) return screen;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < end);
  return std::nullopt;
}

}  // namespace tavrine
