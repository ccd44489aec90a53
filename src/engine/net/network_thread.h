#pragma once

#include <boost/asio/io_context.hpp>

namespace tavrine {

/// What every socket runs on. One thread serves it, from its first use until the process exits, so whatever is touched
/// only by its handlers needs no lock.
boost::asio::io_context& GetNetworkContext();

}  // namespace tavrine
