#pragma once

#include <unordered_map>

#include "net/base_net_client.h"
#include "net/framing.h"

namespace tavrine {

/// Hands a client's queued messages to its subscribers under a budget, so that a burst cannot stall one frame.
class MessageDispatcher {
 public:
  static constexpr int minReadMsgCountPerFrame = 10, maxReadMsgCountPerFrame = 200;

  explicit MessageDispatcher(size_t messageBufferSize) : messageBuffer_(messageBufferSize) {}

  /// From the `maxCount`th on (the second at the earliest), each message of that id is the last of its frame. Ids are
  /// signed 16-bit values here, and an id keeps the first limit that it was given.
  void SetReadMsgMaxCount(int msgId, int maxCount) { msgMaxCountDic_.try_emplace(msgId, Limit{maxCount}); }
  void ClearLimits() { msgMaxCountDic_.clear(); }

  /// One frame's worth: a fifth of the backlog, within the two bounds. `inspect` sees each message first. A subscriber
  /// may stop the client, empty `queue` or come back here; its exception ends the dispatch.
  void Dispatch(BaseNetClient& client, const Callback<void(ByteView)>& inspect = {});

  ReadMessage queue;

 private:
  /// A limit with the count of its id's messages since the last ClearLimits.
  struct Limit {
    int maxCount;
    int count = 0;
  };

  bool CountAgainstLimit(ByteView message);

  std::unordered_map<int, Limit> msgMaxCountDic_;
  Bytes messageBuffer_;
  int depth_ = 0;
};

}  // namespace tavrine
