#!/usr/bin/env python3
"""Writes the example databases and the example profile repository of this folder.

The production rates come from a smooth made-up dependence on meteoroid radius and sample depth,
scaled to plausible magnitudes; they are illustrative only and are no physical model.
Run from anywhere: python3 examples/generate_examples.py
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))

ELEMENTS = ["O", "Na", "Mg", "Al", "Si", "S", "K", "Ca", "Ti", "Cr", "Mn", "Fe", "Co", "Ni"]

# Radius (cm) -> depth step (cm); every body is sampled from the surface to its centre.
RADII = {5: 1, 10: 2, 15: 3, 20: 4, 25: 5, 32: 4, 40: 5, 50: 5, 65: 5, 85: 5, 100: 10, 120: 10}


def grid():
    radius, start, stop = [], [], []
    for r, step in RADII.items():
        for d in range(0, r, step):
            radius.append(r)
            start.append(d)
            stop.append(min(d + step, r))
    return radius, start, stop


def shape(r, depth, buildup):
    """Relative production: slightly lower in small bodies, building up below the surface of
    larger ones and falling off deep inside them."""
    size = 0.75 + 0.25 * (1 - math.exp(-r / 20))
    build = 1 + buildup * (1 - math.exp(-depth / 20)) * (1 - math.exp(-r / 30))
    return size * build * math.exp(-depth / 150)


def hardness_ratio(r, depth):
    """22Ne/21Ne: about 1.25 near the surface of small bodies, about 1.05 deep in large ones."""
    return 1.04 + 0.21 * math.exp(-(depth + 0.4 * r) / 35)


def rounded(x):
    return float(f"{x:.4g}")


# Nominal rates of a sample made of the element alone (ccSTP/g/Ma x 1e-8, or dpm/kg).
NOBLE_GASES = {
    "21Ne": (0.5, {"O": 0.002, "Na": 0.9, "Mg": 1.2, "Al": 0.8, "Si": 0.6, "S": 0.4, "K": 0.05,
                   "Ca": 0.1, "Ti": 0.03, "Cr": 0.02, "Mn": 0.02, "Fe": 0.02, "Co": 0.015,
                   "Ni": 0.015}),
    "3He": (0.3, {"O": 1.7, "Na": 1.6, "Mg": 1.6, "Al": 1.6, "Si": 1.6, "S": 1.5, "K": 1.5,
                  "Ca": 1.45, "Ti": 1.4, "Cr": 1.35, "Mn": 1.35, "Fe": 1.3, "Co": 1.25, "Ni": 1.2}),
    "38Ar": (0.6, {"O": 0.0, "Na": 0.0, "Mg": 0.0, "Al": 0.0, "Si": 0.0005, "S": 0.02, "K": 1.2,
                   "Ca": 1.4, "Ti": 0.5, "Cr": 0.3, "Mn": 0.25, "Fe": 0.1, "Co": 0.08,
                   "Ni": 0.05}),
}
NE22_EXCESS = {"Na": 1.6}  # 22Ne is made more readily from sodium than 21Ne

RADIONUCLIDES = {
    "10Be": (0.4, {"O": 40.0, "Na": 10.0, "Mg": 18.0, "Al": 14.0, "Si": 16.0, "S": 5.0, "K": 3.0,
                   "Ca": 3.0, "Ti": 1.0, "Cr": 1.0, "Mn": 1.0, "Fe": 1.0, "Co": 0.5, "Ni": 0.5}),
    "26Al": (0.5, {"O": 0.0, "Na": 50.0, "Mg": 120.0, "Al": 400.0, "Si": 180.0, "S": 10.0,
                   "K": 5.0, "Ca": 5.0, "Ti": 2.0, "Cr": 1.0, "Mn": 1.0, "Fe": 1.5, "Co": 1.0,
                   "Ni": 1.0}),
    "53Mn": (0.8, {"O": 0.0, "Na": 0.0, "Mg": 0.0, "Al": 0.0, "Si": 0.0, "S": 0.0, "K": 0.0,
                   "Ca": 0.0, "Ti": 20.0, "Cr": 150.0, "Mn": 300.0, "Fe": 400.0, "Co": 100.0,
                   "Ni": 30.0}),
}


def isotope_entry(radius, start, stop, rates_by_element, units):
    return {
        "radius": radius,
        "depthstart": start,
        "depthstop": stop,
        "radius_units": "cm",
        "depthstart_units": "cm",
        "depthstop_units": "cm",
        "elementalProductionRate": {
            element: {"units": units, "productionRate": rates}
            for element, rates in rates_by_element.items()
        },
    }


def noble_gas_database():
    radius, start, stop = grid()
    mids = [(a + b) / 2 for a, b in zip(start, stop)]
    section = {}
    buildup21, nominal21 = NOBLE_GASES["21Ne"]
    ne21 = {e: [rounded(nominal21[e] * 1e-8 * shape(r, d, buildup21)) for r, d in zip(radius, mids)]
            for e in ELEMENTS}
    ne22 = {e: [rounded(nominal21[e] * 1e-8 * shape(r, d, buildup21) * hardness_ratio(r, d)
                        * NE22_EXCESS.get(e, 1.0)) for r, d in zip(radius, mids)]
            for e in ELEMENTS}
    section["22Ne"] = isotope_entry(radius, start, stop, ne22, "ccSTP/g/Ma")
    section["21Ne"] = isotope_entry(radius, start, stop, ne21, "ccSTP/g/Ma")
    for name in ("3He", "38Ar"):
        buildup, nominal = NOBLE_GASES[name]
        rates = {e: [rounded(nominal[e] * 1e-8 * shape(r, d, buildup)) for r, d in zip(radius, mids)]
                 for e in ELEMENTS}
        section[name] = isotope_entry(radius, start, stop, rates, "ccSTP/g/Ma")
    return {"chondrite": section}


def radionuclide_database():
    radius, start, stop = grid()
    mids = [(a + b) / 2 for a, b in zip(start, stop)]
    section = {}
    for name, (buildup, nominal) in RADIONUCLIDES.items():
        rates = {e: [rounded(nominal[e] * shape(r, d, buildup)) for r, d in zip(radius, mids)]
                 for e in ELEMENTS}
        section[name] = isotope_entry(radius, start, stop, rates, "dpm/kg")
    return {"chondrite": section}


# Bulk compositions in wt% (Wasson & Kallemeyn 1988), written as floating numbers.
COMPOSITIONS = {
    "H-Chondrite": {"Fe": 27.5, "Mg": 14.0, "Si": 16.9, "O": 35.7, "Na": 0.64, "Al": 1.13,
                    "Ca": 1.25, "K": 0.078, "S": 2.0, "Ni": 1.60, "Co": 0.081, "Ti": 0.060,
                    "Cr": 0.366, "Mn": 0.232},
    "L-Chondrite": {"Fe": 21.5, "Mg": 14.9, "Si": 18.5, "O": 37.7, "Na": 0.70, "Al": 1.22,
                    "Ca": 1.31, "K": 0.0825, "S": 2.2, "Ni": 1.20, "Co": 0.059, "Ti": 0.063,
                    "Cr": 0.388, "Mn": 0.257},
    "LL-Chondrite": {"Fe": 18.5, "Mg": 15.3, "Si": 18.9, "O": 40.0, "Na": 0.70, "Al": 1.19,
                     "Ca": 1.30, "K": 0.079, "S": 2.3, "Ni": 1.02, "Co": 0.049, "Ti": 0.062,
                     "Cr": 0.374, "Mn": 0.262},
}


def profiles():
    # "Default" is the template of a new profile: the ordinary chondrite average to edit from.
    return {"Default": dict(COMPOSITIONS["H-Chondrite"]), **COMPOSITIONS}


def dump(value, indent=0):
    """JSON with one member per line and every number array on one line, to keep files short."""
    pad = "  " * indent
    if isinstance(value, dict):
        if not value:
            return "{}"
        inner = ",\n".join(f'{pad}  {json.dumps(k)}: {dump(v, indent + 1)}' for k, v in value.items())
        return "{\n" + inner + "\n" + pad + "}"
    if isinstance(value, list):
        return "[" + ", ".join(json.dumps(v) for v in value) + "]"
    return json.dumps(value)


def write(name, value):
    with open(os.path.join(HERE, name), "w", encoding="utf-8", newline="\n") as out:
        out.write(dump(value) + "\n")


def bulk(database, composition, isotope):
    entry = database["chondrite"][isotope]
    total = sum(composition.values())
    rows = len(entry["radius"])
    return [sum(composition[e] * entry["elementalProductionRate"][e]["productionRate"][i]
                for e in composition) / total for i in range(rows)]


def main():
    noble = noble_gas_database()
    radio = radionuclide_database()
    write("noblegases_chondrite.json", noble)
    write("radionuclides_chondrite.json", radio)
    write("profiles.json", profiles())
    for name, composition in COMPOSITIONS.items():
        ne21 = bulk(noble, composition, "21Ne")
        ratio = [a / b for a, b in zip(bulk(noble, composition, "22Ne"), ne21)]
        print(f"{name}: 21Ne {min(ne21):.3g} to {max(ne21):.3g} ccSTP/g/Ma, "
              f"22Ne/21Ne {min(ratio):.3f} to {max(ratio):.3f}, "
              + ", ".join(f"{iso} {min(bulk(radio, composition, iso)):.3g} to "
                          f"{max(bulk(radio, composition, iso)):.3g}" for iso in RADIONUCLIDES)
              + " dpm/kg")


if __name__ == "__main__":
    main()
