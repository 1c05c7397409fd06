"""Measured noble gases through the module: the separation functions, the end-member library,
and calculate's raw-gas keywords against talveron-batch on the same lines."""

import csv
import io
import math
import os
import subprocess
import tempfile
import unittest

import talveron

EXAMPLES = os.environ.get(
    "TALVERON_EXAMPLES",
    os.path.join(os.path.dirname(__file__), "..", "..", "examples"))
BATCH = os.environ.get("TALVERON_BATCH", "talveron-batch")
NOBLE = os.path.join(EXAMPLES, "noblegases_chondrite.json")
PROFILES = os.path.join(EXAMPLES, "profiles.json")

# Air (9.80, 0.0290) and cosmogenic neon (0.85, 0.90) mixed at these cosmogenic shares of 22Ne.
MIXTURES = [
    (0.20, 8.0100, 0.203200),
    (0.50, 5.3250, 0.464500),
    (0.80, 2.6400, 0.725800),
    (0.95, 1.29750, 0.856450),
]


def batch_summary(samples_text, *arguments):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "samples.csv")
        with open(path, "w", encoding="utf-8") as file:
            file.write(samples_text)
        run = subprocess.run([BATCH, path, "--database", NOBLE, "--profiles", PROFILES,
                              "--no-header", *arguments], capture_output=True, text=True)
    if run.returncode != 0:
        raise AssertionError(run.stderr)
    return list(csv.DictReader(io.StringIO(run.stdout)))


class DeconvolveTest(unittest.TestCase):
    def test_hand_built_mixtures_give_their_share_and_the_cosmogenic_ratio(self):
        for share, a, b in MIXTURES:
            with self.subTest(share=share):
                out = talveron.deconvolve_ne(a, b, trapped_ne="air", cosmogenic_ne20_22=0.85,
                                             ne22=1e-8)
                self.assertIsNone(out["refusal"])
                self.assertAlmostEqual(out["f22"], share, places=9)
                self.assertAlmostEqual(out["ne22_21_c"], 1.111111, places=6)
                self.assertAlmostEqual(out["ne21_c"], 1e-8 * share * 0.9, delta=1e-20)
                self.assertAlmostEqual(out["ne20_t"], 1e-8 * (1 - share) * 9.8, delta=1e-20)

    def test_sigma_follows_the_derivative_by_finite_differences(self):
        sigma_a, sigma_b = 0.02, 0.003
        out = talveron.deconvolve_ne(5.325, 0.4645, trapped_ne="air", cosmogenic_ne20_22=0.85,
                                     ne20_22_sigma=sigma_a, ne21_22_sigma=sigma_b)

        def ratio(a, b):
            return talveron.deconvolve_ne(a, b, trapped_ne="air",
                                          cosmogenic_ne20_22=0.85)["ne22_21_c"]

        h = 1e-6
        da = (ratio(5.325 + h, 0.4645) - ratio(5.325 - h, 0.4645)) / (2 * h)
        db = (ratio(5.325, 0.4645 + h) - ratio(5.325, 0.4645 - h)) / (2 * h)
        self.assertAlmostEqual(out["ne22_21_c_sigma"], math.hypot(da * sigma_a, db * sigma_b),
                               delta=1e-7)
        self.assertAlmostEqual(out["f22_sigma"], sigma_a / (9.8 - 0.85), delta=1e-12)

    def test_argon_half_cosmogenic_with_a_library_of_ones_own(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "ends.json")
            with open(path, "w", encoding="utf-8") as file:
                file.write('{"end_members": ['
                           '{"id": "air", "kind": "trapped", "source": "t",'
                           ' "values": {"ar36_38": 5.3124}},'
                           '{"id": "c", "kind": "cosmogenic", "source": "t",'
                           ' "values": {"ar36_38": 0.65}}]}')
            ends = talveron.EndMembers(path)
            self.assertEqual(ends.ids, ["air", "c"])
            out = talveron.deconvolve_ar(2.98120, trapped_ar="air", ar38=4e-9, end_members=ends)
            self.assertAlmostEqual(out["f38"], 0.5, places=9)
            self.assertAlmostEqual(out["ar36_c"], 0.65 * 2e-9, delta=1e-20)
            # A path does as well as the object.
            self.assertEqual(
                talveron.deconvolve_ar(2.98120, trapped_ar="air", end_members=path)["f38"],
                out["f38"])

    def test_refusals_flags_and_errors(self):
        outside = talveron.deconvolve_ne(10.5, 0.03, trapped_ne="air", cosmogenic_ne20_22=0.85)
        self.assertIn("outside the mixing triangle", outside["refusal"])
        self.assertTrue(math.isnan(outside["f22"]))
        solar = talveron.deconvolve_ne(5.325, 0.3645, trapped_ne="air", cosmogenic_ne20_22=0.85)
        self.assertEqual(len(solar["flags"]), 1)
        self.assertIn("solar cosmic-ray neon likely", solar["flags"][0])
        with self.assertRaises(talveron.InputError) as raised:
            talveron.deconvolve_ne(5.3, 0.46, trapped_ne="rock")
        self.assertEqual(raised.exception.argument, "trapped_ne")
        with self.assertRaises(talveron.InputError):
            talveron.EndMembers(os.path.join(EXAMPLES, "profiles.json"))

    def test_shipped_library_is_the_default(self):
        ends = talveron.EndMembers()
        self.assertEqual(os.path.basename(ends.path), "end_members.json")
        self.assertIn("air", ends)
        self.assertEqual(ends["air"]["kind"], "trapped")
        self.assertEqual(ends["air"]["values"]["ne20_22"]["value"], 9.8)
        self.assertEqual(ends["q"]["values"]["ne20_22"]["range"], (10.05, 10.67))


class CalculateWithRawGasTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.database = talveron.Database(NOBLE)
        cls.profiles = talveron.Profiles(PROFILES)

    def test_mixtures_give_the_tools_summary(self):
        text = ("sample,quantity,value,profile,ne22,ne20_22,ne21_22,trapped_ne,"
                "cosmogenic_ne20_22,age_isotope,concentration\n")
        for share, a, b in MIXTURES:
            text += f"f{share},22Ne/21Ne,,L-Chondrite,1e-8,{a},{b},air,0.85,21Ne,\n"
        lines = batch_summary(text)
        self.assertEqual(len(lines), len(MIXTURES))
        for (share, a, b), line in zip(MIXTURES, lines):
            with self.subTest(share=share):
                result = talveron.calculate(
                    self.database, "L-Chondrite", profiles=self.profiles, name=f"f{share}",
                    quantity="22Ne/21Ne", ne22=1e-8, ne20_22=a, ne21_22=b, trapped_ne="air",
                    cosmogenic_ne20_22=0.85, age_isotope="21Ne")
                self.assertEqual(result.summary(), line)
                self.assertAlmostEqual(result.separation["f22"], share, places=9)
                self.assertEqual(result.separation["fed"], ["value", "concentration"])

    def test_a_given_value_is_used_and_keyword_errors_name_the_keyword(self):
        result = talveron.calculate(
            self.database, "L-Chondrite", profiles=self.profiles, quantity="22Ne/21Ne",
            measured=1.2, ne20_22=5.325, ne21_22=0.4645, trapped_ne="air")
        self.assertEqual(result.summary()["measured"], "1.2")
        self.assertEqual(result.separation["fed"], [])
        with self.assertRaises(TypeError):
            talveron.calculate(self.database, "L-Chondrite", profiles=self.profiles,
                               quantity="22Ne/21Ne", measured=1.1, neon=3)
        with self.assertRaises(talveron.InputError) as raised:
            talveron.calculate(self.database, "L-Chondrite", profiles=self.profiles,
                               quantity="22Ne/21Ne", ne20_22=10.5, ne21_22=0.03,
                               trapped_ne="air", cosmogenic_ne20_22=0.85)
        self.assertEqual(raised.exception.argument, "measured")
        self.assertIn("outside the mixing triangle", str(raised.exception))
        with self.assertRaises(talveron.InputError) as raised:
            talveron.calculate(self.database, "L-Chondrite", profiles=self.profiles,
                               quantity="22Ne/21Ne", ne20_22=5.3, ne21_22=0.46, trapped_ne="rock")
        self.assertEqual(raised.exception.argument, "trapped_ne")
        # Without raw gas nothing changes: no separation, no such summary fields.
        plain = talveron.calculate(self.database, "L-Chondrite", profiles=self.profiles,
                                   quantity="22Ne/21Ne", measured=1.1)
        self.assertIsNone(plain.separation)
        self.assertNotIn("f22", plain.summary())

    def test_end_members_of_ones_own_and_a_refused_file(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "ends.json")
            with open(path, "w", encoding="utf-8") as file:
                file.write('{"end_members": ['
                           '{"id": "rock", "kind": "trapped", "source": "t",'
                           ' "values": {"ne20_22": 9.8, "ne21_22": 0.029}},'
                           '{"id": "c", "kind": "cosmogenic", "source": "t",'
                           ' "values": {"ne20_22": 0.85}}]}')
            result = talveron.calculate(
                self.database, "L-Chondrite", profiles=self.profiles, quantity="22Ne/21Ne",
                ne20_22=5.325, ne21_22=0.4645, trapped_ne="rock", end_members=path)
            self.assertAlmostEqual(result.separation["f22"], 0.5, places=9)
            self.assertIn("(rock; t)", result.separation["picks"][0])
            broken = os.path.join(folder, "broken.json")
            with open(broken, "w", encoding="utf-8") as file:
                file.write('{"end_members": [{"id": ""}]}')
            with self.assertRaises(talveron.InputError) as raised:
                talveron.calculate(self.database, "L-Chondrite", profiles=self.profiles,
                                   quantity="22Ne/21Ne", measured=1.1, end_members=broken)
            self.assertEqual(raised.exception.argument, "end_members")

    def test_read_samples_gives_the_raw_gas_and_calculate_separates_it_again(self):
        path = os.path.join(EXAMPLES, "samples_raw_gas.csv")
        samples = talveron.read_samples(path, self.database, self.profiles)
        self.assertEqual([s["name"] for s in samples], ["G-20", "G-50", "G-80", "G-95", "G-Q"])
        # As the line gives them: the raw gas, not the values it fed.
        self.assertNotIn("measured", samples[0])
        self.assertNotIn("concentration", samples[0])
        self.assertEqual(samples[0]["quantity"], "22Ne/21Ne")
        self.assertEqual(samples[0]["trapped_ne"], "air")
        self.assertEqual(samples[0]["ne20_22_sigma"], 0.02)
        self.assertEqual(samples[4]["measured"], 1.11)
        with open(path, encoding="utf-8") as file:
            lines = batch_summary(file.read(), "--max-sigma", "2")
        for sample, line in zip(samples, lines):
            with self.subTest(sample=sample["name"]):
                result = talveron.calculate(self.database, profiles=self.profiles, max_sigma=2,
                                            **sample)
                # The file's run has the concordance fields for every line, as one line asks.
                summary = result.summary()
                self.assertEqual(summary, {key: line[key] for key in summary})


if __name__ == "__main__":
    unittest.main()
