#include "swarm/swarm_driver.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "model/f_cases.h"
#include "model/objective.h"
#include "random/random_streams.h"
#include "support/test_support.h"
#include "swarm/generation.h"
#include "swarm/swarm_init.h"

namespace classifier {
namespace {

using testing_support::failureOf;

TEST(swarm_driver, noGenerationGivesTheEmptyInitialPbest) {
  EXPECT_TRUE(psoSolve(particleCount, 0, fCasesTrain()).empty());
  EXPECT_TRUE(psoSolve(particleCount, -3, fCasesTrain()).empty());
}

TEST(swarm_driver, oneGenerationGivesTheBestInitialPosition) {
  const std::vector<Particle> initial = makeParticles(particleCount);
  std::size_t best = 0;
  Real bestFitness = fitnessFunction(initial[0].present, fCasesTrain());
  for (std::size_t k = 1; k < initial.size(); ++k) {
    const Real fitness = fitnessFunction(initial[k].present, fCasesTrain());
    if (fitness < bestFitness) {
      best = k;
      bestFitness = fitness;
    }
  }
  EXPECT_EQ(psoSolve(particleCount, 1, fCasesTrain()), initial[best].present);
  EXPECT_EQ(psoSolve(1, 1, fCasesTrain()), initial[0].present);
}

// Two generations would not show the streams: the best after them is the first move of
// the initial best, which sits at both bests and so moves the same whatever the draws.
TEST(swarm_driver, generationGReadsStreamGPlusTwo) {
  std::vector<Particle> swarm = makeParticles(particleCount);
  for (std::size_t stream = 3; stream <= 5; ++stream) {
    swarm = updateParticles(swarm, fCasesTrain(), *rList().find(stream));
  }
  EXPECT_EQ(psoSolve(particleCount, 3, fCasesTrain()), getBest(swarm));
}

TEST(swarm_driver, withoutCasesEveryScoreTiesAndTheFirstParticleWins) {
  EXPECT_EQ(psoSolve(particleCount, 5, {}), makeParticles(1)[0].present);
}

TEST(swarm_driver, noParticlesFail) {
  EXPECT_EQ(failureOf([] { psoSolve(0, 0, fCasesTrain()); }), "getBest: empty list");
  EXPECT_EQ(failureOf([] { psoSolve(0, 3, fCasesTrain()); }), "getBest: empty list");
}

// Includes one full-length run.
TEST(swarm_driver, theBestScoreNeverWorsensAndRunsRepeat) {
  Real previous = maxNum;
  const std::vector<Integer> runs = {1, 2, 5, 20, generationCount};
  for (const Integer generations : runs) {
    const Weights best = psoSolve(particleCount, generations, fCasesTrain());
    ASSERT_EQ(best.size(), static_cast<std::size_t>(weightCount)) << generations;
    const Real fitness = fitnessFunction(best, fCasesTrain());
    EXPECT_LE(fitness, previous) << generations;
    previous = fitness;
  }
  EXPECT_EQ(psoSolve(particleCount, 20, fCasesTrain()), psoSolve(particleCount, 20, fCasesTrain()));
}

}  // namespace
}  // namespace classifier
