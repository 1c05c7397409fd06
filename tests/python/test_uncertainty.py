"""The module's suites, internal and external sigma and Monte Carlo draws against talveron-batch
on the same inputs, and the issue's suite by hand."""

import csv
import io
import math
import os
import subprocess
import tempfile
import unittest

import numpy
import talveron

EXAMPLES = os.environ.get(
    "TALVERON_EXAMPLES",
    os.path.join(os.path.dirname(__file__), "..", "..", "examples"))
BATCH = os.environ.get("TALVERON_BATCH", "talveron-batch")
NOBLE = os.path.join(EXAMPLES, "noblegases_chondrite.json")
PROFILES = os.path.join(EXAMPLES, "profiles.json")
EXPOSURE = os.path.join(EXAMPLES, "samples_exposure.csv")


def batch_tables(*arguments):
    """The tool's output as lists of dicts, one per CSV table (a header line starts each)."""
    done = subprocess.run([BATCH, *arguments, "--no-header"], capture_output=True, text=True,
                          check=True)
    tables = []
    rows = list(csv.reader(io.StringIO(done.stdout)))
    header = None
    for row in rows:
        if row and row[0] in ("sample", "suite"):
            header = row
            tables.append([])
            continue
        tables[-1].append(dict(zip(header, row)))
    return tables


def exposure_results(database, profiles, **options):
    return [talveron.calculate(database, profiles=profiles, **sample, max_sigma=2, **options)
            for sample in talveron.read_samples(EXPOSURE, database, profiles=profiles)]


class SuiteStatisticsTest(unittest.TestCase):

    def test_the_issues_four_ages(self):
        # Σw = 86.111, x̄ = 7.37097 ± 0.10776, MSWD 5.3925, p = 0.00104, σ_od = 0.42060 with
        # μ̂ = 7.46069 ± 0.23852; 8.3 Ma the one outlier at 2σ; u = 10 %: σ_ext 0.74493.
        stats = talveron.suite_statistics([7.0, 7.6, 7.1, 8.3], [0.2, 0.2, 0.2, 0.3],
                                          model_uncertainty=10)
        expected = {"mean": 7.37097, "sigma": 0.107763, "sigma_ext": 0.744933,
                    "mswd": 5.39247, "p_value": 0.00104285, "overdispersion": 0.420596,
                    "overdispersion_mean": 7.46069, "overdispersion_mean_sigma": 0.238515}
        for key, value in expected.items():
            with self.subTest(key):
                self.assertAlmostEqual(stats[key], value, delta=2e-6 * abs(value))
        self.assertEqual(stats["outliers"], [3])
        self.assertEqual(stats["count"], 4)
        self.assertAlmostEqual(stats["z_scores"][3], 3.10, places=2)

    def test_what_is_left_out_and_refused(self):
        cases = [
            ("a nan age and a sigma of 0 left out", [7.0, float("nan"), 7.6, 7.1],
             [0.2, 0.2, 0.2, 0.0], [1, 3]),
            ("one age: no MSWD", [7.0], [0.2], []),
        ]
        for name, ages, sigmas, skipped in cases:
            with self.subTest(name):
                stats = talveron.suite_statistics(ages, sigmas)
                self.assertEqual(stats["skipped"], skipped)
                if stats["count"] == 1:
                    self.assertIsNone(stats["mswd"])
                    self.assertIsNone(stats["p_value"])
        with self.assertRaises(ValueError):
            talveron.suite_statistics([7.0, 7.1], [0.2])
        with self.assertRaises(ValueError):
            talveron.suite_statistics([float("nan")], [0.2])
        with self.assertRaises(TypeError):
            talveron.suite_statistics(["seven"], [0.2])

    def test_suite_of_results_is_the_batch_tools(self):
        database = talveron.Database(NOBLE)
        profiles = talveron.Profiles(PROFILES)
        results = exposure_results(database, profiles, sigma_kinds=True)
        ours = talveron.suite(results, quantity="age")
        tables = batch_tables(EXPOSURE, "--database", NOBLE, "--profiles", PROFILES,
                              "--max-sigma", "2", "--suite", "age")
        theirs = tables[1][0]
        for key in ("mean", "sigma", "sigma_ext", "mswd", "p_value", "overdispersion"):
            with self.subTest(key):
                self.assertEqual(f"{ours[key]:.6g}", theirs[key])
        self.assertEqual("; ".join(ours["outliers"]), theirs["outliers"])
        self.assertEqual(ours["samples"], [row["sample"] for row in tables[0]])
        # A model uncertainty without the internal sigma is refused, not weighed wrongly.
        with self.assertRaises(ValueError):
            talveron.suite([talveron.calculate(database, profiles=profiles, **sample,
                                               model_uncertainty=10)
                            for sample in talveron.read_samples(EXPOSURE, database,
                                                                profiles=profiles)])
        with self.assertRaises(ValueError):
            talveron.suite(results, quantity="no such age")


class SigmaKindsTest(unittest.TestCase):

    def test_internal_column_and_summary_fields(self):
        database = talveron.Database(NOBLE)
        profiles = talveron.Profiles(PROFILES)
        sample = talveron.read_samples(EXPOSURE, database, profiles=profiles)[1]  # L-11
        plain = talveron.calculate(database, profiles=profiles, **sample, model_uncertainty=10)
        kinds = talveron.calculate(database, profiles=profiles, **sample, model_uncertainty=10,
                                   sigma_kinds=True)
        self.assertNotIn("age_sigma_int", plain)
        self.assertIn("age_sigma_int", kinds)
        # The external sigma stays the column it always was; the internal one is C's alone.
        numpy.testing.assert_array_equal(plain["age_sigma"], kinds["age_sigma"])
        t = kinds["age"]
        numpy.testing.assert_allclose(kinds["age_sigma_int"] ** 2 + (0.1 * t) ** 2,
                                      kinds["age_sigma"] ** 2, rtol=1e-12)
        summary = kinds.summary()
        self.assertEqual(summary["age_best_sigma_ext"], summary["age_best_sigma"])
        self.assertNotIn("age_best_sigma_int", plain.summary())


class CompositionSigmaTest(unittest.TestCase):

    def test_the_composition_adds_to_the_age_sigma_as_in_the_batch_tool(self):
        database = talveron.Database(NOBLE)
        profiles = talveron.Profiles(PROFILES)
        sample = talveron.read_samples(EXPOSURE, database, profiles=profiles)[1]  # L-11
        plain = talveron.calculate(database, profiles=profiles, **sample)
        drawn = talveron.calculate(database, profiles=profiles, **sample, composition_sigma=5)
        numpy.testing.assert_array_equal(plain["age"], drawn["age"])
        self.assertTrue(numpy.all(drawn["age_sigma"] > plain["age_sigma"]))
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "samples.csv")
            with open(EXPOSURE, encoding="utf-8") as source:
                lines = source.read().splitlines()
            with open(path, "w", encoding="utf-8") as target:
                target.write(lines[0] + ",composition_sigma_percent\n")
                target.write(lines[2] + ",5\n")
            tables = batch_tables(path, "--database", NOBLE, "--profiles", PROFILES,
                                  "--max-sigma", "2")
        self.assertEqual(drawn.summary()["age_best_sigma"], tables[0][0]["age_best_sigma"])


class MonteCarloTest(unittest.TestCase):

    def test_the_batch_tools_numbers_for_the_first_sample(self):
        database = talveron.Database(NOBLE)
        profiles = talveron.Profiles(PROFILES)
        sample = talveron.read_samples(EXPOSURE, database, profiles=profiles)[0]
        result = talveron.calculate(database, profiles=profiles, **sample, max_sigma=2,
                                    monte_carlo=500, seed=5)
        drawn = result.monte_carlo
        self.assertEqual(drawn["draws"], 500)
        self.assertEqual(drawn["seed"], 5)
        self.assertIn("mt19937_64", drawn["generator"])
        tables = batch_tables(EXPOSURE, "--database", NOBLE, "--profiles", PROFILES,
                              "--max-sigma", "2", "--monte-carlo", "500", "--seed", "5")
        first = tables[0][0]
        for level in ("median", "p16", "p84", "p2_5", "p97_5"):
            with self.subTest(level):
                self.assertEqual(f"{drawn['age'][level]:.5g}", first["age_mc_" + level])
        summary = result.summary()
        self.assertEqual(summary["age_mc_median"], first["age_mc_median"])
        self.assertEqual(summary["mc_groups"], first["mc_groups"])
        shares = sum(group["fraction"] for group in drawn["groups"]) + drawn["no_group"]
        self.assertAlmostEqual(shares, 1.0, places=12)
        self.assertIsNone(talveron.calculate(database, profiles=profiles, **sample).monte_carlo)
        with self.assertRaises(talveron.InputError):
            talveron.calculate(database, profiles=profiles, **sample, monte_carlo=0)


    def test_the_relations_ages_as_the_batch_tool_draws_them(self):
        database = talveron.Database(NOBLE)
        profiles = talveron.Profiles(PROFILES)
        relations = os.path.join(EXAMPLES, "relations", "eugster1988.json")
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "shielded.csv")
            with open(path, "w", encoding="utf-8") as target:
                target.write("sample,quantity,value,sigma,profile,shielding_ratio,"
                             "shielding_ratio_sigma,conc_3He,conc_21Ne\n"
                             "L,22Ne/21Ne,1.11,0.01,L-Chondrite,1.11,0.01,3.1e-7,6.5e-8\n")
            sample = talveron.read_samples(path, database, profiles=profiles,
                                           relations=relations)[0]
            first = batch_tables(path, "--database", NOBLE, "--profiles", PROFILES,
                                 "--relations", relations, "--monte-carlo", "2000",
                                 "--seed", "7")[0][0]
        result = talveron.calculate(database, profiles=profiles, **sample, relations=relations,
                                    monte_carlo=2000, seed=7)
        drawn = result.monte_carlo
        for key in ("T_21Ne", "T_3He"):
            for level in ("median", "p16", "p84", "p2_5", "p97_5"):
                with self.subTest(key=key, level=level):
                    self.assertEqual(f"{drawn[key][level]:.5g}", first[key + "_mc_" + level])
        # x's σ alone spreads T21 by dT/dx·σx = 6.5·21.77/1.61·0.01 = 0.879 Ma.
        self.assertAlmostEqual((drawn["T_21Ne"]["p84"] - drawn["T_21Ne"]["p16"]) / 2, 0.879,
                               delta=0.05)
        self.assertEqual(result.summary()["T_21Ne_mc_median"], first["T_21Ne_mc_median"])


class AgeDistributionTest(unittest.TestCase):

    def test_density_histogram_and_rug(self):
        ages = [7.0, 7.6, 7.1, 8.3, 6.8, 7.2, 7.4, 15.0]
        found = talveron.age_distribution(ages, [0.2] * len(ages))
        self.assertEqual(len(found["x"]), 512)
        # A density: its area is one, and the histogram's is too.
        self.assertAlmostEqual(numpy.trapz(found["density"], found["x"]), 1.0, delta=0.01)
        widths = numpy.diff(found["edges"])
        self.assertAlmostEqual(float(numpy.sum(found["histogram_density"] * widths)), 1.0)
        self.assertEqual(int(found["counts"].sum()), len(ages))
        numpy.testing.assert_array_equal(found["rug"], ages)

    def test_plot_suite_draws_on_an_axes(self):
        try:
            import matplotlib
            matplotlib.use("Agg")
            import matplotlib.pyplot as plt
        except ImportError:
            self.skipTest("matplotlib is not installed")
        stats = {"ages": numpy.array([7.0, 7.6, 7.1, 8.3]),
                 "sigmas": numpy.array([0.2, 0.2, 0.2, 0.3])}
        ax = talveron.plot_suite(stats)
        self.assertEqual(ax.get_xlabel(), "Exposure age (Ma)")
        self.assertEqual(len(ax.patches), 3)  # Sturges: ⌈log2 4⌉ + 1 bins
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "suite.svg")
            ax.figure.savefig(path)
            self.assertGreater(os.path.getsize(path), 1000)
        plt.close(ax.figure)


if __name__ == "__main__":
    unittest.main()
