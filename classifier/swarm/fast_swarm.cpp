/*
 * Runs the whole swarm search on arrays in which each particle is one lane, and returns the
 * weights of the best position found. psoSolveFast first decides whether this path applies, then
 * fills the swarm from the stream supply and repeats one cycle: score the positions, drop lanes
 * that no longer matter, choose the global best, move. Scoring has to come before the choice and
 * the move, because both read personal bests that are only zeros until then. laneGeneration is a
 * single cycle without the dropping, and laneSwarmOf and particlesOf translate between lanes and
 * Particle records.
 */
#include "swarm/fast_swarm.h"

#include <algorithm>
#include <array>

#include "random/random_streams.h"
#include "swarm/swarm_driver.h"
#include "swarm/swarm_init.h"
#include "swarm/velocity.h"

namespace classifier {
namespace {

constexpr auto components = static_cast<std::size_t>(weightCount);
// One stream serves two values per component: velocity and position when the swarm is made, r1 and
// r2 when it moves. The second value is always found components draws after the first.
constexpr std::size_t drawsPerStream = 2 * components;
// Beyond this many particles the literal path decides.
constexpr std::size_t mostParticles = std::size_t{1} << 20;

using Components = std::array<Real, components>;

// Whole-number ceiling: 9 rounded to a multiple of 8 is (9 + 7) / 8 * 8 = 16, while 16 stays 16
// and 0 stays 0.
std::size_t roundUp(std::size_t count, std::size_t multiple) {
  return (count + multiple - 1) / multiple * multiple;
}

LaneSwarm emptySwarm(std::size_t count) {
  const std::size_t lanes = roundUp(count, blockLanes);
  // The padding lanes start at zero and so take part in whole-block arithmetic with finite
  // positions.
  const std::vector<Real> zeros(components * lanes, 0.0);
  // With maxNum as the starting best, the first scoring accepts any fitness below it.
  const std::vector<Real> unscored(lanes, maxNum);
  return LaneSwarm{count, lanes, false, zeros, zeros, zeros, unscored, unscored};
}

Weights column(const std::vector<Real>& values, std::size_t lane) {
  Weights weights(components);
  for (std::size_t i = 0; i < components; ++i) {
    weights[i] = values[laneIndex(i, lane)];
  }
  return weights;
}

// The weights must hold at least components values; their length is not checked here.
void setColumn(std::vector<Real>& values, std::size_t lane, std::span<const Real> weights) {
  for (std::size_t i = 0; i < components; ++i) {
    values[laneIndex(i, lane)] = weights[i];
  }
}

// What a move needs besides the lanes: the same for every particle.
struct MoveFactors {
  Components globalBest;
  Components personalFactor;  // c1 * r1
  Components globalFactor;    // c2 * r2
};

// cap() on every lane: NaN fails the first comparison and becomes vMax; -0.0
// passes both unchanged.
[[gnu::always_inline]] inline void capLanes(RealLanes& sum) {
  const RealLanes belowTop = sum < vMax ? sum : vMax;
  sum = belowTop > -vMax ? belowTop : -vMax;
}

struct ComponentFactors {
  Real globalBest;
  Real personalFactor;
  Real globalFactor;
};

// velocityComponent, then present + velocity, operation for operation, for the
// lanes of one vector at `at`.
[[gnu::always_inline]] inline void moveVector(Real* velocities, Real* positions,
                                              const Real* personalBests,
                                              const ComponentFactors& factors, std::size_t at) {
  RealLanes velocity;
  RealLanes position;
  RealLanes personalBest;
  loadLanes(velocity, velocities + at);
  loadLanes(position, positions + at);
  loadLanes(personalBest, personalBests + at);
  const RealLanes towardPersonal = personalBest - position;
  const RealLanes towardGlobal = factors.globalBest - position;
  const RealLanes personalTerm = factors.personalFactor * towardPersonal;
  const RealLanes globalTerm = factors.globalFactor * towardGlobal;
  // The grouping matters: floating-point addition is not associative, so another order could
  // change the last bits and part from the scalar result.
  RealLanes step = (velocity + personalTerm) + globalTerm;
  capLanes(step);
  const RealLanes nextVelocity = velocityFactor * step;
  const RealLanes nextPosition = position + nextVelocity;
  // What is kept as velocity is the capped and scaled step, the same one just added to the
  // position; the next move starts from it.
  storeLanes(velocities + at, nextVelocity);
  storeLanes(positions + at, nextPosition);
}

[[gnu::always_inline]] inline void moveBody(Real* velocities, Real* positions,
                                            const Real* personalBests, const MoveFactors& factors,
                                            std::size_t blocks) {
  // Components form the outer loop, so that the three factors of one component serve all blocks
  // before the next ones are loaded.
  for (std::size_t i = 0; i < components; ++i) {
    // A copy, which the stores of the moves cannot be taken to change.
    const ComponentFactors component{factors.globalBest[i], factors.personalFactor[i],
                                     factors.globalFactor[i]};
    for (std::size_t b = 0; b < blocks; ++b) {
#pragma GCC unroll 4
      for (std::size_t v = 0; v < blockLanes / realLanes; ++v) {
        // The offset goes to the block, then to the component's row of blockLanes values, then to
        // the vector within that row. It has to address the same places as laneIndex.
        moveVector(velocities, positions, personalBests, component,
                   b * blockSize + i * blockLanes + v * realLanes);
      }
    }
  }
}

// Same body as movePortable, compiled with AVX2; moveLanes calls it only when asked for that
// instruction set.
[[gnu::target("avx2")]] void moveAvx2(Real* velocities, Real* positions, const Real* personalBests,
                                      const MoveFactors& factors, std::size_t blocks) {
  moveBody(velocities, positions, personalBests, factors, blocks);
}

void movePortable(Real* velocities, Real* positions, const Real* personalBests,
                  const MoveFactors& factors, std::size_t blocks) {
  moveBody(velocities, positions, personalBests, factors, blocks);
}

// A fitness is a count, never below 0.0, so a pbest of fitness 0.0 is never
// replaced. The global best and the result read only pbest and pbestFitness:
// the moves of a settled particle are never looked at again, and a particle
// after the first settled one can never be the first of the lowest fitness.
// Only the particles before the first settled one still matter.
std::size_t firstSettled(const LaneSwarm& swarm, std::size_t activeLanes) {
  for (std::size_t p = 0; p < activeLanes; ++p) {
    // The settled lane itself is left out of the count: bests of 3, 0 and 5 return 1, so only lane
    // 0 goes on. Lane 1 keeps its pbest and stays the global best unless lane 0 also reaches 0.
    if (swarm.personalBestFitness[p] == 0.0) {
      return p;
    }
  }
  return activeLanes;
}

}  // namespace

LaneSwarm makeLaneSwarm(std::size_t count, StreamSupply& supply) {
  LaneSwarm swarm = emptySwarm(count);
  for (std::size_t k = 0; k < count; ++k) {
    // Particle k reads stream k. Asking in increasing order lets this work even for streams the
    // supply does not keep.
    const StreamDraws draws = supplyStream(supply, k);
    for (std::size_t i = 0; i < components; ++i) {
      // The draws lie in [0, 1] and are stretched here to the range of component i.
      swarm.velocities[laneIndex(i, k)] = scaleToRange(draws[i], ranges[i]);
      swarm.positions[laneIndex(i, k)] = scaleToRange(draws[components + i], ranges[i]);
    }
  }
  return swarm;
}

LaneSwarm laneSwarmOf(std::span<const Particle> particles) {
  LaneSwarm swarm = emptySwarm(particles.size());
  // The first particle decides for all, since either every pbest is filled or none is.
  swarm.scored = !particles.empty() && !particles.front().pbest.empty();
  for (std::size_t p = 0; p < particles.size(); ++p) {
    const Particle& particle = particles[p];
    setColumn(swarm.velocities, p, particle.velocities);
    setColumn(swarm.positions, p, particle.present);
    if (swarm.scored) {
      setColumn(swarm.personalBests, p, particle.pbest);
    }
    swarm.personalBestFitness[p] = particle.pbestFitness;
    swarm.fitness[p] = particle.fitness;
  }
  return swarm;
}

std::vector<Particle> particlesOf(const LaneSwarm& swarm) {
  std::vector<Particle> particles;
  for (std::size_t p = 0; p < swarm.particleCount; ++p) {
    // Before the first scoring the personal-best lanes hold only filler zeros, so an empty pbest
    // is returned in their place.
    particles.push_back(Particle{swarm.scored ? column(swarm.personalBests, p) : Weights{},
                                 swarm.personalBestFitness[p], column(swarm.velocities, p),
                                 column(swarm.positions, p), swarm.fitness[p]});
  }
  return particles;
}

void scoreLanes(LaneSwarm& swarm, const ObjectivePlan& plan, std::size_t scoredLanes,
                LaneFitnessScratch& scratch, InstructionSet instructionSet) {
  laneFitness(plan, swarm.positions, scoredLanes, swarm.fitness, scratch, instructionSet);
  // The fitness of a whole block may be computed, but only real particles below scoredLanes may
  // change their personal best.
  for (std::size_t p = 0; p < std::min(scoredLanes, swarm.particleCount); ++p) {
    // Strictly less, so a tie or a NaN keeps the earlier best, as in evaluateParticle.
    if (swarm.fitness[p] < swarm.personalBestFitness[p]) {
      swarm.personalBestFitness[p] = swarm.fitness[p];
      for (std::size_t i = 0; i < components; ++i) {
        const std::size_t at = laneIndex(i, p);
        swarm.personalBests[at] = swarm.positions[at];
      }
    }
  }
  swarm.scored = true;
}

std::size_t globalBestLane(const LaneSwarm& swarm) {
  const std::vector<Real>& fitness = swarm.personalBestFitness;
  // Lane 0 is the answer also for an empty swarm, where no such lane exists, so callers need at
  // least one particle.
  std::size_t best = 0;
  for (std::size_t p = 1; p < swarm.particleCount; ++p) {
    // comparePs(best, p) is greater: neither less nor equal, so NaN on either side too.
    if (!(fitness[best] < fitness[p]) && !(fitness[best] == fitness[p])) {
      // Ties keep the earlier lane: bests of 4, 2 and 2 choose lane 1.
      best = p;
    }
  }
  return best;
}

void moveLanes(LaneSwarm& swarm, std::size_t bestLane, StreamDraws draws, std::size_t movedLanes,
               InstructionSet instructionSet) {
  MoveFactors factors;
  for (std::size_t i = 0; i < components; ++i) {
    // Personal bests are scattered over the blocks, so the chosen one is gathered once for all
    // moves.
    factors.globalBest[i] = swarm.personalBests[laneIndex(i, bestLane)];
    factors.personalFactor[i] = c1 * draws[i];
    factors.globalFactor[i] = c2 * draws[components + i];
  }
  // Whole blocks are moved, so one lane more than a full block moves two blocks. The extra lanes
  // change position and velocity only; their personal bests stay as they are.
  const std::size_t blocks =
      std::min(roundUp(movedLanes, blockLanes), swarm.laneCount) / blockLanes;
  if (instructionSet == InstructionSet::avx2) {
    moveAvx2(swarm.velocities.data(), swarm.positions.data(), swarm.personalBests.data(), factors,
             blocks);
  } else {
    movePortable(swarm.velocities.data(), swarm.positions.data(), swarm.personalBests.data(),
                 factors, blocks);
  }
}

void laneGeneration(LaneSwarm& swarm, const ObjectivePlan& plan, StreamDraws draws,
                    LaneFitnessScratch& scratch, InstructionSet instructionSet) {
  // There is no global best to choose without particles, so an empty swarm is left untouched.
  if (swarm.particleCount == 0) {
    return;
  }
  scoreLanes(swarm, plan, swarm.particleCount, scratch, instructionSet);
  moveLanes(swarm, globalBestLane(swarm), draws, swarm.particleCount, instructionSet);
}

std::optional<Weights> psoSolveFast(Integer count, Integer generations, std::span<const Case> cases,
                                    FastSwarmOptions options) {
  // The sign is tested before the conversion to an unsigned size. Here nullopt means that this
  // path declines, not that the search failed.
  if (count <= 0 || static_cast<std::size_t>(count) > mostParticles) {
    return std::nullopt;
  }
  const std::optional<ObjectivePlan> plan = planObjective(cases);
  if (!plan) {
    return std::nullopt;
  }
  // getBest of the unscored swarm: the first particle's empty pbest.
  if (generations <= 0) {
    // Empty weights are a real answer, unlike the nullopt above.
    return Weights{};
  }
  const auto particles = static_cast<std::size_t>(count);
  constexpr auto offset = static_cast<std::size_t>(streamOffset);
  // Generation g moves with stream g + offset, so 100 generations read streams 1 + offset to 100 +
  // offset, and the supply's exclusive end is one more.
  const std::size_t lastStream = static_cast<std::size_t>(generations) + offset;
  // The starting streams are kept because a move may need one again: with more than 1 + offset
  // particles, generation 1 reads a stream that has already served a particle. The supply could
  // not go back for it otherwise.
  StreamSupply supply = makeStreamSupply(seedGenerator(randSeed), particles, lastStream + 1,
                                         drawsPerStream, options.instructionSet);
  LaneSwarm swarm = makeLaneSwarm(particles, supply);
  LaneFitnessScratch scratch;
  std::size_t activeLanes = particles;
  for (Integer generation = 1; generation <= generations && activeLanes > 0; ++generation) {
    // Every position is finite, as the plan needs: positions start within
    // [-10, 10] and a move is never longer than velocityFactor * vMax.
    scoreLanes(swarm, *plan, activeLanes, scratch, options.instructionSet);
    if (options.skipSettled) {
      // Narrowed after scoring, which is where a best can reach 0.0, and before the move, so that
      // this generation already saves the work.
      activeLanes = firstSettled(swarm, activeLanes);
    }
    // When particle 0 has settled, no further draws are made and the loop ends.
    if (activeLanes > 0) {
      const StreamDraws draws = supplyStream(supply, static_cast<std::size_t>(generation) + offset);
      moveLanes(swarm, globalBestLane(swarm), draws, activeLanes, options.instructionSet);
    }
  }
  // At least one scoring has run here, since both count and generations are positive. The choice
  // covers all particles, including those dropped from the active lanes.
  return column(swarm.personalBests, globalBestLane(swarm));
}

}  // namespace classifier
