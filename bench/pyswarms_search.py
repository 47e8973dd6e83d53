#!/usr/bin/python3
"""The same search in pyswarms, for the wall-time comparison in bench/README.md.

40 particles, 1000 iterations, minimising the outranking count over the 50
training cases (read from classifier/model/case_rows.h). The update is
v' = 0.73 v + 1.46 r1 (pbest - x) + 1.46 r2 (gbest - x), velocities clamped to
+-21.9: the program's 0.73 * cap(v + 2 r1 (pbest - x) + 2 r2 (gbest - x)).
Only pyswarms' public API is used; the objective is vectorised with numpy.
"""
import pathlib
import re
import time

import numpy as np
import pyswarms as ps

TABLE = pathlib.Path(__file__).resolve().parent.parent / "classifier" / "model" / "case_rows.h"
ROW = re.compile(r"\{\{([^}]*)\},\s*([0-9]+)\}")


def training_cases():
    rows = [ROW.search(line) for line in TABLE.read_text().splitlines()]
    rows = [row for row in rows if row][:50]
    inputs = np.array([[float(x) for x in row.group(1).split(",")] for row in rows])
    categories = np.array([int(row.group(2)) for row in rows])
    return inputs, categories


def objective(inputs, categories):
    cases = np.arange(len(categories))

    def outrank_counts(swarm):
        weights = swarm.reshape(len(swarm), 7, 16)
        scores = np.einsum("pcj,nj->pnc", weights, inputs)
        reference = scores[:, cases, np.minimum(categories, 7) - 1]
        return (scores < reference[:, :, None]).sum(axis=(1, 2)).astype(float)

    return outrank_counts


def main():
    inputs, categories = training_cases()
    np.random.seed(21311)  # pyswarms draws from numpy's global generator
    rng = np.random.default_rng(21311)
    optimizer = ps.single.GlobalBestPSO(
        n_particles=40,
        dimensions=112,
        options={"c1": 1.46, "c2": 1.46, "w": 0.73},
        velocity_clamp=(-21.9, 21.9),
        init_pos=rng.uniform(-10.0, 10.0, (40, 112)),
    )
    started = time.perf_counter()
    cost, _ = optimizer.optimize(objective(inputs, categories), iters=1000, verbose=False)
    elapsed = time.perf_counter() - started
    print(f"best outranking count {cost}, search {elapsed * 1000:.1f} ms")


if __name__ == "__main__":
    main()
