#pragma once

#include <array>
#include <memory>
#include <optional>

#include "content/packs/webgl_lua_lzma_bundles.h"

namespace tavrine {

/// Answers every `require` and file run of a Lua state from the downloaded Lua packs. A script is known by its bare
/// name in lower case, whatever its folder, and can be read once.
class LuaBundleLoader {
 public:
  using Pack = std::shared_ptr<WebGLLuaLzmaBundles::LuaLzmaBundle>;
  /// Runs Lua source in the state that this loader serves.
  using RunChunk = Callback<void(const std::string& source, const std::string& chunkName)>;

  static constexpr std::string_view kLoginLuaLzmaName = "lzmas/lua_login_brotli";
  static constexpr std::string_view kXinshouLuaLzmaName = "lzmas/lua_xinshou_brotli";
  static constexpr std::string_view kGameCfgLuaLzmaName = "lzmas/lua_gamecfg_brotli";
  static constexpr std::string_view kGameLuaLzmaName = "lzmas/lua_game_brotli";
  static constexpr std::string_view kMiscLuaLzmaName = "lzmas/lua_misc_brotli";

  explicit LuaBundleLoader(RunChunk runChunk) : runChunk_(std::move(runChunk)) {}
  LuaBundleLoader(const LuaBundleLoader&) = delete;
  ~LuaBundleLoader() { Dispose(); }

  /// Whether scripts are read from the packs, rather than from files by their full paths.
  static bool ReadLuaFileInBundle();

  /// Drops every pack. It may be called from a script that it is running.
  void Dispose();
  /// Gives back the memory of scripts that have been read.
  void Update();

  /// A name keeps its first pack. The pack's string module, if it has one, is required at once.
  void TryAddLuaBundle(std::string_view bundleName, Pack pack);
  /// A script error is logged.
  void RequireLuaFile(std::string_view luaName);
  /// The bytes last until the next Update. None, after a log line, when no pack has the script.
  std::optional<ByteView> ReadFile(std::string_view fileName);

  /// Moves the pack's unread scripts to a smaller buffer.
  void ReleaseLuaAbBuffer(std::string_view abName, WebGLSharedBuffers::DestroyType destroyType);
  /// Drops the login pack.
  void OnEnterGameScene();
  void OnExtendedListCreateSucc();

 private:
  struct Slot {
    std::string_view name;
    std::string_view stringModule;
    Pack pack;
    /// The scripts not yet read; none until the pack has arrived.
    std::optional<StringSet> luaNames;
    /// The pack was let go while its scripts were still wanted: by Dispose, which a script can outlive.
    bool isReleased = false;
  };

  Slot* FindSlot(std::string_view abName);
  Slot& GetLoginSlot() { return slots_.front(); }
  /// The first pack whose set holds the script. The set gives the name up, so a pack serves each script once.
  Slot* GetAbName(const std::string& luaName);

  /// Empty once disposed.
  RunChunk runChunk_;
  /// In the order in which they are searched.
  std::array<Slot, 5> slots_{{{kLoginLuaLzmaName, "login_strpool"},
                              {kXinshouLuaLzmaName, "xinshou_strpool"},
                              {kGameCfgLuaLzmaName},
                              {kGameLuaLzmaName},
                              {kMiscLuaLzmaName, "game_strpool"}}};
  int nextCheckLoginLuaAbUnloadStateTime_ = 0;
};

}  // namespace tavrine
