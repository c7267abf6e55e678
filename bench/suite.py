#!/usr/bin/env python3
"""Runs every quillet-cli report beside `rg -c -i -F PHRASE` on the same log.

Called by bench/run.sh, which makes the logs and builds the program first:

    python3 bench/suite.py --cli build/bench/quillet-cli --root . --runs 5 50 200 1000

Each report and its ripgrep twin run side by side under hyperfine (one warm-up,
then the timed runs), the log read into the page cache before each report.
Peak memory comes from GNU time (%M). The goals are judged on the median wall time, the time the
admin waits: the log is read by one thread per core, so CPU time (user +
system, printed beside it) is higher than the wall time. Run it on a quiet
machine: other work on the cores shows in the wall times first.
"""

import argparse
import csv
import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

# name, quillet-cli arguments after LOG, ripgrep's phrase, and whether it is one
# of the main reports drawn in the plot.
REPORTS = [
    ("header", ["header"], [], "Log file started", False),
    ("players", ["players"], [], "entered the game", True),
    ("chat --select-all", ["chat"], ["--select-all"], "say", True),
    ("amx-chat", ["amx-chat"], [], "amx_", True),
    ("cvars", ["cvars"], [], "Server cvar", True),
    ("scores", ["scores"], [], '" killed "', True),
    ("player-info Bob (busy)", ["player-info"], ["Bob"], '"Bob', True),
    ("player-info Ünter (renamed)", ["player-info"], ["Ünter"], '"Ünter', False),
    ("summary", ["summary"], [], "Log file started", False),
    ("preview", ["preview"], [], '>" say "', True),
    ("search chat", ["search"], ["validated", "--mode", "chat"], "validated", False),
    ("search player", ["search"], ["Round_Start", "--mode", "player"], "Round_Start", False),
]
PREVIEW_LIMIT = 3.0   # the preview makes 17 searches
REPORT_LIMIT = 1.5
GROWTH_LIMIT = 5.5    # from 200 MB to 1000 MB
MEMORY_SLACK = 64 * 1024 * 1024
PER_LINE = 40         # what one result line costs beside its bytes (string + slot)


def quote(args):
    return " ".join(shlex.quote(a) for a in args)


def hyperfine(commands, runs, work, tag):
    out = os.path.join(work, tag + ".json")
    subprocess.run(["hyperfine", "-N", "--style", "none", "-w", "1", "-r", str(runs),
                    "--export-json", out] + commands,
                   check=True, stdout=subprocess.DEVNULL)
    return json.load(open(out))["results"]


def peak_and_output(args, work):
    """Peak RSS in bytes, output bytes and output lines of one run."""
    out_path = os.path.join(work, "out")
    with open(out_path, "wb") as out:
        r = subprocess.run(["/usr/bin/time", "-f", "%M"] + args, stdout=out, stderr=subprocess.PIPE, check=False)
    peak_kb = int(r.stderr.decode(errors="replace").strip().splitlines()[-1])
    data = open(out_path, "rb").read()
    return peak_kb * 1024, len(data), data.count(b"\n")


def measure(cli, log, runs, work):
    rows = []
    size = os.path.getsize(log)
    for name, command, extra, phrase, main in REPORTS:
        # Into the page cache before each report: this machine pages out
        # what has not been read for a minute.
        with open(log, "rb") as f:
            while f.read(1 << 24):
                pass
        ours = [cli] + command + [log] + extra
        rg = ["rg", "-c", "-i", "-F", phrase, log]
        print(f"   {name}", file=sys.stderr, flush=True)
        o, r = hyperfine([quote(ours), quote(rg)], runs, work, "hf")
        peak, out_bytes, out_lines = peak_and_output(ours, work)
        rg_peak, _, _ = peak_and_output(rg, work)
        rows.append({
            "report": name, "size_mb": size / 1e6, "bytes": size, "main": main, "phrase": phrase,
            "ours_wall": o["median"], "ours_wall_sd": o["stddev"] or 0.0, "ours_cpu": o["user"] + o["system"],
            "ours_user": o["user"], "ours_sys": o["system"],
            "rg_wall": r["median"], "rg_cpu": r["user"] + r["system"],
            "peak": peak, "rg_peak": rg_peak, "out_bytes": out_bytes, "out_lines": out_lines,
            "command": "quillet-cli " + quote(command + ["LOG"] + extra), "rg_command": "rg -c -i -F " + shlex.quote(phrase) + " LOG",
        })
    return rows


def judge(rows):
    for row in rows:
        limit = PREVIEW_LIMIT if row["report"] == "preview" else REPORT_LIMIT
        row["limit"] = limit
        row["ratio_cpu"] = row["ours_cpu"] / row["rg_cpu"]
        row["ratio_wall"] = row["ours_wall"] / row["rg_wall"]
        row["memory_limit"] = row["bytes"] + row["out_bytes"] + PER_LINE * row["out_lines"] + MEMORY_SLACK
        row["ok_time"] = row["ratio_wall"] <= limit
        row["ok_memory"] = row["peak"] <= row["memory_limit"]
    growth = []
    by = {(r["report"], round(r["size_mb"])): r for r in rows}
    sizes = sorted({round(r["size_mb"]) for r in rows})
    small = [s for s in sizes if 190 <= s <= 230]
    big = [s for s in sizes if 1000 <= s <= 1100]
    if small and big:
        for name, *_ in REPORTS:
            a, b = by.get((name, small[0])), by.get((name, big[0]))
            if a and b:
                g = b["ours_wall"] / a["ours_wall"]
                growth.append((name, a["ours_wall"], b["ours_wall"], g, b["ours_cpu"] / a["ours_cpu"],
                               b["bytes"] / a["bytes"], g <= GROWTH_LIMIT))
    return growth


def ms(s):
    return f"{s * 1e3:,.0f} ms" if s >= 0.0995 else f"{s * 1e3:.1f} ms"


def mb(b):
    return f"{b / 1048576:,.0f} MiB"


def table(rows):
    head = ("| log | report | ours wall (median) | ours CPU (user+sys) | MB/s (wall) | rg phrase | rg wall | rg CPU "
            "| ours/rg wall | ours/rg CPU | goal (wall) | peak memory | memory limit | output |")
    lines = [head, "|" + "---|" * 14]
    for r in rows:
        lines.append(
            f"| {r['size_mb']:.0f} MB | `{r['report']}` | {ms(r['ours_wall'])} ± {r['ours_wall_sd'] * 1e3:.0f} "
            f"| {ms(r['ours_cpu'])} ({r['ours_user'] * 1e3:.0f}+{r['ours_sys'] * 1e3:.0f}) "
            f"| {r['size_mb'] / r['ours_wall']:,.0f} | `{r['phrase']}` | {ms(r['rg_wall'])} | {ms(r['rg_cpu'])} "
            f"| {r['ratio_wall']:.2f} | {r['ratio_cpu']:.2f} | {'met' if r['ok_time'] else 'MISSED'} (≤ {r['limit']}) "
            f"| {mb(r['peak'])} {'met' if r['ok_memory'] else 'MISSED'} | {mb(r['memory_limit'])} "
            f"| {r['out_lines']:,} lines, {r['out_bytes']:,} B |")
    return "\n".join(lines)


def growth_table(growth):
    lines = ["| report | wall at 200 MB | wall at 1000 MB | growth (wall) | growth (CPU) | log growth | goal (≤ 5.5x) |",
             "|---|---|---|---|---|---|---|"]
    for name, a, b, g, g_cpu, size_ratio, ok in growth:
        lines.append(f"| `{name}` | {ms(a)} | {ms(b)} | {g:.2f}x | {g_cpu:.2f}x | {size_ratio:.2f}x | "
                     f"{'met' if ok else 'MISSED'} |")
    return "\n".join(lines)


def plot(rows, root, work):
    gnuplot = shutil.which("gnuplot")
    if not gnuplot:
        print("gnuplot is missing: no bench/plot.png (apt-get install gnuplot-nox)", file=sys.stderr)
        return False
    mains = [name for name, _, _, _, main in REPORTS if main]
    sizes = sorted({r["size_mb"] for r in rows})
    if len(sizes) < 2:
        return False
    data = os.path.join(work, "plot.dat")
    by = {(r["report"], r["size_mb"]): r for r in rows}
    with open(data, "w") as f:
        f.write("size " + " ".join(f'"{m}"' for m in mains) + ' "rg -c -i say"\n')
        for s in sizes:
            vals = [by[(m, s)]["ours_wall"] if (m, s) in by else float("nan") for m in mains]
            rg = by.get(("chat --select-all", s))
            f.write(f"{s:.1f} " + " ".join(f"{v:.4f}" for v in vals) + f" {rg['rg_wall'] if rg else float('nan'):.4f}\n")
    png = os.path.join(root, "bench", "plot.png")
    n = len(mains) + 1
    script = f"""
set terminal pngcairo size 900,600 font ",11"
set output "{png}"
set title "quillet-cli: wall time (median) against log size"
set xlabel "log size (MB)"
set ylabel "wall time (s)"
set key left top
set grid
plot for [i=2:{n + 1}] "{data}" using 1:i with linespoints lw 2 title columnheader(i)
"""
    r = subprocess.run([gnuplot], input=script.encode(), capture_output=True)
    if r.returncode != 0:
        print("gnuplot failed: " + r.stderr.decode(errors="replace"), file=sys.stderr)
        return False
    return True


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cli", required=True)
    ap.add_argument("--root", required=True)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("sizes", nargs="+")
    a = ap.parse_args()
    rows = []
    with tempfile.TemporaryDirectory() as work:
        for n in a.sizes:
            log = os.path.join(a.root, "bench", "data", f"{n}M.log")
            print(f"== {log}", file=sys.stderr, flush=True)
            rows += measure(a.cli, log, a.runs, work)
        growth = judge(rows)
        plotted = plot(rows, a.root, work)
    with open(os.path.join(a.root, "bench", "data", "results.csv"), "w", newline="") as f:
        w = csv.DictWriter(f, fieldnames=list(rows[0].keys()))
        w.writeheader()
        w.writerows(rows)
    load = open("/proc/loadavg").read().split()[:3] if os.path.exists("/proc/loadavg") else ["?"] * 3
    cpu = "?"
    if os.path.exists("/proc/cpuinfo"):
        for line in open("/proc/cpuinfo"):
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    missed = [r for r in rows if not (r["ok_time"] and r["ok_memory"])] + [g for g in growth if not g[6]]
    md = [
        "# Benchmark results",
        "",
        "Made by `bench/run.sh " + " ".join(a.sizes) + f"` ({a.runs} timed runs after one warm-up per command, hyperfine; "
        "peak memory from `/usr/bin/time -f %M`). Logs: `tools/genlog.py --size <N>M --seed 7 --players 30 --ids steam`.",
        f"Machine: {os.cpu_count()} cores, {cpu}; load average at the end {' '.join(load)}.",
        "",
        "Goals: each report's wall time (the median of the runs) at most 1.5x that of `rg -c -i -F PHRASE LOG` on the "
        "same log (the preview at most 3x); wall time from 200 MB to 1000 MB at most 5.5x; peak memory at most the log "
        f"size plus the results (output bytes plus {PER_LINE} bytes a line) plus 64 MiB. The wall time is what the admin "
        "waits for; the log is read by one thread per core, so the CPU time (user + system) is higher, and it is "
        "given beside it with its own ratio.",
        "",
        table(rows),
        "",
        growth_table(growth) if growth else "(no 200 MB and 1000 MB pair measured: growth not judged)",
        "",
        ("Every goal met." if not missed else f"{len(missed)} goal(s) missed (marked MISSED)."),
        "",
        "![Wall time against log size](plot.png)" if plotted else "",
    ]
    # The desktop figures (bench/desktop.py) are kept as they were.
    path = os.path.join(a.root, "bench", "RESULTS.md")
    old = open(path).read() if os.path.exists(path) else ""
    desktop = old.split("\n## Desktop program", 1)[1] if "\n## Desktop program" in old else None
    with open(path, "w") as f:
        f.write("\n".join(md).rstrip() + "\n")
        if desktop is not None:
            f.write("\n## Desktop program" + desktop)
    print(table(rows))
    print()
    if growth:
        print(growth_table(growth))
    print("\nEvery goal met." if not missed else f"\n{len(missed)} goal(s) missed.")
    print("written: bench/RESULTS.md, bench/data/results.csv" + (", bench/plot.png" if plotted else ""))


if __name__ == "__main__":
    main()
