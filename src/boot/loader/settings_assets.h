#pragma once

namespace tavrine {

/// Hands the settings assets of the init resources to their owners. False, after a log line, when a bundle that the
/// client cannot do without is not loaded.
bool TryLoadAssets();

}  // namespace tavrine
