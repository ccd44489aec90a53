#pragma once

#include "boot/lifetimes.h"

namespace tavrine {

/// The client's folders connected as its launch connects them, for a fixture that runs parts of the client without the
/// boot or served content. Make it the first member, so that it comes before anything of theirs; the shutdown at the
/// end of the test disconnects them.
struct ConnectedClient {
  ConnectedClient() { Lifetimes::Connect(); }
};

}  // namespace tavrine
