/*
 * Checks the rule that a restart ends the run of each declared manager unless its declaration says
 * that it outlives the restart, and then checks with the texture pools that frames really leave
 * them alone after the run has ended.
 */
#include <gmock/gmock.h>

#include <set>

#include "assets/pools/typed_pools.h"
#include "boot/lifetimes.h"
#include "support/client/pooled_content.h"

namespace tavrine {
namespace {

TEST(Lifetimes, EveryManagerThatStartsOrStepsIsStoppedByARestartOrSaysWhyNot) {
  std::set<std::string_view> names;
  for (const Lifetime& lifetime : Lifetimes::GetAll()) {
    EXPECT_TRUE(names.insert(lifetime.name).second) << lifetime.name << " is declared twice";
    // A manager with only a stop, or with none of the three, passes: there is no run that could be
    // left over.
    if (lifetime.start || lifetime.frame) {
      EXPECT_TRUE(lifetime.stop || lifetime.outlivesRestart) << lifetime.name << " keeps its run after a restart";
    }
    EXPECT_FALSE(lifetime.stop && lifetime.outlivesRestart) << lifetime.name << " both stops and outlives the restart";
  }
}

class LifetimeWalks : public EngineTest {
 protected:
  PooledContent content{{{"a/0.png", MakePng(kWhite)}, {"a/1.png", MakePng(kBlack)}}};
  TexturePools& textures = TexturePools::Instance();
};

TEST_F(LifetimeWalks, AFrameStepsNoManagerOnceItsRunHasEnded) {
  // The bundle is fetched first, so both textures are within reach, and the missing second one can
  // only be due to the ended run.
  content.Fetch("a");
  textures.TryLoadAsset("a", "0.png", LoadPriority::Normal, false);
  RunFrames(3);
  EXPECT_TRUE(textures.IsExistsAsset("a", "0.png"));

  Lifetimes::EndRun();
  textures.TryLoadAsset("a", "1.png", LoadPriority::Normal, false);
  RunFrames(3);
  EXPECT_FALSE(textures.IsExistsAsset("a", "1.png"));
}

}  // namespace
}  // namespace tavrine
