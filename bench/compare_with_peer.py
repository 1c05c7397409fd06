#!/usr/bin/python3
"""Runs the program's benchmarks and a peer script on the same synthetic databases, in one run, and
prints the figures with their ratios. Called by compare_with_peer.sh, which installs and builds first."""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

ISOTOPES, ELEMENTS = 40, 25
README_START, README_END = "<!-- performance:start -->", "<!-- performance:end -->"


def run_peer(peer, database, profiles, repeats, runs):
    loads, changes = [], []
    for _ in range(runs):
        out = subprocess.run([sys.executable, peer, database, profiles, str(repeats), "I0", "P"],
                             check=True, capture_output=True, text=True).stdout
        found = re.search(r"load\+convert: ([\d.]+) ms; handled change: min [\d.]+ ms, median ([\d.]+) ms", out)
        if not found:
            sys.exit(f"unexpected peer output: {out!r}")
        loads.append(float(found.group(1)))
        changes.append(float(found.group(2)))
    return statistics.median(loads), statistics.median(changes)


def run_benchmark(binary, name, rows, bench_dir, repetitions):
    """The median real time in ms of one Google Benchmark case."""
    with tempfile.NamedTemporaryFile(suffix=".json") as report:
        subprocess.run([binary, f"--benchmark_filter=^{name}/{rows}$",
                        f"--benchmark_repetitions={repetitions}", "--benchmark_report_aggregates_only=true",
                        f"--benchmark_out={report.name}", "--benchmark_out_format=json"],
                       check=True, capture_output=True, env={**os.environ, "TALVERON_BENCH_DIR": bench_dir,
                                                             "QT_QPA_PLATFORM": "offscreen"})
        results = json.load(open(report.name))["benchmarks"]
    median = next(r for r in results if r.get("aggregate_name") == "median")
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[median["time_unit"]]
    return median["real_time"] * scale


def run_start(probe, folder, runs, arguments=()):
    """Start to the first painted window (with --results: to the first results shown, the files
    read beside the window): median wall time (ms) and median peak RSS (bytes)."""
    walls, peaks = [], []
    env = {**os.environ, "QT_QPA_PLATFORM": "offscreen"}
    for index in range(runs + 1):
        began = time.perf_counter()
        child = subprocess.Popen([probe, *arguments], cwd=folder, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        wall = (time.perf_counter() - began) * 1000
        if status != 0:
            sys.exit(f"{probe} failed in {folder}")
        if index:  # the first run warms the file cache
            walls.append(wall)
            peaks.append(usage.ru_maxrss * 1024)
    return statistics.median(walls), statistics.median(peaks)


def measure(args, rows, folder):
    database = os.path.join(folder, f"noblegases_{rows}.json")
    profiles = os.path.join(folder, "profiles.json")
    subprocess.run([os.path.join(args.build, "bench", "talveron_make_database"), str(ISOTOPES), str(ELEMENTS),
                    str(rows), database, profiles], check=True)
    start_folder = os.path.join(folder, f"start_{rows}")
    os.makedirs(start_folder, exist_ok=True)
    with open(os.path.join(start_folder, "settings.json"), "w") as settings:
        json.dump({"databasePath": database, "profilePath": profiles, "profile": "P",
                   "isotopeA": "I0", "isotopeB": "I1"}, settings)

    big = rows >= 20000
    figures = {"rows": rows, "bytes": os.path.getsize(database)}
    figures["peer_load"], figures["peer_change"] = run_peer(args.peer, database, profiles,
                                                            3 if big else 7, 1 if big else 3)
    repetitions = 3 if big else 5
    # With a baseline, each figure is taken for the baseline's binaries right after this build's,
    # so that both see the same load on the machine.
    builds = [("", args.build)] + ([("before_", args.baseline)] if args.baseline else [])
    cases = [("load", "talveron_data_bench", "BM_ReadAndConvert"),
             ("change", "talveron_ui_bench", "BM_HandledChange"),
             ("every_extension", "talveron_ui_bench", "BM_HandledChangeEveryExtension"),
             ("keystroke", "talveron_ui_bench", "BM_FilterKeystroke")]
    for name, binary, benchmark in cases:
        for prefix, build in builds:
            figures[prefix + name] = run_benchmark(os.path.join(build, "bench", binary), benchmark, rows,
                                                   folder, repetitions)
    for prefix, build in builds:
        probe = os.path.join(build, "bench", "talveron_startup_probe")
        figures[prefix + "start"], _ = run_start(probe, start_folder, repetitions)
    # The peak once the files are read and the results shown, not at the first paint.
    for prefix, build in builds:
        probe = os.path.join(build, "bench", "talveron_startup_probe")
        figures[prefix + "start_results"], figures[prefix + "rss"] = run_start(probe, start_folder,
                                                                               repetitions, ["--results"])
    return figures


def table(all_figures):
    lines = ["| 40 isotopes × 25 elements | " + " | ".join(
                 f"{f['rows']:,} rows ({f['bytes'] / 1e6:.0f} MB)" for f in all_figures) + " |",
             "|---|" + "---|" * len(all_figures)]
    baseline = "before_load" in all_figures[0]

    def row(label, cell):
        lines.append(f"| {label} | " + " | ".join(cell(f) for f in all_figures) + " |")

    def timed(name, peer, digits):
        """A program time against the peer's, and the baseline's in brackets when measured."""
        def cell(f):
            text = f"{f[name]:.{digits}f} ms / {f[peer]:.0f} ms (**{f[peer] / f[name]:.1f}×**)"
            if baseline:
                text += f" [before: {f['before_' + name]:.{digits}f} ms, {f[peer] / f['before_' + name]:.1f}×]"
            return text
        return cell

    def plain(name, digits):
        def cell(f):
            text = f"{f[name]:.{digits}f} ms"
            if baseline:
                text += f" [before: {f['before_' + name]:.{digits}f} ms]"
            return text
        return cell

    row("read + convert, program / peer", timed("load", "peer_load", 0))
    row("one handled change, program / peer", timed("change", "peer_change", 1))
    row("one handled change, every extension set, program / peer (nothing optional)",
        timed("every_extension", "peer_change", 1))
    row("one keystroke in a filter field", plain("keystroke", 1))
    row("start to first painted window / peer's load + convert", timed("start", "peer_load", 0))
    row("start to the first results shown", plain("start_results", 0))

    def memory(f):
        text = f"{f['rss'] / 1e6:.0f} MB ({f['rss'] / f['bytes']:.1f}×)"
        if baseline:
            text += f" [before: {f['before_rss'] / 1e6:.0f} MB]"
        return text
    row("peak memory once the results show / file size", memory)
    return "\n".join(lines)


def update_readme(path, text):
    with open(path, encoding="utf-8") as readme:
        content = readme.read()
    block = f"{README_START}\n{text}\n{README_END}"
    if README_START in content:
        content = re.sub(re.escape(README_START) + ".*?" + re.escape(README_END), lambda _: block, content,
                         flags=re.S)
    else:
        content = content.rstrip("\n") + "\n\n## Performance\n\n" + block + "\n"
    with open(path, "w", encoding="utf-8") as readme:
        readme.write(content)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("peer", help="the peer script, e.g. ../shared/peer/peer_change.py")
    parser.add_argument("--build", default="build")
    parser.add_argument("--baseline", help="a second build directory (for example of the main branch), "
                        "measured alternately with --build; its figures follow in brackets")
    parser.add_argument("--rows", default="500 5000 20000", help="row counts, separated by spaces")
    parser.add_argument("--update-readme", action="store_true", help="write the table into README.md")
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    if args.baseline:
        args.baseline = os.path.abspath(args.baseline)
    args.peer = os.path.abspath(args.peer)
    with tempfile.TemporaryDirectory(prefix="talveron-compare-") as folder:
        all_figures = []
        for rows in (int(r) for r in args.rows.split()):
            print(f"measuring {rows} rows ...", file=sys.stderr)
            all_figures.append(measure(args, rows, folder))
    text = table(all_figures)
    text += (f"\n\nMedians on this machine ({os.cpu_count()} cores), program and peer run on the same file in the "
             "same run; the bold figure is how many times faster the program is. Refreshed by "
             "`bench/compare_with_peer.sh PEER_SCRIPT --update-readme`.")
    print(text)
    if args.update_readme:
        update_readme("README.md", text)


if __name__ == "__main__":
    main()
