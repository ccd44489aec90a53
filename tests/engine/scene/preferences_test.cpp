/*
 * Writes preferences, closes them and reads them back, to show what survives the trip through the
 * file and how a damaged file, a folder in its place or an oversized key is coped with.
 */
#include "engine/base/preferences.h"
#include "engine/scene/frame_loop.h"
#include "support/engine/engine_test.h"

namespace tavrine {
namespace {

using PreferencesTest = EngineTest;

TEST_F(PreferencesTest, AreSavedOnPauseAndKeepTheirType) {
  Preferences::SetInt("level", 3);
  Preferences::SetString("name", "云\xff");
  Preferences::SetFloat("gone", 1);
  Preferences::DeleteKey("gone");
  FrameLoop::SetPaused(true);
  const std::vector<Path> files = ListFiles(dataFolder.GetPath());
  ASSERT_EQ(files.size(), 1u);

  // Closing makes the reads below come from the file instead of from memory.
  Preferences::Close();
  EXPECT_EQ(Preferences::GetInt("level"), 3);
  // The key holds an integer, so asking for a float gives the default 9, not 3.
  EXPECT_EQ(Preferences::GetFloat("level", 9), 9);
  EXPECT_EQ(Preferences::GetString("name"), "云\xff");
  EXPECT_FALSE(Preferences::HasKey("gone"));

  Preferences::Close();
  // Bytes that make no valid file count as no preferences, so the default comes back.
  WriteFile(dataFolder / files[0], "\x07\xff");
  EXPECT_EQ(Preferences::GetInt("level", -1), -1);
}

TEST_F(PreferencesTest, AFolderWhereTheFileBelongsGivesWay) {
  std::filesystem::create_directories(dataFolder / "preferences.bin" / "in it");
  Preferences::SetInt("level", 3);
  Preferences::Close();
  EXPECT_THAT(TakeErrors(), testing::IsEmpty());
  EXPECT_EQ(Preferences::GetInt("level"), 3);
}

TEST_F(PreferencesTest, AKeyTooLongToSaveDoesNotStopTheOthersFromBeingSaved) {
  const std::string longKey(70000, 'k');
  Preferences::SetString(longKey, "x");
  Preferences::SetInt("level", 3);
  Preferences::Close();
  EXPECT_EQ(Preferences::GetInt("level"), 3);
  EXPECT_FALSE(Preferences::HasKey(longKey));
}

}  // namespace
}  // namespace tavrine
