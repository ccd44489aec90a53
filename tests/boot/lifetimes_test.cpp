#include <gmock/gmock.h>

#include <set>

#include "assets/pools/typed_pools.h"
#include "boot/lifetimes.h"
#include "engine/scene/frame_loop.h"
#include "support/client/pooled_content.h"

namespace tavrine {
namespace {

TEST(Lifetimes, EveryManagerThatStartsOrStepsIsStoppedByARestartOrSaysWhyNot) {
  std::set<std::string_view> names;
  for (const Lifetime& lifetime : Lifetimes::GetAll()) {
    EXPECT_TRUE(names.insert(lifetime.name).second) << lifetime.name << " is declared twice";
    if (lifetime.start || lifetime.frame) {
      EXPECT_TRUE(lifetime.stop || lifetime.outlivesRestart) << lifetime.name << " keeps its run after a restart";
    }
    EXPECT_FALSE(lifetime.stop && lifetime.outlivesRestart) << lifetime.name << " both stops and outlives the restart";
  }
}

TEST(Lifetimes, EveryFrameSlotIsClaimedOnceTheWholeClientIsConnected) {
  Lifetimes::Connect();
  for (int slot = 0; slot < static_cast<int>(FrameSlot::Count); ++slot) {
    EXPECT_TRUE(FrameLoop::IsClaimed(static_cast<FrameSlot>(slot))) << "slot " << slot << " has no step";
  }
}

class LifetimeWalks : public EngineTest {
 protected:
  PooledContent content{{{"a/0.png", MakePng(kWhite)}}};
  TexturePools& textures = TexturePools::Instance();
};

TEST_F(LifetimeWalks, AFrameStepsNoManagerOnceItsRunHasEnded) {
  content.Fetch("a");
  textures.TryLoadAsset("a", "0.png", LoadPriority::Normal, false);
  const bool ended = false, running = true;
  for (int i = 0; i < 3; ++i) Lifetimes::Frame(Slice::Assets, ended);
  EXPECT_FALSE(textures.IsExistsAsset("a", "0.png"));
  Lifetimes::Frame(Slice::Assets, running);
  EXPECT_TRUE(textures.IsExistsAsset("a", "0.png"));
}

}  // namespace
}  // namespace tavrine
