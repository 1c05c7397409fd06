"""examples/dask_suite.py on a LocalCluster gives exactly the numbers of one process."""

import importlib
import os
import sys
import unittest

import talveron

EXAMPLES = os.environ.get(
    "TALVERON_EXAMPLES",
    os.path.join(os.path.dirname(__file__), "..", "..", "examples"))

try:
    from dask.distributed import Client, LocalCluster
except ImportError:  # python3-distributed is not installed
    Client = None


def load_example():
    """The example as a module the worker processes can import too: its tasks go to them by
    name."""
    folder = os.path.abspath(EXAMPLES)
    if folder not in sys.path:
        sys.path.insert(0, folder)
    paths = [p for p in os.environ.get("PYTHONPATH", "").split(os.pathsep) if p]
    if folder not in paths:
        os.environ["PYTHONPATH"] = os.pathsep.join(paths + [folder])
    return importlib.import_module("dask_suite")


@unittest.skipIf(Client is None, "python3-distributed is not installed")
class DaskSuiteTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.example = load_example()
        cls.cluster = LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                   dashboard_address=None)
        cls.client = Client(cls.cluster)

    @classmethod
    def tearDownClass(cls):
        cls.client.close()
        cls.cluster.close()

    def test_the_numbers_of_one_process(self):
        paths = [os.path.join(EXAMPLES, name) for name in
                 ("samples_exposure.csv", "noblegases_chondrite.json", "profiles.json")]
        cases = [
            ("exposure ages", {"max_sigma": 2.0}),
            ("with a model uncertainty and draws",
             {"max_sigma": 2.0, "model_uncertainty": 10.0, "monte_carlo": 200, "seed": 4}),
        ]
        database = talveron.Database(paths[1])
        profiles = talveron.Profiles(paths[2])
        samples = talveron.read_samples(paths[0], database, profiles=profiles)
        for name, options in cases:
            with self.subTest(name):
                stats, entries = self.example.suite_on_cluster(self.client, *paths,
                                                               options=options)
                results = [talveron.calculate(database, profiles=profiles, **sample,
                                              sigma_kinds=True, **options)
                           for sample in samples]
                alone = talveron.suite(results)
                for key in ("mean", "sigma", "sigma_ext", "mswd", "p_value", "overdispersion",
                            "overdispersion_mean", "overdispersion_mean_sigma", "count"):
                    self.assertEqual(stats[key], alone[key], key)
                self.assertEqual(stats["outliers"], alone["outliers"])
                self.assertEqual([entry["sample"] for entry in entries], alone["samples"])
                if "monte_carlo" in options:
                    self.assertEqual([entry["mc_median"] for entry in entries],
                                     [r.monte_carlo["age"]["median"] for r in results])


if __name__ == "__main__":
    unittest.main()
