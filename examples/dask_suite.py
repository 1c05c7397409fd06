#!/usr/bin/env python3
"""The exposure ages of a samples file worked out on a Dask `distributed` cluster, gathered, and
summed up as a suite: weighted mean, MSWD, overdispersion and outliers. The numbers are those of
one process (`talveron.suite` over the same results), whatever the cluster.

    python3 examples/dask_suite.py [SAMPLES.csv] [--scheduler ADDRESS] [--workers N]
        [--quantity age] [--model-uncertainty PERCENT] [--monte-carlo N --seed S]

Without --scheduler a LocalCluster of N worker processes runs on this machine; with it (say
tcp://10.0.0.5:8786, a `dask scheduler` with `dask worker`s on the nodes) the samples go to that
cluster, whose workers need the talveron module and the files at the same paths. Needs Debian's
python3-dask and python3-distributed.
"""

import argparse
import functools
import os
import sys

import talveron

HERE = os.path.dirname(os.path.abspath(__file__))


@functools.lru_cache(maxsize=None)
def _inputs(database_path, profiles_path, samples_path):
    """Each worker process reads the files once and keeps them for its later tasks."""
    database = talveron.Database(database_path)
    profiles = talveron.Profiles(profiles_path)
    samples = talveron.read_samples(samples_path, database, profiles=profiles)
    return database, profiles, samples


def sample_age(index, database_path, profiles_path, samples_path, quantity, options):
    """Task: line `index` of the samples file, its age at the best row with its internal σ (and
    the Monte Carlo median when asked), as plain numbers that travel between processes."""
    database, profiles, samples = _inputs(database_path, profiles_path, samples_path)
    result = talveron.calculate(database, profiles=profiles, **samples[index],
                                sigma_kinds=True, **options)
    age, sigma, model = talveron.suite_entry(result, quantity)
    drawn = result.monte_carlo
    median = drawn[quantity]["median"] if drawn and quantity in drawn else None
    return {"sample": result.name, "age": age, "sigma": sigma, "model": model,
            "mc_median": median}


def suite_on_cluster(client, samples_path, database_path, profiles_path, quantity="age",
                     options=None, outlier_sigmas=2.0):
    """Maps the samples over the cluster of `client`; the suite statistics of the gathered ages
    and the per-sample entries, in the samples' order."""
    options = dict(options or {})
    _, _, samples = _inputs(database_path, profiles_path, samples_path)
    futures = client.map(sample_age, range(len(samples)), database_path=database_path,
                         profiles_path=profiles_path, samples_path=samples_path,
                         quantity=quantity, options=options, pure=False)
    entries = client.gather(futures)
    models = [entry["model"] for entry in entries if entry["model"] is not None]
    stats = talveron.suite_statistics([entry["age"] for entry in entries],
                                      [entry["sigma"] for entry in entries],
                                      outlier_sigmas=outlier_sigmas,
                                      model_uncertainty=max(models, default=0.0))
    stats["outliers"] = [entries[i]["sample"] for i in stats["outliers"]]
    return stats, entries


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("samples", nargs="?", default=os.path.join(HERE, "samples_exposure.csv"))
    parser.add_argument("--database", default=os.path.join(HERE, "noblegases_chondrite.json"))
    parser.add_argument("--profiles", default=os.path.join(HERE, "profiles.json"))
    parser.add_argument("--scheduler", help="address of a running Dask scheduler")
    parser.add_argument("--workers", type=int, default=2, help="local worker processes")
    parser.add_argument("--quantity", default="age")
    parser.add_argument("--max-sigma", type=float, default=2.0)
    parser.add_argument("--model-uncertainty", type=float)
    parser.add_argument("--monte-carlo", type=int)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args(argv)

    from dask.distributed import Client, LocalCluster

    options = {"max_sigma": args.max_sigma}
    if args.model_uncertainty is not None:
        options["model_uncertainty"] = args.model_uncertainty
    if args.monte_carlo:
        options.update(monte_carlo=args.monte_carlo, seed=args.seed)
    paths = [os.path.abspath(p) for p in (args.samples, args.database, args.profiles)]
    if args.scheduler:
        client = Client(args.scheduler)
        cluster = None
    else:
        cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                               dashboard_address=None)
        client = Client(cluster)
    try:
        stats, entries = suite_on_cluster(client, *paths, quantity=args.quantity,
                                          options=options)
    finally:
        client.close()
        if cluster is not None:
            cluster.close()
    for entry in entries:
        line = f"{entry['sample']:8} {entry['age']:9.4f} ± {entry['sigma']:.4f} Ma"
        if entry["mc_median"] is not None:
            line += f"   Monte Carlo median {entry['mc_median']:.4f} Ma"
        print(line)
    print(f"weighted mean {stats['mean']:.5f} ± {stats['sigma']:.5f} Ma "
          f"(external {stats['sigma_ext']:.5f}), MSWD {stats['mswd']:.4f}, "
          f"p = {stats['p_value']:.3g}, overdispersion {stats['overdispersion']:.4f} Ma, "
          f"outliers: {', '.join(stats['outliers']) or 'none'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
