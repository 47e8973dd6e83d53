// psoSolve with less work: the swarm as lanes of a structure of arrays, scored
// and moved side by side, on the fast objective and the fast streams.
//
// The particles of a generation are independent once the global best is known,
// and every draw of a generation is the same for all of them, so each lane
// does exactly the scalar operations of its particle, in the same order.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "base/types.h"
#include "swarm/fast_objective.h"
#include "swarm/fast_streams.h"
#include "swarm/particle.h"
#include "swarm/simd_lanes.h"

namespace classifier {

// Component i of particle p is at laneIndex(i, p); laneCount is particleCount
// rounded up to whole blocks, and the lanes past particleCount are never read
// back.
struct LaneSwarm {
  std::size_t particleCount;
  std::size_t laneCount;
  bool scored;  // whether a generation has run; until then every pbest is empty
  std::vector<Real> velocities;
  std::vector<Real> positions;
  std::vector<Real> personalBests;
  std::vector<Real> personalBestFitness;
  std::vector<Real> fitness;
};

// makeParticles_(count, rList()) on the supply's streams 0 .. count - 1.
LaneSwarm makeLaneSwarm(std::size_t count, StreamSupply& supply);

// Conversions to and from the literal swarm; every vector of every particle
// has 112 weights, pbest none before the first scoring.
LaneSwarm laneSwarmOf(std::span<const Particle> particles);
std::vector<Particle> particlesOf(const LaneSwarm& swarm);

// evaluateParticle for the lanes below scoredLanes (fitness for those rounded up
// to a block); every position must be finite.
void scoreLanes(LaneSwarm& swarm, const ObjectivePlan& plan, std::size_t scoredLanes,
                LaneFitnessScratch& scratch, InstructionSet instructionSet = bestInstructionSet());

// The particle whose pbest getBest returns; the swarm has been scored.
std::size_t globalBestLane(const LaneSwarm& swarm);

// moveParticle toward the pbest of lane bestLane, for the lanes below
// movedLanes (rounded up to a vector); r1 = draw i, r2 = draw 112 + i.
void moveLanes(LaneSwarm& swarm, std::size_t bestLane, StreamDraws draws, std::size_t movedLanes,
               InstructionSet instructionSet = bestInstructionSet());

// updateParticles: score all, take the global best, move all; every position
// must be finite.
void laneGeneration(LaneSwarm& swarm, const ObjectivePlan& plan, StreamDraws draws,
                    LaneFitnessScratch& scratch,
                    InstructionSet instructionSet = bestInstructionSet());

struct FastSwarmOptions {
  // Whether particles that can no longer change the result are left alone: a
  // particle whose pbest scores 0.0 keeps that pbest for good, and the
  // particles after it can never be the global best. Once particle 0 is
  // settled, the search is over. The result is the same either way.
  bool skipSettled = true;
  InstructionSet instructionSet = bestInstructionSet();
};

// psoSolve(count, generations, cases), or nullopt where the fast path does not
// apply (no particles, or cases outside the fast objective); psoSolve then
// decides, failures included.
std::optional<Weights> psoSolveFast(Integer count, Integer generations, std::span<const Case> cases,
                                    FastSwarmOptions options = {});

}  // namespace classifier
