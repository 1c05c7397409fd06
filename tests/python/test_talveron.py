"""The talveron module against talveron-batch: same numbers, same messages, and the repository
written safely. Run by CTest with the module's folder on PYTHONPATH and TALVERON_BATCH naming the
tool."""

import csv
import importlib.util
import io
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest
import warnings

import numpy
import talveron

EXAMPLES = os.environ.get(
    "TALVERON_EXAMPLES",
    os.path.join(os.path.dirname(__file__), "..", "..", "examples"))
BATCH = os.environ.get("TALVERON_BATCH", "talveron-batch")
NOBLE = os.path.join(EXAMPLES, "noblegases_chondrite.json")
RADIO = os.path.join(EXAMPLES, "radionuclides_chondrite.json")
PROFILES = os.path.join(EXAMPLES, "profiles.json")
RELATIONS = os.path.join(EXAMPLES, "relations", "eugster1988.json")

# Samples with a second measurement, which the shipped examples lack: a ratio and a rate, a
# profile and a composition of their own, an age beside the joint fit.
JOINT_FIT_SAMPLES = """\
sample,quantity,value,power,units,sigma,profile,O,Mg,Si,Fe,age_isotope,concentration,concentration_power,second_quantity,second_value,second_power,second_units,second_sigma_percent
J-01,22Ne/21Ne,1.12,,,0.01,L-Chondrite,,,,,,,,21Ne,0.29,-8,ccSTP/g/Ma,5
J-02,21Ne,0.27,-8,ccSTP/g/Ma,0.02,,38.0,15.0,18.0,22.0,21Ne,6.5,-8,22Ne/21Ne,1.14,,,2
J-03,22Ne/21Ne,1.09,,,0.015,H-Chondrite,,,,,,,,3He,1.5,-8,ccSTP/g/Ma,10
"""

# Samples with a meteoroid density, whose summary gives masses.
DENSITY_SAMPLES = """\
sample,quantity,value,power,sigma,profile,density
D-01,21Ne,0.27,-8,0.02,L-Chondrite,3.5
D-02,22Ne/21Ne,1.11,,0.01,L-Chondrite,3.3
"""

# Samples with the age concordance: two or three stable nuclides, ccSTP/g and atoms/g.
CONCORDANCE_SAMPLES = """\
sample,quantity,value,power,units,sigma,profile,conc_3He,conc_3He_sigma,conc_21Ne,conc_21Ne_sigma,conc_38Ar,conc_units
C-01,22Ne/21Ne,1.12,,,0.01,L-Chondrite,1.4e-7,1e-8,8.1e-8,4e-9,1.1e-8,
C-02,22Ne/21Ne,1.09,,,0.015,H-Chondrite,6e-8,5e-9,8.1e-8,4e-9,,ccSTP/g
C-03,21Ne,0.27,-8,ccSTP/g/Ma,0.02,LL-Chondrite,,,2.2e12,,3.0e11,atoms/g
"""

# Samples for the empirical relations: x with and without its σ, a class given and one from the
# profile, the Na correction by a share and by the composition, 83Kr beside the concordance's
# gases, and an x below the 21Ne pole.
RELATION_SAMPLES = """\
sample,quantity,value,power,sigma,profile,O,Mg,Si,Fe,Na,shielding_ratio,shielding_ratio_sigma,class,sodium_correction,sodium_share,conc_3He,conc_3He_sigma,conc_21Ne,conc_21Ne_sigma,conc_83Kr,conc_83Kr_sigma
E-01,22Ne/21Ne,1.11,,0.01,L-Chondrite,,,,,,1.11,,,,,,,,,,
E-02,21Ne,0.29,-8,0.02,L-Chondrite,,,,,,1.10,0.01,,,,3.0e-7,1e-8,6.5e-8,3e-9,1e-12,1e-13
E-03,22Ne/21Ne,1.09,,0.015,H-Chondrite,,,,,,1.09,0.015,CM,,0.04,,,8.1e-8,,,
E-04,22Ne/21Ne,1.12,,0.01,,38.0,15.0,18.0,22.0,0.8,1.12,0.01,L,yes,,,,,,,
E-05,22Ne/21Ne,1.12,,0.01,LL-Chondrite,,,,,,0.86,,,,,,,,,,
"""


def run_batch(*arguments):
    return subprocess.run([BATCH, *arguments], capture_output=True, text=True)


def all_rows_by_sample(text):
    """talveron-batch --all-rows output: sample name -> (headers, rows of cell texts, the
    Solution column's texts or None without it).

    The file is one table whose header is the union of the samples' columns; a sample's own
    columns are those its cells fill (a cell of the tool is never empty, apart from Solution,
    which is empty for a row that does not fit)."""
    tables = {}
    headers = None
    marks = False
    for record in csv.reader(io.StringIO(text)):
        if not record or record[0].startswith("#"):
            continue
        if record[0] == "Sample":
            marks = record[-1] == "Solution"
            headers = record[1:-1] if marks else record[1:]
            continue
        cells = record[1:-1] if marks else record[1:]
        own = [i for i, cell in enumerate(cells) if cell != ""]
        table = tables.setdefault(record[0],
                                  ([headers[i] for i in own], [], [] if marks else None))
        table[1].append([cells[i] for i in own])
        if marks:
            table[2].append(record[-1])
    return tables


def shown_within(value, text, spec):
    """Whether the cell text is the value as its format shows it (rounded to .Nf or .Ng, or a
    saturation state: -1, 0, 1 in words)."""
    if spec == "state":
        return ["below saturation", "saturated", "above saturation"][int(value) + 1] == text
    if text in ("nan", "inf", "-inf"):
        return str(value) == text
    shown = float(text)
    if spec.endswith("f"):
        return abs(value - shown) <= 0.5 * 10 ** -int(spec[1:-1]) * (1 + 1e-9)
    if spec.endswith("g"):
        return abs(value - shown) <= 0.5 * 10 ** (1 - int(spec[1:-1])) * abs(value) * (1 + 1e-9)
    return value == shown


class CompareWithBatchTool(unittest.TestCase):
    """Every shipped samples file (and a joint fit) through both, cell by cell."""

    CASES = [
        # name, samples file, database, batch options, calculate() keywords for those options
        ("noble gases", "samples.csv", NOBLE, [], {}),
        ("radionuclides", "samples_radionuclides.csv", RADIO, [], {}),
        ("exposure ages", "samples_exposure.csv", NOBLE, [], {}),
        ("joint fit", None, NOBLE, [], {}),
        ("options", "samples.csv", NOBLE,
         ["--table-units", "atoms/g/yr", "--table-scaling", "6", "--correction-factor", "0.9",
          "--max-percent", "4"],
         {"table_units": "atoms/g/yr", "table_scaling": 6, "correction_factor": 0.9,
          "max_percent": 4}),
        ("joint fit limits", None, NOBLE, ["--max-sigma", "1.5", "--max-percent", "3"],
         {"max_sigma": 1.5, "max_percent": 3}),
        ("density", "density", NOBLE, [], {}),
        ("age concordance", "concordance", NOBLE, ["--model-uncertainty", "10"],
         {"model_uncertainty": 10}),
        # L-11 fits in two separate solution groups.
        ("exposure ages with a density", "samples_exposure.csv", NOBLE, ["--density", "3.5"],
         {"density": 3.5}),
        ("companion database", "samples_pairs.csv", NOBLE,
         ["--companion-database", RADIO, "--max-sigma", "2", "--model-uncertainty", "10"],
         {"companion_database": RADIO, "max_sigma": 2, "model_uncertainty": 10}),
        ("empirical rates", "relations", NOBLE, ["--relations", RELATIONS],
         {"relations": RELATIONS}),
    ]

    # The summary fields of a run whose samples have an activity or a pair: the tool writes
    # them (empty) for every line of such a run, calculate() for a sample with those inputs.
    RADIONUCLIDE_FIELDS = {
        "radionuclide", "activity_ratio_best", "saturation_best", "terrestrial_age_best",
        "terrestrial_age_best_sigma", "terrestrial_age_min", "terrestrial_age_max",
        "short_exposure_age_best", "short_exposure_age_best_sigma", "pair",
        "production_ratio_best", "pair_age_best", "pair_age_best_sigma", "pair_age_min",
        "pair_age_max"}
    # Likewise the concordance's fields, which the tool writes for every line of a file with
    # conc_ columns and calculate() for a sample given the concordance keyword.
    CONCORDANCE_FIELDS = {
        "T3", "T3_sigma", "T21", "T21_sigma", "T38", "T38_sigma", "T3_T21", "T38_T21"}

    @classmethod
    def setUpClass(cls):
        cls.directory = tempfile.mkdtemp()
        cls.joint_fit_file = os.path.join(cls.directory, "joint_fit.csv")
        with open(cls.joint_fit_file, "w") as f:
            f.write(JOINT_FIT_SAMPLES)
        cls.density_file = os.path.join(cls.directory, "density.csv")
        with open(cls.density_file, "w") as f:
            f.write(DENSITY_SAMPLES)
        cls.relations_file = os.path.join(cls.directory, "relations.csv")
        with open(cls.relations_file, "w") as f:
            f.write(RELATION_SAMPLES)
        cls.concordance_file = os.path.join(cls.directory, "concordance.csv")
        with open(cls.concordance_file, "w") as f:
            f.write(CONCORDANCE_SAMPLES)
        cls.profiles = talveron.Profiles(PROFILES)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.directory)

    def samples_file(self, name):
        if name == "density":
            return self.density_file
        if name == "concordance":
            return self.concordance_file
        if name == "relations":
            return self.relations_file
        return os.path.join(EXAMPLES, name) if name else self.joint_fit_file

    def module_results(self, samples_path, database_path, keywords, all_isotopes):
        database = talveron.Database(database_path)
        options = {k: v for k, v in keywords.items()
                   if k in ("table_units", "table_scaling", "companion_database", "relations")}
        samples = talveron.read_samples(samples_path, database, self.profiles, **options)
        return [talveron.calculate(database, profiles=self.profiles, all_isotopes=all_isotopes,
                                   **keywords, **sample)
                for sample in samples]

    def test_every_cell_as_the_tool_writes_it(self):
        for name, samples, database, options, keywords in self.CASES:
            with self.subTest(name):
                path = self.samples_file(samples)
                tool = run_batch(path, "--database", database, "--profiles", PROFILES,
                                 "--all-rows", *options)
                self.assertEqual(tool.returncode, 0, tool.stderr)
                tables = all_rows_by_sample(tool.stdout)
                results = self.module_results(path, database, keywords, True)
                self.assertEqual([r.name for r in results], list(tables))
                for result in results:
                    headers, rows, solutions = tables[result.name]
                    # Solution marks the rows that fit by the summary's rule, as .solution does.
                    if solutions is None:
                        self.assertIsNone(result.solution, result.name)
                    else:
                        self.assertEqual([str(n) if n else "" for n in result.solution],
                                         solutions, result.name)
                    # The file's columns are the union in order of first appearance; a
                    # ratio sample's isotope rates (unscaled in its own table) are written in
                    # the run's power of ten, so that an isotope has one column.
                    power = keywords.get("table_scaling", 9)
                    scaled = {h.replace(" [", f" [10^{power}*", 1): h
                              for h in result.headers if " [" in h and "10^" not in h}
                    own = {t: h for t, h in scaled.items()
                           if t in headers and h not in headers}
                    self.assertEqual(sorted(result.headers),
                                     sorted(own.get(h, h) for h in headers), result.name)
                    self.assertEqual(result.rows, len(rows), result.name)
                    columns = list(result.columns.values())
                    for row, cells in enumerate(rows):
                        for header, text in zip(headers, cells):
                            column = result.headers.index(own.get(header, header))
                            where = f"{result.name} row {row} {header}"
                            if header in own:
                                self.assertTrue(shown_within(
                                    columns[column][row] * 10 ** power, text,
                                    result.formats[column]), where)
                                continue
                            self.assertEqual(result.text(row, column), text, where)
                            spec = result.formats[column]
                            if header.startswith(("T(", "σT", "T3 ", "T21 ", "T38 ", "T_terr(",
                                                   "T_short(")) and text[-1:].isdigit():
                                # T and σT are rounded together, each cell to its σT's place
                                # (tens and beyond where the text has no point).
                                places = (len(text.split(".")[1]) if "." in text
                                          else len(text.rstrip("0") or "0") - len(text))
                                spec = f".{places}f"
                            self.assertTrue(
                                shown_within(columns[column][row], text, spec), where)

    def test_summary_lines_as_the_tool_writes_them(self):
        for name, samples, database, options, keywords in self.CASES:
            with self.subTest(name):
                path = self.samples_file(samples)
                tool = run_batch(path, "--database", database, "--profiles", PROFILES,
                                 "--no-header", *options)
                self.assertEqual(tool.returncode, 0, tool.stderr)
                lines = list(csv.DictReader(io.StringIO(tool.stdout)))
                results = self.module_results(path, database, keywords, False)
                self.assertEqual(len(results), len(lines))
                for result, line in zip(results, lines):
                    summary = result.summary()
                    extra = set(line) - set(summary)
                    self.assertLessEqual(
                        extra, self.RADIONUCLIDE_FIELDS | self.CONCORDANCE_FIELDS, result.name)
                    self.assertEqual([line[k] for k in extra], [""] * len(extra), result.name)
                    self.assertEqual(summary, {k: line[k] for k in summary}, result.name)

    def test_groups_as_the_tool_writes_them(self):
        several = []
        for name, samples, database, options, keywords in self.CASES:
            with self.subTest(name):
                path = self.samples_file(samples)
                tool = run_batch(path, "--database", database, "--profiles", PROFILES,
                                 "--no-header", "--groups", *options)
                self.assertEqual(tool.returncode, 0, tool.stderr)
                lines = {}
                for line in csv.DictReader(io.StringIO(tool.stdout)):
                    lines.setdefault(line["sample"], []).append(line)
                results = self.module_results(path, database, keywords, False)
                self.assertEqual([r.name for r in results], list(lines))
                for result in results:
                    groups, written = result.groups, lines[result.name]
                    if not groups:
                        # One line without a group when no row fits.
                        self.assertEqual([(w["group"], w["rows"]) for w in written],
                                         [("", "0")], result.name)
                        continue
                    if len(groups) > 1:
                        several.append(result.name)
                    self.assertEqual([g.summary() for g in groups], written, result.name)
                    for group, line in zip(groups, written):
                        self.check_group_numbers(result, group, line)
        self.assertIn("L-11", several)

    def check_group_numbers(self, result, group, line):
        """The group's numbers are those of its rows and of its --groups line."""
        where = f"{result.name} group {group.number}"
        rows = group.rows
        self.assertEqual(rows.dtype, numpy.int64, where)
        if result.solution is not None:
            numpy.testing.assert_array_equal(
                rows, numpy.flatnonzero(result.solution == group.number), where)
        self.assertIn(group.best_row, rows, where)
        self.assertEqual(group.fit_rule, line["fit_rule"], where)
        self.assertEqual((group.radius_units, group.depth_units),
                         (line["radius_units"], line["depth_units"]), where)
        self.assertEqual(group.radius, (result["radius"][rows].min(),
                                        result["radius"][rows].max()), where)
        self.assertEqual(group.depth, (result["depth_start"][rows].min(),
                                       result["depth_stop"][rows].max()), where)
        self.assertTrue(shown_within(group.best_distance, line["best_distance"], ".2f"), where)
        if line["age_best"]:
            self.assertEqual(group.age_isotope, line["age_isotope"], where)
            self.assertEqual(group.age_best, result["age"][group.best_row], where)
            if "age_sigma" in result:
                self.assertEqual(group.age_best_sigma, result["age_sigma"][group.best_row],
                                 where)
            places = f".{len(line['age_best_sigma'].partition('.')[2])}f"
            self.assertTrue(shown_within(group.age_best, line["age_best"], places), where)
            ages = result["age"][rows]
            self.assertEqual(group.age, (ages.min(), ages.max()), where)
        else:
            self.assertIsNone(group.age_best, where)
        if "mass_min_kg" in line:
            # m = 4/3·π·R³·ρ with R in cm and ρ in g/cm³, shown to three significant digits.
            density = 3.5 if result.name != "D-02" else 3.3
            for radius, mass, text in zip(group.radius, group.mass_kg,
                                          (line["mass_min_kg"], line["mass_max_kg"])):
                self.assertAlmostEqual(mass, 4 / 3 * math.pi * radius ** 3 * density / 1000,
                                       delta=1e-9 * mass)
                self.assertTrue(shown_within(mass, text, ".3g"), where)
        else:
            self.assertIsNone(group.mass_kg, where)


class Messages(unittest.TestCase):
    """A bad keyword gives the message the tool gives for the same field of a samples line."""

    # name, calculate() keywords, the samples file's column the tool names
    CASES = [
        ("unknown isotope", {"quantity": "99Xx"}, "quantity"),
        ("unknown ratio isotope", {"quantity": "22Ne/99Xx"}, "quantity"),
        ("negative value", {"measured": -1.0}, "value"),
        ("value not a number", {"measured": float("nan")}, "value"),
        ("ratio with a power", {"power": 3}, "power"),
        ("power not whole", {"power": 2.5}, "power"),
        ("units of another database", {"quantity": "21Ne", "units": "dpm/kg"}, "units"),
        ("value beyond the numbers", {"quantity": "21Ne", "measured": 1e300, "power": 99},
         "value"),
        ("both sigmas", {"sigma": 0.1, "sigma_percent": 2}, "sigma_percent"),
        ("concentration without isotope", {"concentration": 8.1}, "concentration"),
        ("second without value", {"second_quantity": "21Ne"}, "second_quantity"),
        ("density 0", {"density": 0.0}, "density"),
        ("density beyond any rock", {"density": 31}, "density"),
        ("unknown concentration units",
         {"age_isotope": "21Ne", "concentration": 8.1, "concentration_units": "g"},
         "concentration_units"),
    ]

    @classmethod
    def setUpClass(cls):
        cls.database = talveron.Database(NOBLE)
        cls.profiles = talveron.Profiles(PROFILES)
        cls.directory = tempfile.mkdtemp()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.directory)

    # With the radionuclide database as the companion: name, keywords, the column the tool names.
    RADIONUCLIDE_CASES = [
        ("activity without its radionuclide", {"activity": 20.1}, "activity"),
        ("radionuclide without an activity", {"radionuclide": "10Be"}, "radionuclide"),
        ("unknown radionuclide", {"radionuclide": "99Xx", "activity": 20.1}, "radionuclide"),
        ("a stable nuclide as the radionuclide", {"radionuclide": "21Ne", "activity": 20.1},
         "radionuclide"),
        ("a radionuclide as the pair's stable nuclide",
         {"radionuclide": "10Be", "activity": 20.1, "pair_stable": "26Al",
          "pair_concentration": 8.1}, "pair_stable"),
        ("activity per kg of an unknown element",
         {"radionuclide": "53Mn", "activity": 310, "activity_units": "dpm/kg Xx"},
         "activity_units"),
        ("negative activity sigma",
         {"radionuclide": "10Be", "activity": 20.1, "activity_sigma": -0.5}, "activity_sigma"),
        ("both activity sigmas",
         {"radionuclide": "10Be", "activity": 20.1, "activity_sigma": 0.5,
          "activity_sigma_percent": 2}, "activity_sigma_percent"),
        ("pair without an activity", {"pair_stable": "21Ne", "pair_concentration": 8.1},
         "pair_concentration"),
        ("pair without its stable nuclide",
         {"radionuclide": "10Be", "activity": 20.1, "pair_concentration": 8.1},
         "pair_concentration"),
        ("unknown pair concentration units",
         {"radionuclide": "10Be", "activity": 20.1, "pair_stable": "21Ne",
          "pair_concentration": 8.1, "pair_concentration_units": "g"},
         "pair_concentration_units"),
    ]

    def tool_message(self, keywords, *options):
        """The message of talveron-batch for a line made of the same keywords."""
        columns = {"sample": "S", "quantity": "22Ne/21Ne", "value": "1.12",
                   "profile": "L-Chondrite"}
        names = {"measured": "value", "model_uncertainty": "model_uncertainty_percent",
                 "second": "second_value"}
        for key, value in keywords.items():
            columns[names.get(key, key)] = repr(value) if isinstance(value, float) else str(value)
        path = os.path.join(self.directory, "one.csv")
        with open(path, "w", newline="") as f:
            writer = csv.writer(f)
            writer.writerow(columns.keys())
            writer.writerow(columns.values())
        tool = run_batch(path, "--database", NOBLE, "--profiles", PROFILES, *options)
        self.assertEqual(tool.returncode, 2, tool.stderr)
        return tool.stderr.splitlines()[0].split(": ", 1)[1]

    def test_radionuclide_keyword_faults(self):
        for name, keywords, argument in self.RADIONUCLIDE_CASES:
            with self.subTest(name):
                with self.assertRaises(talveron.InputError) as raised:
                    talveron.calculate(self.database, "L-Chondrite", profiles=self.profiles,
                                       measured=1.12, companion_database=RADIO, **keywords)
                error = raised.exception
                self.assertEqual(error.argument, argument)
                self.assertEqual(
                    str(error),
                    f"{argument}: {self.tool_message(keywords, '--companion-database', RADIO)}")

    def test_pair_age_of_a_find_as_the_tool_gives_it(self):
        keywords = {"radionuclide": "10Be", "activity": 20.1, "activity_sigma": 0.5,
                    "pair_stable": "21Ne", "pair_concentration": 8.1,
                    "pair_concentration_power": -8, "pair_concentration_sigma_percent": 5,
                    "pair_terrestrial_age": 0.5, "pair_terrestrial_age_sigma": 0.1}
        find = talveron.calculate(self.database, "L-Chondrite", profiles=self.profiles,
                                  quantity="22Ne/21Ne", measured=1.11, sigma=0.01,
                                  companion_database=RADIO, **keywords)
        fall = talveron.calculate(self.database, "L-Chondrite", profiles=self.profiles,
                                  quantity="22Ne/21Ne", measured=1.11, sigma=0.01,
                                  companion_database=RADIO,
                                  **{k: v for k, v in keywords.items()
                                     if not k.startswith("pair_terrestrial")})
        # 10Be is all but saturated after 20 Ma (e^(−λT) < 1e-4): the activity at the fall,
        # A·e^(λt), divides the age.
        ratio = find["pair_age"] / fall["pair_age"]
        decay = math.exp(-math.log(2) / 1.387 * 0.5)
        for value in ratio:
            self.assertAlmostEqual(value, decay, places=4)
        path = os.path.join(self.directory, "find.csv")
        columns = {"sample": "S", "quantity": "22Ne/21Ne", "value": "1.11", "sigma": "0.01",
                   "profile": "L-Chondrite", **{k: str(v) for k, v in keywords.items()}}
        with open(path, "w", newline="") as f:
            writer = csv.writer(f)
            writer.writerow(columns.keys())
            writer.writerow(columns.values())
        tool = run_batch(path, "--database", NOBLE, "--profiles", PROFILES,
                         "--companion-database", RADIO)
        self.assertEqual(tool.returncode, 0, tool.stderr)
        lines = [line for line in tool.stdout.splitlines() if not line.startswith("#")]
        tool_summary = dict(zip(next(csv.reader([lines[0]])), next(csv.reader([lines[1]]))))
        self.assertEqual(find.summary()["pair_age_best"], tool_summary["pair_age_best"])

    def test_radionuclide_needs_the_companion(self):
        keywords = {"radionuclide": "10Be", "activity": 20.1}
        with self.assertRaises(talveron.InputError) as raised:
            talveron.calculate(self.database, "L-Chondrite", profiles=self.profiles,
                               measured=1.12, **keywords)
        self.assertEqual(str(raised.exception),
                         f"radionuclide: {self.tool_message(keywords)}")

    def test_companions_that_cannot_be_used(self):
        missing = os.path.join(self.directory, "missing_radionuclides.json")
        unnamed = os.path.join(self.directory, "rates.json")
        shutil.copy(RADIO, unnamed)
        # One depth interval of every isotope moved: the grids no longer pair.
        import json
        with open(RADIO) as f:
            content = json.load(f)
        for isotope in content["chondrite"].values():
            isotope["depthstop"][3] += 0.5
        shifted = os.path.join(self.directory, "shifted_radionuclides.json")
        with open(shifted, "w") as f:
            json.dump(content, f)
        samples = os.path.join(EXAMPLES, "samples.csv")
        for name, companion, kind in [("missing", missing, talveron.FileError),
                                      ("of no type", unnamed, talveron.InputError),
                                      ("grid differs", shifted, talveron.InputError)]:
            with self.subTest(name):
                tool = run_batch(samples, "--database", NOBLE, "--profiles", PROFILES,
                                 "--companion-database", companion)
                self.assertNotEqual(tool.returncode, 0)
                with self.assertRaises(kind) as raised:
                    talveron.calculate(self.database, "L-Chondrite", profiles=self.profiles,
                                       measured=1.12, companion_database=companion)
                self.assertEqual(raised.exception.argument, "companion_database")
                self.assertEqual(str(raised.exception),
                                 tool.stderr.strip().replace("talveron-batch: ", ""))
        with self.assertRaises(TypeError):
            talveron.calculate(self.database, "L-Chondrite", profiles=self.profiles,
                               measured=1.12, companion_database=3)

    def test_keyword_faults(self):
        for name, keywords, argument in self.CASES:
            with self.subTest(name):
                given = {"quantity": "22Ne/21Ne", "measured": 1.12, **keywords}
                with self.assertRaises(talveron.InputError) as raised:
                    talveron.calculate(self.database, "L-Chondrite", profiles=self.profiles,
                                       **given)
                error = raised.exception
                self.assertIsInstance(error, ValueError)
                self.assertEqual(error.argument, {"value": "measured"}.get(argument, argument))
                self.assertEqual(str(error), f"{error.argument}: {self.tool_message(keywords)}")

    def test_a_keyword_no_input_takes_is_refused(self):
        # A misspelt keyword passed over would lose its input (here the measured value's σ).
        for keyword in ["sigma_pct", "concordance_unit", "conc_3He"]:
            with self.subTest(keyword):
                with self.assertRaises(TypeError) as raised:
                    talveron.calculate(self.database, "L-Chondrite", profiles=self.profiles,
                                       measured=1.12, **{keyword: 2})
                self.assertEqual(str(raised.exception),
                                 f"calculate() got an unexpected keyword argument '{keyword}'")

    def test_help_names_every_keyword_a_samples_line_gives(self):
        signature = talveron.calculate.__doc__.split("\n")[0]
        companion = talveron.Database(RADIO)
        for samples in ["samples.csv", "samples_exposure.csv", "samples_pairs.csv"]:
            for sample in talveron.read_samples(os.path.join(EXAMPLES, samples), self.database,
                                                self.profiles, companion_database=companion):
                for keyword in sample:
                    with self.subTest(samples=samples, keyword=keyword):
                        self.assertIn(f" {keyword}: ", signature)

    def test_empty_composition(self):
        with self.assertRaises(talveron.InputError) as raised:
            talveron.calculate(self.database, {}, measured=1.12)
        self.assertEqual(str(raised.exception),
                         "composition: missing column 'profile' or element columns")

    def test_profile_without_repository(self):
        with self.assertRaises(talveron.InputError) as raised:
            talveron.calculate(self.database, "L-Chondrite", measured=1.12)
        self.assertEqual(str(raised.exception),
                         "composition: profile 'L-Chondrite' but no repository given")

    def test_bad_composition_names_the_element(self):
        with self.assertRaises(talveron.InputError) as raised:
            talveron.calculate(self.database, {"O": 40.0, "Fe": 120.0}, measured=1.1)
        self.assertEqual(raised.exception.argument, "composition['Fe']")
        self.assertIn("bad abundance '120.0' for Fe (0 to 100 weight %)",
                      str(raised.exception))

    def test_samples_file_lines_as_the_tool_prints_them(self):
        path = os.path.join(self.directory, "bad.csv")
        with open(path, "w") as f:
            f.write("sample,quantity,value,profile\n"
                    "A,21Ne,0.3,L-Chondrite\n"
                    "B,99Xx,1,L-Chondrite\n"
                    "C,21Ne,0.3,Nowhere\n")
        tool = run_batch(path, "--database", NOBLE, "--profiles", PROFILES)
        with self.assertRaises(talveron.InputError) as raised:
            talveron.read_samples(path, self.database, self.profiles)
        self.assertEqual(str(raised.exception), tool.stderr.strip())
        self.assertEqual((raised.exception.file, raised.exception.line,
                          raised.exception.column), (path, 3, 2))

    def test_files_that_cannot_be_used(self):
        samples = os.path.join(EXAMPLES, "samples.csv")
        missing = os.path.join(self.directory, "missing_noblegases.json")
        unnamed = os.path.join(self.directory, "rates.json")
        shutil.copy(NOBLE, unnamed)
        cases = [
            ("missing database", lambda: talveron.Database(missing), talveron.FileError,
             ["--database", missing]),
            ("database of no type", lambda: talveron.Database(unnamed), talveron.InputError,
             ["--database", unnamed]),
            ("missing repository",
             lambda: talveron.Profiles(os.path.join(self.directory, "none.json")),
             talveron.FileError,
             ["--database", NOBLE, "--profiles", os.path.join(self.directory, "none.json")]),
        ]
        for name, load, kind, options in cases:
            with self.subTest(name):
                tool = run_batch(samples, *options)
                with self.assertRaises(kind) as raised:
                    load()
                expected = tool.stderr.strip().replace("talveron-batch: ", "")
                self.assertEqual(str(raised.exception), expected)

    def test_table_options(self):
        cases = [
            ("units of another database", {"table_units": "dpm/kg"}, "table_units",
             "table units 'dpm/kg' do not suit this database"),
            ("power of ten not offered", {"table_scaling": 5}, "table_scaling",
             '"tableScaling" is 5, not one of -12, -9, -6, -3, 0, 3, 6, 9, 12'),
            ("correction beyond 1", {"correction_factor": 1.5}, "correction_factor",
             '"correctionFactor" is 1.5, not a number from 0 to 1'),
            ("negative percent", {"max_percent": -1.0}, "max_percent",
             "max_percent: a finite number of at least 0 is needed, not -1"),
        ]
        for name, keywords, argument, message in cases:
            with self.subTest(name):
                with self.assertRaises(talveron.InputError) as raised:
                    talveron.calculate(self.database, "L-Chondrite", profiles=self.profiles,
                                       measured=1.1, **keywords)
                self.assertEqual(raised.exception.argument, argument)
                self.assertEqual(str(raised.exception), message)


class Measurements(unittest.TestCase):
    """A Measurement stands for a value and its parts: the same result as the keywords, the same
    messages under the part's keyword, and a part given twice refused."""

    @classmethod
    def setUpClass(cls):
        cls.database = talveron.Database(NOBLE)
        cls.profiles = talveron.Profiles(PROFILES)

    def calculate(self, **keywords):
        return talveron.calculate(self.database, "L-Chondrite", profiles=self.profiles,
                                  quantity="21Ne", **keywords)

    def test_the_same_result_as_the_keywords(self):
        M = talveron.Measurement
        cases = [
            ("measured", {"measured": 0.27, "power": -8, "units": "ccSTP/g/Ma", "sigma": 0.02},
             {"measured": M(0.27, -8, "ccSTP/g/Ma", sigma=0.02)}),
            ("concentration",
             {"measured": 0.27, "power": -8, "age_isotope": "21Ne", "concentration": 6.5,
              "concentration_power": -8, "concentration_sigma_percent": 3},
             {"measured": M(0.27, -8), "age_isotope": "21Ne",
              "concentration": M(6.5, -8, sigma_percent=3)}),
            ("second measurement",
             {"measured": 0.27, "power": -8, "second_quantity": "22Ne/21Ne", "second": 1.1,
              "second_sigma": 0.01},
             {"measured": M(0.27, -8), "second_quantity": "22Ne/21Ne",
              "second": M(1.1, sigma=0.01)}),
            ("activity and pair",
             {"measured": 0.27, "power": -8, "radionuclide": "10Be", "activity": 20.1,
              "activity_sigma": 0.5, "pair_stable": "21Ne", "pair_concentration": 8.1,
              "pair_concentration_power": -8, "companion_database": RADIO},
             {"measured": M(0.27, power=-8), "radionuclide": "10Be",
              "activity": M(20.1, sigma=0.5), "pair_stable": "21Ne",
              "pair_concentration": M(8.1, -8), "companion_database": RADIO}),
        ]
        for name, keywords, measurements in cases:
            with self.subTest(name):
                self.assertEqual(self.calculate(**measurements).summary(),
                                 self.calculate(**keywords).summary())

    def test_faults_name_the_part(self):
        M = talveron.Measurement
        cases = [
            ("a bad power", {"measured": M(0.27, 1.5)}, "power",
             "power: bad power of ten '1.5' (a whole number)"),
            ("a part given twice", {"measured": M(0.27, -8), "power": -8}, "power",
             "power: given both as a keyword and in the Measurement of measured"),
            ("a concentration sigma twice",
             {"measured": 0.27, "power": -8, "age_isotope": "21Ne",
              "concentration": M(6.5, -8, sigma=0.1), "concentration_sigma": 0.1},
             "concentration_sigma",
             "concentration_sigma: given both as a keyword and in the Measurement of "
             "concentration"),
            ("no value", {"measured": M(None)}, "measured", "measured: no measured value given"),
            ("an activity with a power", {"measured": 0.27, "power": -8,
                                          "radionuclide": "10Be", "activity": M(20.1, 2),
                                          "companion_database": RADIO},
             "activity", "activity: its Measurement has a power of ten, which activity does not "
             "take"),
        ]
        for name, keywords, argument, message in cases:
            with self.subTest(name):
                with self.assertRaises(talveron.InputError) as raised:
                    self.calculate(**keywords)
                self.assertEqual(raised.exception.argument, argument)
                self.assertEqual(str(raised.exception), message)

    def test_parts_and_repr(self):
        given = talveron.Measurement(6.5, -8, "atoms/g", sigma_percent=3)
        self.assertEqual((given.value, given.power, given.units, given.sigma,
                          given.sigma_percent), (6.5, -8, "atoms/g", None, 3))
        self.assertEqual(repr(given), "Measurement(6.5, power=-8, units='atoms/g', "
                         "sigma_percent=3)")


class ProfilesRepository(unittest.TestCase):

    def setUp(self):
        self.directory = tempfile.mkdtemp()
        self.path = os.path.join(self.directory, "profiles.json")
        shutil.copy(PROFILES, self.path)
        self.database = talveron.Database(NOBLE)

    def tearDown(self):
        shutil.rmtree(self.directory)

    def test_an_edit_is_written_and_calculated_with(self):
        profiles = talveron.Profiles(self.path)
        before = talveron.calculate(self.database, "L-Chondrite", profiles=profiles,
                                    measured=1.12)
        iron_rich = dict(profiles["L-Chondrite"], Fe=40.0, O=19.2)
        profiles["L-Chondrite"] = iron_rich
        self.assertEqual(talveron.Profiles(self.path)["L-Chondrite"], iron_rich)
        # The rates kept for the old composition must not be used for the new one.
        after = talveron.calculate(self.database, "L-Chondrite", profiles=profiles,
                                   measured=1.12)
        direct = talveron.calculate(self.database, iron_rich, name="L-Chondrite", measured=1.12)
        self.assertFalse(numpy.array_equal(before["calculated"], after["calculated"]))
        numpy.testing.assert_array_equal(after["calculated"], direct["calculated"])

    def test_mapping_and_deletion(self):
        profiles = talveron.Profiles(self.path)
        self.assertEqual(list(profiles), ["Default", "H-Chondrite", "L-Chondrite",
                                          "LL-Chondrite"])
        self.assertEqual(dict(profiles.items())["H-Chondrite"]["Fe"], 27.5)
        profiles["Mine"] = {"O": 40, "Fe": 60}
        self.assertEqual(talveron.Profiles(self.path)["Mine"], {"O": 40.0, "Fe": 60.0})
        del profiles["Mine"]
        self.assertNotIn("Mine", talveron.Profiles(self.path))
        with self.assertRaises(KeyError):
            profiles["Mine"]

    def test_failed_write_keeps_file_and_memory(self):
        profiles = talveron.Profiles(self.path)
        with open(self.path, "rb") as f:
            original = f.read()
        blocker = os.path.join(self.directory, "not_a_directory")
        open(blocker, "w").close()
        with self.assertRaises(talveron.FileError) as raised:
            profiles.save(os.path.join(blocker, "profiles.json"))
        self.assertIsInstance(raised.exception, OSError)
        # The repository's folder gone: no temporary can be made beside the file.
        moved = self.directory + "-moved"
        os.rename(self.directory, moved)
        try:
            with self.assertRaises(talveron.FileError):
                profiles["Mine"] = {"O": 100.0}
        finally:
            os.rename(moved, self.directory)
        self.assertNotIn("Mine", profiles)
        with open(self.path, "rb") as f:
            self.assertEqual(f.read(), original)


class DatabaseAndResult(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.database = talveron.Database(NOBLE)
        cls.profiles = talveron.Profiles(PROFILES)

    def test_database_as_the_file_holds_it(self):
        import json
        with open(NOBLE) as f:
            section = json.load(f)["chondrite"]
        self.assertEqual(self.database.type, "NobleGases")
        self.assertEqual(self.database.isotopes, list(section))
        grid = self.database.grid("3He")
        numpy.testing.assert_array_equal(grid["radius"], section["3He"]["radius"])
        numpy.testing.assert_array_equal(grid["depth_stop"], section["3He"]["depthstop"])
        magnesium = section["21Ne"]["elementalProductionRate"]["Mg"]
        numpy.testing.assert_array_equal(self.database.rates("21Ne")["Mg"],
                                         magnesium["productionRate"])
        self.assertEqual(self.database.rate_units("21Ne")["Mg"], magnesium["units"])

    def test_columns_by_role(self):
        result = talveron.calculate(
            self.database, "L-Chondrite", profiles=self.profiles, quantity="22Ne/21Ne",
            measured=1.12, sigma=0.01, age_isotope="21Ne", concentration=8.1,
            concentration_power=-8, concentration_sigma_percent=5, second_quantity="21Ne", second=0.29, second_power=-8,
            second_sigma_percent=5)
        self.assertEqual(result.keys[:6], ["radius", "depth_start", "depth_stop", "calculated",
                                           "difference", "percent"])
        for key in ("sigma_distance", "age", "age_sigma", "second_sigma_distance",
                    "rate_21Ne", "rate_22Ne", "rate_3He", "rate_38Ar"):
            self.assertIn(key, result)
        ratio = result["rate_22Ne"] / result["rate_21Ne"]
        numpy.testing.assert_allclose(result["calculated"], ratio, rtol=1e-12)
        self.assertEqual(result.fits_both.dtype, numpy.bool_)
        self.assertEqual(len(result.fits_both), result.rows)
        self.assertIsInstance(result.joint_fit_summary, str)

    def test_concordance_columns(self):
        result = talveron.calculate(
            self.database, "L-Chondrite", profiles=self.profiles, measured=1.12, sigma=0.01,
            concordance={"3He": (1.4e-7, 1e-8), "21Ne": 8.1e-8})
        for key in ("t3", "t3_sigma", "t21", "t3_over_t21"):
            self.assertIn(key, result)
        self.assertNotIn("t38", result)
        numpy.testing.assert_allclose(result["t3_over_t21"], result["t3"] / result["t21"],
                                      rtol=1e-12)
        self.assertIn("T3", result.summary())
        with self.assertRaises(talveron.InputError):
            talveron.calculate(self.database, "L-Chondrite", profiles=self.profiles,
                               measured=1.12, concordance={"4He": 1e-5})

    def test_concordance_of_each_group_at_its_best_row(self):
        result = talveron.calculate(
            self.database, "L-Chondrite", profiles=self.profiles, measured=1.12, sigma=0.01,
            model_uncertainty=10,
            concordance={"3He": (1.4e-7, 1e-8), "21Ne": (8.1e-8, 4e-9), "38Ar": 1.1e-8})
        self.assertTrue(result.groups)
        for group in result.groups:
            concordance = group.concordance
            for key in ("t3", "t3_sigma", "t21", "t21_sigma", "t38", "t38_sigma", "t3_over_t21",
                        "t38_over_t21"):
                self.assertEqual(concordance[key], result[key][group.best_row], key)
            # The user guide's example: T3 9.8 ± 1.2 Ma against T21 25.5 ± 2.8 Ma.
            self.assertTrue(concordance["possible_3he_loss"])
        plain = talveron.calculate(self.database, "L-Chondrite", profiles=self.profiles,
                                   measured=1.12, sigma=0.01)
        self.assertIsNone(plain.groups[0].concordance)

    def test_companion_as_a_database_or_a_path(self):
        import pathlib
        keywords = dict(quantity="22Ne/21Ne", measured=1.11, sigma=0.01, radionuclide="10Be",
                        activity=20.1, activity_sigma=0.5)
        results = [talveron.calculate(self.database, "L-Chondrite", profiles=self.profiles,
                                      companion_database=companion, **keywords)
                   for companion in (RADIO, pathlib.Path(RADIO), talveron.Database(RADIO))]
        for result in results:
            self.assertIn("companion_rate_10Be", result)
            numpy.testing.assert_array_equal(result["activity_ratio"],
                                             results[0]["activity_ratio"])
        # At saturation A = P: A/P is the measured activity over the saturated rate.
        numpy.testing.assert_allclose(results[0]["activity_ratio"],
                                      20.1 / results[0]["saturated_rate"], rtol=1e-12)

    def test_half_lives(self):
        radio = talveron.Database(RADIO)
        cases = [
            # nuclide, years, 1σ in years
            ("10Be", 1.387e6, 0.012e6),
            ("Be-10", 1.387e6, 0.012e6),
            ("14C", 5730.0, 40.0),
            ("54Mn", 312.2 / 365.2422, 0.1 / 365.2422),
        ]
        for nuclide, years, sigma in cases:
            with self.subTest(nuclide):
                value, value_sigma, source = radio.half_life(nuclide)
                self.assertAlmostEqual(value, years, delta=1e-9 * years)
                self.assertAlmostEqual(value_sigma, sigma, delta=1e-9 * sigma)
                self.assertTrue(source)
        # The built-in table serves a noble-gas database too.
        self.assertEqual(self.database.half_life("26Al")[0], 0.705e6)
        with self.assertRaises(KeyError):
            radio.half_life("21Ne")
        # A database's own halfLife replaces the table's.
        import json
        with open(RADIO) as f:
            content = json.load(f)
        content["chondrite"]["10Be"]["halfLife"] = {
            "value": 1.36, "sigma": 0.07, "units": "Ma", "source": "own measurement"}
        with tempfile.TemporaryDirectory() as directory:
            path = os.path.join(directory, "own_radionuclides.json")
            with open(path, "w") as f:
                json.dump(content, f)
            own = talveron.Database(path)
        value, sigma, source = own.half_life("10Be")
        self.assertAlmostEqual(value, 1.36e6, delta=1e-3)
        self.assertAlmostEqual(sigma, 0.07e6, delta=1e-3)
        self.assertEqual(source, "own measurement")
        self.assertEqual(own.half_life("26Al"), radio.half_life("26Al"))

    def test_without_second_measurement_no_joint_fit(self):
        result = talveron.calculate(self.database, "L-Chondrite", profiles=self.profiles,
                                    measured=1.12)
        self.assertIsNone(result.fits_both)
        self.assertIsNone(result.joint_fit_summary)
        self.assertNotIn("sigma_distance", result)

    def test_threads_get_the_numbers_of_a_loop(self):
        values = [1.05 + 0.01 * i for i in range(20)]
        serial = [talveron.calculate(self.database, "H-Chondrite", profiles=self.profiles,
                                     measured=v)["percent"] for v in values]
        threaded = [None] * len(values)

        def work(start):
            for i in range(start, len(values), 4):
                threaded[i] = talveron.calculate(
                    self.database, "H-Chondrite", profiles=self.profiles,
                    measured=values[i])["percent"]
        threads = [threading.Thread(target=work, args=(s,)) for s in range(4)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        for a, b in zip(serial, threaded):
            numpy.testing.assert_array_equal(a, b)

    @unittest.skipUnless(importlib.util.find_spec("pandas"), "pandas is not installed")
    def test_dataframe(self):
        result = talveron.calculate(self.database, "L-Chondrite", profiles=self.profiles,
                                    measured=1.12)
        frame = result.to_dataframe()
        self.assertEqual(list(frame.columns), result.keys)
        numpy.testing.assert_array_equal(frame["percent"].to_numpy(), result["percent"])
        self.assertEqual(list(result.to_dataframe(headers=True).columns), result.headers)


class Notebook(unittest.TestCase):

    @unittest.skipUnless(importlib.util.find_spec("matplotlib"), "matplotlib is not installed")
    def test_runs_headless_and_writes_its_figure(self):
        with tempfile.TemporaryDirectory() as directory:
            figure = os.path.join(directory, "figure.png")
            run = subprocess.run([sys.executable, os.path.join(EXAMPLES, "notebook.py"), figure],
                                 capture_output=True, text=True, env=dict(os.environ,
                                                                          DISPLAY=""))
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertIn("rows fit both", run.stdout)
            with open(figure, "rb") as f:
                self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")



class MessagesThatSayWhatIsWrong(unittest.TestCase):
    """Hostile keywords and files: each refusal names the keyword or file at fault and why."""

    @classmethod
    def setUpClass(cls):
        cls.database = talveron.Database(NOBLE)
        cls.profiles = talveron.Profiles(PROFILES)
        cls.directory = tempfile.mkdtemp()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.directory)

    def test_an_overlong_keyword_is_named(self):
        for keyword in ("quantity", "name", "units"):
            with self.subTest(keyword):
                with self.assertRaises(talveron.InputError) as raised:
                    talveron.calculate(self.database, "L-Chondrite", profiles=self.profiles,
                                       measured=1.1, **{keyword: "x" * 10_000_000})
                self.assertEqual(raised.exception.argument, keyword)
                self.assertEqual(str(raised.exception),
                                 keyword + ": longer than 1 MB (10000000 bytes)")

    def test_a_file_name_that_is_not_utf8(self):
        name = os.path.join(os.fsencode(self.directory), b"\xff_noblegases.json")
        shutil.copy(NOBLE, name)
        for given in (name, os.fsdecode(name)):
            with self.subTest(type(given).__name__):
                database = talveron.Database(given)
                self.assertEqual(database.path, os.fsdecode(name))
                self.assertIn("\\xff_noblegases.json", repr(database))
        with self.assertRaises(talveron.FileError) as raised:
            talveron.Profiles(os.path.join(os.fsencode(self.directory), b"\xfe.json"))
        self.assertIn("\\xfe.json", str(raised.exception))

    def test_a_companion_isotope_left_out_is_warned_of(self):
        with open(RADIO) as f:
            content = json.load(f)
        content["chondrite"]["10Be"]["elementalProductionRate"]["O"]["productionRate"] = "x"
        path = os.path.join(self.directory, "radionuclides_string.json")
        with open(path, "w") as f:
            json.dump(content, f)
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            with self.assertRaises(talveron.InputError) as raised:
                talveron.calculate(self.database, "L-Chondrite", profiles=self.profiles,
                                   measured=1.1, radionuclide="10Be", activity=20.1,
                                   companion_database=path)
            self.assertEqual(raised.exception.argument, "radionuclide")
            # The companion's other radionuclides stay usable.
            talveron.calculate(self.database, "L-Chondrite", profiles=self.profiles,
                               measured=1.1, radionuclide="26Al", activity=50.0,
                               companion_database=path)
        self.assertEqual([str(w.message) for w in caught],
                         ["Companion database: the rates of 10Be cannot be used (the O rates "
                          "are not an array of numbers); 10Be is not used"])

    def test_a_companion_holding_null_says_so(self):
        path = os.path.join(self.directory, "null_radionuclides.json")
        with open(path, "w") as f:
            f.write("null")
        with self.assertRaises(talveron.FileError) as raised:
            talveron.calculate(self.database, "L-Chondrite", profiles=self.profiles,
                               measured=1.1, companion_database=path)
        self.assertIn("Companion database: the file holds null, not a database",
                      str(raised.exception))
        tool = run_batch(os.path.join(EXAMPLES, "samples.csv"), "--database", NOBLE,
                         "--companion-database", path)
        self.assertIn("Companion database: the file holds null, not a database", tool.stderr)

if __name__ == "__main__":
    unittest.main()


class EmpiricalRates(unittest.TestCase):
    """talveron.Relations and calculate(relations=...): the equations' numbers, the same as the
    batch tool's, and what cannot be used refused as the tool refuses it."""

    @classmethod
    def setUpClass(cls):
        cls.relations = talveron.Relations(RELATIONS)
        cls.database = talveron.Database(NOBLE)
        cls.profiles = talveron.Profiles(PROFILES)

    def test_the_set_and_its_rates(self):
        relations = self.relations
        self.assertEqual(relations.nuclides, ["3He", "21Ne", "38Ar", "83Kr", "126Xe"])
        self.assertIn("CM", relations.classes)
        self.assertEqual(relations.profiles["L-Chondrite"], "L")
        self.assertEqual(relations.units("21Ne"), "10^-8 ccSTP/g/Ma")
        self.assertEqual(relations.units("126Xe"), "10^-12 ccSTP/g/Ma")
        self.assertIn("Eugster", relations.citation)
        low, high, source = relations.calibrated_range("21Ne")
        self.assertLess(low, high)
        self.assertIn("not verified", source)
        # An L chondrite at x = 1.11, by hand.
        for nuclide, expected in (("21Ne", 0.33232), ("3He", 1.61270), ("38Ar", 0.04619)):
            with self.subTest(nuclide):
                rate, sigma = relations.rate(nuclide, 1.11, "L")
                self.assertAlmostEqual(rate, expected, places=5)
                self.assertEqual(sigma, 0.0)
        # σx = 0.01 at x = 1.10 is 4.7 % of P21, as a central difference says.
        rate, sigma = relations.rate("21Ne", 1.10, "L", sigma_x=0.01)
        h = 1e-6
        slope = (relations.rate("21Ne", 1.10 + h, "L")[0]
                 - relations.rate("21Ne", 1.10 - h, "L")[0]) / (2 * h)
        self.assertAlmostEqual(sigma, abs(slope) * 0.01, places=9)
        self.assertAlmostEqual(sigma / rate, 0.047, places=3)
        self.assertAlmostEqual(relations.bern_line(1.11), 21.77 * 1.11 - 19.32)

    def test_what_cannot_be_used(self):
        with self.assertRaises(talveron.InputError) as pole:
            self.relations.rate("21Ne", 0.88, "L")
        self.assertIn("pole", str(pole.exception))
        with self.assertRaises(talveron.InputError):
            self.relations.rate("21Ne", 1.11, "XY")
        with self.assertRaises(KeyError):
            self.relations.rate("10Be", 1.11, "L")
        with warnings.catch_warnings(record=True) as said:
            warnings.simplefilter("always")
            self.relations.rate("3He", 1.4, "L")
        self.assertTrue(any("calibrated range" in str(w.message) for w in said))
        with self.assertRaises(talveron.FileError):
            talveron.Relations(os.path.join(EXAMPLES, "no_such_set.json"))
        with self.assertRaises(talveron.InputError) as malformed:
            talveron.Relations(PROFILES)
        self.assertIn("Relation set", str(malformed.exception))

    def test_calculate_gives_the_tools_numbers(self):
        result = talveron.calculate(self.database, "L-Chondrite", measured=1.11,
                                    profiles=self.profiles, relations=self.relations,
                                    shielding_ratio=1.11,
                                    concordance={"21Ne": (6.5e-8, 3e-9), "83Kr": 1e-12})
        empirical = result.empirical
        self.assertEqual(empirical["class"], "L")
        self.assertAlmostEqual(empirical["nuclides"]["21Ne"]["rate"], 0.33232, places=5)
        self.assertAlmostEqual(empirical["nuclides"]["21Ne"]["age"], 6.5 / 0.3323219, places=4)
        self.assertAlmostEqual(empirical["nuclides"]["83Kr"]["age"], 1 / 0.1238938, places=4)
        self.assertGreater(empirical["grid_p21"]["rows"], 0)
        summary = result.summary()
        self.assertEqual((summary["P_21Ne"], summary["P_3He"], summary["P_38Ar"]),
                         ("0.33232", "1.6127", "0.04619"))
        # A path does what a Relations does.
        by_path = talveron.calculate(self.database, "L-Chondrite", measured=1.11,
                                     profiles=self.profiles, relations=RELATIONS,
                                     shielding_ratio=1.11)
        self.assertEqual(by_path.summary()["P_21Ne"], "0.33232")
        # Without x nothing of the relations.
        plain = talveron.calculate(self.database, "L-Chondrite", measured=1.11,
                                   profiles=self.profiles, relations=self.relations)
        self.assertIsNone(plain.empirical)
        self.assertNotIn("P_21Ne", plain.summary())

    def test_separated_neon_gives_x_when_none_is_passed(self):
        gas = dict(ne22=1e-8, ne20_22=5.3250, ne21_22=0.464500, trapped_ne="air",
                   cosmogenic_ne20_22=0.85)
        fed = talveron.calculate(self.database, "L-Chondrite", quantity="22Ne/21Ne",
                                 profiles=self.profiles, relations=self.relations, **gas)
        # By hand: 1.61/(21.77·1.111111 − 19.32).
        self.assertEqual(fed.summary()["P_21Ne"], "0.33067")
        self.assertEqual(fed.separation["fed"], ["value", "shielding_ratio"])
        own = talveron.calculate(self.database, "L-Chondrite", quantity="22Ne/21Ne",
                                 profiles=self.profiles, relations=self.relations,
                                 shielding_ratio=1.10, **gas)
        self.assertEqual(own.summary()["P_21Ne"], "0.34796")
        self.assertEqual(own.separation["fed"], ["value"])
        unused = talveron.calculate(self.database, "L-Chondrite", quantity="22Ne/21Ne",
                                    profiles=self.profiles, **gas)
        self.assertEqual(unused.separation["fed"], ["value"])
        self.assertIsNone(unused.empirical)

    def test_keywords_refused_as_the_tool_refuses_their_columns(self):
        cases = [
            ("x without a set", {"shielding_ratio": 1.11}, "shielding_ratio",
             "needs a relation set"),
            ("a class the set lacks", {"relations": RELATIONS, "shielding_ratio": 1.11,
                                       "chemistry_class": "XY"}, "chemistry_class",
             "unknown class 'XY'"),
            ("f_Na of 1", {"relations": RELATIONS, "shielding_ratio": 1.11,
                           "sodium_share": 1.0}, "sodium_share", "0 to below 1"),
            ("a set that is none", {"relations": PROFILES, "shielding_ratio": 1.11},
             "relations", "Relation set"),
        ]
        for name, keywords, argument, message in cases:
            with self.subTest(name):
                with self.assertRaises(talveron.InputError) as raised:
                    talveron.calculate(self.database, "L-Chondrite", measured=1.11,
                                       profiles=self.profiles, **keywords)
                self.assertEqual(raised.exception.argument, argument)
                self.assertIn(message, str(raised.exception))

    def test_database_metadata(self):
        self.assertEqual(self.database.metadata, {})
        imported = talveron.Database(
            os.path.join(EXAMPLES, "import", "model_table_noblegases.json"))
        self.assertIn("model", imported.metadata)
        self.assertIn("reference", imported.metadata)
