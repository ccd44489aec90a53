#include "net/message_dispatcher.h"

#include "core/profiling/webgl_profiles.h"
#include "engine/base/containers.h"
#include "net/framing.h"

namespace tavrine {
namespace {

constexpr int kBacklogShare = 5;
/// A subscriber that resumes dispatch for every message would otherwise nest as deep as the peer likes.
constexpr int kMaxDepth = 16;

}  // namespace

void MessageDispatcher::Dispatch(BaseNetClient& client, const Callback<void(ByteView)>& inspect) {
  if (depth_ == kMaxDepth) return;
  int64_t count = queue.MessageCount();
  if (BaseNetClient::isUseProcessBudgetLimit) {
    count =
        std::min(count, std::clamp<int64_t>(count / kBacklogShare, minReadMsgCountPerFrame, maxReadMsgCountPerFrame));
  }

  // The buffer is out on loan meanwhile, so a nested dispatch makes its own and leaves this message intact.
  struct Loan {
    ~Loan() {
      owner.messageBuffer_ = std::move(buffer);
      --owner.depth_;
    }
    MessageDispatcher& owner;
    Bytes buffer;
  } loan{*this, std::move(messageBuffer_)};
  ++depth_;

  for (; count > 0 && queue.MessageCount() > 0 && !client.IsStopProcess(); --count) {
    const ByteView message = queue.PopBuffer(loan.buffer);
    const bool hasReachedLimit = CountAgainstLimit(message);
    inspect(message);
    if (WebGLSocketProfile::isOpen) {
      if (const auto id = GetMessageId(message))
        WebGLSocketProfile::OnReceiveMsg(*id, static_cast<int>(message.size()));
    }
    client.ExecuteReceiveEvent(message);
    if (hasReachedLimit && BaseNetClient::isUseProcessBudgetLimit) return;
  }
}

bool MessageDispatcher::CountAgainstLimit(ByteView message) {
  const auto id = msgMaxCountDic_.empty() ? std::nullopt : GetMessageId(message);
  Limit* limit = id ? FindValue(msgMaxCountDic_, static_cast<int16_t>(*id)) : nullptr;
  if (!limit) return false;
  if (limit->count > 0 && limit->count + 1 >= limit->maxCount) return true;
  ++limit->count;
  return false;
}

}  // namespace tavrine
