#pragma once

/// The preferences through which a mini-game host's page tells the boot loader what it has fetched already.
namespace tavrine::startup_flags {

inline constexpr const char* kClientAskedQuery = "CS_START_REQUIRE_QUERY_FLAG_KEY";
inline constexpr const char* kPageAskedQuery = "JS_START_REQUIRE_QUERY_FLAG_KEY";
inline constexpr const char* kPageQueryAnswer = "PRELOAD_QUERY_DATA_CACHE_KEY";
inline constexpr const char* kPagePreloads = "PRELOAD_ASSET_START_FLAG_KEY";
inline constexpr const char* kPageHasInitCfg = "PRELOAD_INIT_CFG_END_FLAG_KEY";
inline constexpr const char* kPageHasLoginLua = "PRELOAD_LUA_LOGIN_END_FLAG_KEY";
inline constexpr const char* kPageHasInitRes = "PRELOAD_INIT_RES_END_FLAG_KEY";

inline constexpr const char* kAll[] = {kClientAskedQuery, kPageAskedQuery,  kPageQueryAnswer, kPagePreloads,
                                       kPageHasInitCfg,   kPageHasLoginLua, kPageHasInitRes};

}  // namespace tavrine::startup_flags
