/*
 * Holds psoSolve to the result of plainSearch, which scores every particle on every case, keeps
 * personal bests, takes the best of them with getBest and then moves the whole swarm with one
 * stream per generation. Both must agree bit for bit over many counts, lengths and case lists. The
 * remaining tests pin the edges: no generations, no particles, no cases, a case without a
 * category, and repeated or longer runs.
 */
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

using testing_support::bitsOf;
using testing_support::failureOf;

TEST(swarm_driver, noGenerationGivesTheEmptyInitialPbest) {
  // New particles have an empty pbest and only scoring fills it, so without a generation there is
  // no position to return.
  EXPECT_TRUE(psoSolve(particleCount, 0, fCasesTrain()).empty());
  EXPECT_TRUE(psoSolve(particleCount, -3, fCasesTrain()).empty());
}

TEST(swarm_driver, oneGenerationGivesTheBestInitialPosition) {
  const std::vector<Particle> initial = makeParticles(particleCount);
  std::size_t best = 0;
  Real bestFitness = fitnessFunction(initial[0].present, fCasesTrain());
  for (std::size_t k = 1; k < initial.size(); ++k) {
    const Real fitness = fitnessFunction(initial[k].present, fCasesTrain());
    // Only a strictly lower score takes over, so the lowest index wins a tie.
    if (fitness < bestFitness) {
      best = k;
      bestFitness = fitness;
    }
  }
  EXPECT_EQ(psoSolve(particleCount, 1, fCasesTrain()), initial[best].present);
  EXPECT_EQ(psoSolve(1, 1, fCasesTrain()), initial[0].present);
}

// Every particle through every generation, and every case through outrankCount.
Weights plainSearch(Integer count, Integer generations, std::span<const Case> cases) {
  std::vector<Particle> swarm = makeParticles(count);
  for (Integer generation = 1; generation <= generations; ++generation) {
    for (Particle& particle : swarm) {
      Real fitness = 0.0;
      for (const Case& labelled : cases) fitness += outrankCount(particle.present, labelled);
      // An equal score leaves the earlier pbest in place, so a particle keeps the first position
      // that reached its best score.
      if (fitness < particle.pbestFitness) {
        particle.pbest = particle.present;
        particle.pbestFitness = fitness;
      }
    }
    const Weights globalBest = getBest(swarm);
    // Generation 1 moves with stream 3, generation 2 with stream 4 and so on. All particles of a
    // generation share that stream.
    const UniformStream& stream = *rList().find(static_cast<std::size_t>(generation + 2));
    // The moves wait until every particle is scored, so all of them head for the same globalBest.
    for (Particle& particle : swarm) particle = moveParticle(particle, globalBest, stream);
  }
  return getBest(swarm);
}

TEST(swarm_driver, equalsThePlainSearchBitForBit) {
  const std::span<const Case> training = fCasesTrain();
  // The edits go to a copy of the first twenty cases: cases 1 to 5 each get one changed value and
  // the other fifteen stay as they are.
  std::vector<Case> unusual(training.begin(), training.begin() + 20);
  unusual[1].inputs[4] = 0.5;
  unusual[2].inputs[0] = -3.0;
  unusual[3].inputs[7] = -0.0;
  unusual[4].category = {9.0};
  unusual[5].category = {2.5};
  std::vector<Case> allShort(training.begin(), training.end());
  for (Case& labelled : allShort) labelled.inputs.pop_back();
  std::vector<Case> oneShort(training.begin(), training.end());
  // Only case 25 is short here, so the list mixes two input lengths, while allShort has one length
  // throughout.
  oneShort[25] = allShort[25];

  struct Row {
    const char* name;
    Integer count;
    Integer generations;
    // A span borrows its cases, so the vectors above must outlive the loop over the rows.
    std::span<const Case> cases;
  };
  // On the training cases the first particle becomes perfect in generation 119, and particle 0 in
  // generation 139.
  const Row rows[] = {
      {"one particle", 1, 9, training},
      {"the fewest generations that show the streams", particleCount, 3, training},
      {"a few particles", 7, 25, training},
      {"more particles than usual", 41, 30, training},
      {"the first perfect particle", particleCount, 119, training},
      {"several perfect particles", particleCount, 130, training},
      {"just before particle 0 is perfect", particleCount, 138, training},
      {"the program's search", particleCount, generationCount, training},
      {"three cases, soon learnt", particleCount, 30, training.first(3)},
      {"test cases", particleCount, 50, fCasesTest()},
      {"all cases", particleCount, 50, fCases()},
      {"unusual inputs and categories", 9, 40, unusual},
      {"one case of 15 inputs", 9, 40, oneShort},
      {"only cases of 15 inputs", 9, 40, allShort},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(bitsOf(psoSolve(row.count, row.generations, row.cases)),
              bitsOf(plainSearch(row.count, row.generations, row.cases)))
        << row.name;
  }
}

TEST(swarm_driver, aMalformedCaseFailsOnlyWhenItIsScored) {
  // The second case has an empty category. Zero generations never score it, while a single
  // generation does and fails in outrankCount.
  const std::vector<Case> cases = {fCasesTrain()[0], Case{fCasesTrain()[1].inputs, {}}};
  EXPECT_EQ(failureOf([&] { psoSolve(2, 0, cases); }), "no failure");
  EXPECT_EQ(failureOf([&] { psoSolve(2, 1, cases); }),
            "outrankCount: the first element of an empty list was requested");
}

TEST(swarm_driver, withoutCasesEveryScoreTiesAndTheFirstParticleWins) {
  // The sum over no cases is 0.0. The first generation stores each starting position as pbest, and
  // later ones change nothing since 0.0 < 0.0 is false. The first particle then wins the tie, and
  // makeParticles(1) builds that same particle because particle k depends only on stream k.
  EXPECT_EQ(psoSolve(particleCount, 5, {}), makeParticles(1)[0].present);
}

TEST(swarm_driver, noParticlesFail) {
  // The best is asked of the swarm even when no generation runs, so an empty swarm fails here too.
  EXPECT_EQ(failureOf([] { psoSolve(0, 0, fCasesTrain()); }), "getBest: empty list");
  EXPECT_EQ(failureOf([] { psoSolve(0, 3, fCasesTrain()); }), "getBest: empty list");
}

// Includes one full-length run.
TEST(swarm_driver, theBestScoreNeverWorsensAndRunsRepeat) {
  Real previous = maxNum;
  // The lengths must ascend. A longer run repeats the shorter one from the same start and streams,
  // then goes on, and a pbest changes only for a lower score, so the fitness may fall or stay but
  // not rise.
  const std::vector<Integer> runs = {1, 2, 5, 20, generationCount};
  for (const Integer generations : runs) {
    const Weights best = psoSolve(particleCount, generations, fCasesTrain());
    ASSERT_EQ(best.size(), static_cast<std::size_t>(weightCount)) << generations;
    const Real fitness = fitnessFunction(best, fCasesTrain());
    EXPECT_LE(fitness, previous) << generations;
    previous = fitness;
  }
  // Equal results from two searches in one process show that the first leaves nothing behind that
  // alters the second.
  EXPECT_EQ(psoSolve(particleCount, 20, fCasesTrain()), psoSolve(particleCount, 20, fCasesTrain()));
}

}  // namespace
}  // namespace classifier
