#!/usr/bin/env python3
"""A notebook-style walk through the talveron module with the example data: a joint fit of a
measured 22Ne/21Ne ratio and 21Ne production rate, and a shielding diagram of the two.

    python3 examples/notebook.py [FIGURE.png]

Runs without a display (matplotlib's Agg backend) and writes the figure, by default
shielding_diagram.png in the working directory.
"""

import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import talveron  # noqa: E402

here = os.path.dirname(os.path.abspath(__file__))
figure_path = sys.argv[1] if len(sys.argv) > 1 else "shielding_diagram.png"

database = talveron.Database(os.path.join(here, "noblegases_chondrite.json"))
profiles = talveron.Profiles(os.path.join(here, "profiles.json"))
print(database)
print("isotopes:", ", ".join(database.isotopes))

# Every sample of the shipped batch file, one call each: the best-fitting row of each.
for sample in talveron.read_samples(os.path.join(here, "samples.csv"), database, profiles):
    summary = talveron.calculate(database, profiles=profiles, **sample).summary()
    print(f"{summary['sample']:6} {summary['quantity']:10} best radius {summary['radius']:>5} "
          f"{summary['radius_units']}, depth {summary['depth_start']}-{summary['depth_stop']} "
          f"{summary['depth_units']}, {summary['rows_within']} rows within 10 %")

# The joint fit: 22Ne/21Ne = 1.12 ± 0.01 and a 21Ne rate of (0.29 ± 5 %) x 10^-8 ccSTP/g/Ma
# of an L chondrite. Rows fit when both lie within 2 σ.
result = talveron.calculate(
    database, "L-Chondrite", profiles=profiles,
    quantity="22Ne/21Ne", measured=1.12, sigma=0.01,
    second_quantity="21Ne", second=0.29, second_power=-8, second_units="ccSTP/g/Ma",
    second_sigma_percent=5)
print(result.joint_fit_summary)
fits = result.fits_both

# The shielding diagram: 22Ne/21Ne against the 21Ne rate, one curve per radius from the surface
# (high ratio) to the centre. A ratio's table has no power of ten: the rates are in ccSTP/g/Ma.
rate = result["rate_21Ne"] * 1e8
ratio = result["calculated"]
radius = result["radius"]
fig, ax = plt.subplots(figsize=(7, 5), dpi=120)
colours = plt.cm.viridis(np.linspace(0, 1, len(np.unique(radius))))
for colour, r in zip(colours, np.unique(radius)):
    rows = radius == r
    ax.plot(rate[rows], ratio[rows], "-", color=colour, lw=1.2, label=f"{r:g} cm")
ax.plot(rate[fits], ratio[fits], "o", mfc="none", mec="crimson", ms=6,
        label="fits both (2 σ)")
ax.errorbar([0.29], [1.12], xerr=[0.29 * 0.05], yerr=[0.01], fmt="s", color="black", ms=5,
            capsize=3, label="measured")
ax.set_xlabel("$^{21}$Ne production rate [10$^{-8}$ ccSTP/g/Ma]")
ax.set_ylabel("$^{22}$Ne/$^{21}$Ne")
ax.set_title("Shielding diagram, L chondrite (illustrative example rates)")
ax.legend(fontsize=7, ncol=2, title="radius", title_fontsize=7)
fig.tight_layout()
fig.savefig(figure_path)
print("wrote", figure_path)

# With pandas installed the same table as a DataFrame: the rows that fit both, by radius.
try:
    frame = result.to_dataframe()
except ImportError:
    frame = None
if frame is not None:
    print(frame[fits].groupby("radius")[["depth_start", "depth_stop"]].agg(["min", "max"]))
