#!/usr/bin/env python3
"""The desktop program's figures: each report through its window and progress
dialog beside the same core call, a long result list, and the start-up time.

Called by `bench/run.sh --desktop`, which builds the programs first:

    python3 bench/desktop.py --bench build/bench-desktop/bench/desktop_bench \
        --quillet build/bench-desktop/quillet --log bench/data/200M.log --root . --runs 5

desktop_bench runs offscreen with --benchmark_repetitions=RUNS, the pairs
interleaved at random; the medians are compared. Start-up is timed with
QUILLET_STARTUP_PROBE=1 (the program quits at its main window's first paint):
from the launch to the paint, read from the program's own monotonic stamp, and
hyperfine's time for the whole run, offscreen and under Xvfb when it is there.
The section "## Desktop program" of bench/RESULTS.md is written (replaced).
"""

import argparse
import csv
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

OVERHEAD_LIMIT = 0.15   # window over the core call
LIST_LIMIT = 1.0        # seconds for a million lines into the results list
STARTUP_LIMIT = 0.5     # seconds from the launch to the main window painted
SECTION = "## Desktop program"

# key, what, and the quillet-cli report of bench/suite.py doing the same work
PAIRS = [
    ("Open", "open the log (browser pick + Ok: read, header, player finder)", "players"),
    ("DecodeChat", "Decode Chat, every player selected", "chat --select-all"),
    ("AmxChat", "View Amx_Chat", "amx-chat"),
    ("ServerVars", "Server Vars", "cvars"),
    ("Scores", "Scores Table", "scores"),
    ("PlayerInfo", "player info (double click in the player list)", "player-info Bob (busy)"),
]


def cli_times(root, log_bytes):
    """CPU seconds of the CLI reports on this log, from the last suite run."""
    path = os.path.join(root, "bench", "data", "results.csv")
    if not os.path.exists(path):
        return {}
    return {r["report"]: float(r["ours_cpu"]) for r in csv.DictReader(open(path)) if int(r["bytes"]) == log_bytes}


def run_bench(bench, log, runs, player, work):
    out = os.path.join(work, "desktop.json")
    env = dict(os.environ, QUILLET_BENCH_LOG=log, QT_QPA_PLATFORM="offscreen")
    if player:
        env["QUILLET_BENCH_PLAYER"] = player
    subprocess.run([bench, f"--benchmark_repetitions={runs}", "--benchmark_enable_random_interleaving=true",
                    "--benchmark_report_aggregates_only=false", f"--benchmark_out={out}",
                    "--benchmark_out_format=json"], env=env, check=True, stdout=sys.stderr)
    data = json.load(open(out))
    samples = {}
    counters = {}
    for b in data["benchmarks"]:
        if b.get("run_type") != "iteration" or b.get("error_occurred"):
            continue
        scale = {"ms": 1e-3, "us": 1e-6, "ns": 1e-9, "s": 1.0}[b["time_unit"]]
        name = b["run_name"].split("/min_time")[0]
        samples.setdefault(name, []).append((b["cpu_time"] * scale, b["real_time"] * scale))
        if "lines" in b:
            counters[name] = b["lines"]
    med = {n: (statistics.median(c for c, _ in v), statistics.median(w for _, w in v)) for n, v in samples.items()}
    return med, counters


def start_xvfb():
    if not shutil.which("Xvfb"):
        return None, None
    r, w = os.pipe()
    # -noreset: the server would start afresh each time its last client left,
    # and the next run, launched in that moment, could not connect.
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"],
                            pass_fds=(w,), stderr=subprocess.DEVNULL)
    os.close(w)
    display = os.read(r, 64).decode().strip()
    os.close(r)
    if not display:
        proc.terminate()
        return None, None
    return proc, ":" + display


def startup(quillet, runs, env, work):
    """Launch-to-paint times (s) and hyperfine's whole-run mean (s)."""
    env = dict(env, QUILLET_STARTUP_PROBE="1")
    times = []
    tries = 5  # a display server may refuse a connection now and then (a run is tried again)
    i = 0
    while i <= runs:  # the first run warms the caches and is dropped
        t0 = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
        r = subprocess.run([quillet], env=env, capture_output=True, timeout=60)
        stamp = [ln for ln in r.stderr.decode(errors="replace").splitlines() if "main window painted" in ln]
        if (r.returncode != 0 or not stamp) and tries > 0:
            tries -= 1
            time.sleep(1)
            continue
        if r.returncode != 0 or not stamp:
            raise RuntimeError("quillet did not report its first paint: " + r.stderr.decode(errors="replace"))
        ns = int(stamp[-1].rsplit("monotonic ", 1)[1].split()[0])
        if i:
            times.append((ns - t0) / 1e9)
        i += 1
    whole = None
    if shutil.which("hyperfine"):
        out = os.path.join(work, "startup.json")
        subprocess.run(["hyperfine", "-N", "--style", "none", "-w", "1", "-r", str(runs), "--export-json", out, quillet],
                       env=env, check=True, stdout=subprocess.DEVNULL)
        whole = json.load(open(out))["results"][0]["mean"]
    return times, whole


def ms(s):
    return f"{s * 1e3:,.0f} ms" if s >= 0.0995 else f"{s * 1e3:.1f} ms"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bench", required=True)
    ap.add_argument("--quillet", required=True)
    ap.add_argument("--log", required=True)
    ap.add_argument("--root", required=True)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--player", default="Bob")
    ap.add_argument("--from-json", help="write the section again from a saved bench/data/desktop.json")
    a = ap.parse_args()
    saved = os.path.join(a.root, "bench", "data", "desktop.json")
    if a.from_json:
        d = json.load(open(a.from_json))
        write(a, {k: tuple(v) for k, v in d["med"].items()}, d["counters"], [tuple(x) for x in d["starts"]])
        return 0

    with tempfile.TemporaryDirectory() as work:
        print("== desktop_bench (offscreen)", file=sys.stderr, flush=True)
        med, counters = run_bench(a.bench, a.log, a.runs, a.player, work)
        # Kept at once: a start-up that fails below must not lose them.
        with open(saved, "w") as f:
            json.dump({"med": med, "counters": counters, "starts": []}, f)
        print("== start-up", file=sys.stderr, flush=True)
        starts = [("offscreen",) + startup(a.quillet, max(a.runs, 10), dict(os.environ, QT_QPA_PLATFORM="offscreen"),
                                           work)]
        # A display server that stops answering is started once more; if it
        # still does not, the start-up under Xvfb is left unmeasured rather
        # than the figures above lost.
        for attempt in range(2):
            xvfb, display = start_xvfb()
            if not xvfb:
                break
            try:
                env = {k: v for k, v in os.environ.items() if k not in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY")}
                env["DISPLAY"] = display
                starts.append(("Xvfb",) + startup(a.quillet, max(a.runs, 10), env, work))
                break
            except RuntimeError as e:
                print(f"== Xvfb start-up, try {attempt + 1}: {e}", file=sys.stderr, flush=True)
            finally:
                xvfb.terminate()
                xvfb.wait()
    with open(saved, "w") as f:
        json.dump({"med": med, "counters": counters, "starts": starts}, f)
    write(a, med, counters, starts)
    return 0


def write(a, med, counters, starts):
    cli = cli_times(a.root, os.path.getsize(a.log))
    rows, missed = [], 0
    lines = ["| report | core call CPU | under the dialog alone | window CPU | over the core call (CPU) "
             "| core call wall | window wall | over the core call (wall) | quillet-cli CPU | added / CLI CPU "
             "| goal (added ≤ 15% of the CLI time) | stricter: window ≤ 15% over the core call |",
             "|---|---|---|---|---|---|---|---|---|---|---|---|"]
    for key, what, cli_name in PAIRS:
        core, win = med.get(key + "/core"), med.get(key + "/window")
        if not core or not win:
            lines.append(f"| {what} | not measured | | | | | | | | | | |")
            missed += 1
            continue
        cpu_over = win[0] / core[0] - 1
        wall_over = win[1] / core[1] - 1
        added = win[0] - core[0]
        cli_cpu = cli.get(cli_name)
        # Judged against the CLI's time for the same report where the suite
        # measured it, else against the core call alone.
        ok = (added / cli_cpu if cli_cpu else cpu_over) <= OVERHEAD_LIMIT
        missed += 0 if ok else 1
        extra = f" ({counters[key + '/window']:,.0f} lines)" if key + "/window" in counters else ""
        dialog = med.get(key + "/dialog")
        lines.append(f"| {what}{extra} | {ms(core[0])} | {ms(dialog[0]) if dialog else '—'} | {ms(win[0])} "
                     f"| {cpu_over * 100:+.1f}% | {ms(core[1])} | {ms(win[1])} | {wall_over * 100:+.1f}% "
                     f"| {ms(cli_cpu) if cli_cpu else '—'} | {f'{added / cli_cpu * 100:+.1f}%' if cli_cpu else '—'} "
                     f"| {'met' if ok else 'MISSED'} | {'met' if cpu_over <= OVERHEAD_LIMIT else 'not met'} |")
        rows.append((key, core, win))
    lines += ["", "| lines into the results list (model told to view painted) | CPU | wall | goal |", "|---|---|---|---|"]
    for n in (1000000, 5000000):
        m = med.get(f"ResultList/{n}")
        if not m:
            continue
        goal = "—"
        if n == 1000000:
            ok = m[1] < LIST_LIMIT
            missed += 0 if ok else 1
            goal = f"{'met' if ok else 'MISSED'} (< 1 s)"
        lines.append(f"| {n:,} | {ms(m[0])} | {ms(m[1])} | {goal} |")
    page = med.get("ResultListPage/1000000")
    if page:
        lines.append(f"| one page down in 1,000,000, repainted | {ms(page[0])} | {ms(page[1])} | — |")
    lines += ["", "| start-up (no log) | launch to main window painted: median | min | max | whole run (hyperfine mean) "
              "| goal (< 0.5 s) |", "|---|---|---|---|---|---|"]
    for name, times, whole in starts:
        medt = statistics.median(times)
        ok = medt < STARTUP_LIMIT
        missed += 0 if ok else 1
        lines.append(f"| {name} | {ms(medt)} | {ms(min(times))} | {ms(max(times))} | "
                     f"{ms(whole) if whole else '—'} | {'met' if ok else 'MISSED'} |")

    load = open("/proc/loadavg").read().split()[:3] if os.path.exists("/proc/loadavg") else ["?"] * 3
    section = [
        SECTION,
        "",
        f"Made by `bench/run.sh --desktop` on `{os.path.relpath(a.log, a.root)}`: `desktop_bench` offscreen, "
        f"{a.runs} repetitions interleaved at random, medians; player info for `{a.player}`. Load average at the end "
        f"{' '.join(load)}.",
        "",
        "Goals: what a report's window, the progress dialog and the list models add to the same core call with no "
        "window (both on the log already in memory) is at most 15% of the CPU time quillet-cli takes for that report "
        "(from `bench/data/results.csv` of the last suite run on this log; without it, 15% of the core call); a million "
        "result lines are in the results list and painted in under a second; the program puts its main window on screen in under "
        "0.5 s. The overhead over the core call alone is given too: it is the stricter figure, as the CLI's time also "
        "holds reading the log and, for most reports, finding the players. Its verdict (last column) is shown "
        "for reference; only the goal column says MISSED.",
        "",
    ] + lines + ["", "Every desktop goal met." if not missed else f"{missed} desktop goal(s) missed (marked MISSED)."]
    text = "\n".join(section) + "\n"

    path = os.path.join(a.root, "bench", "RESULTS.md")
    old = open(path).read() if os.path.exists(path) else "# Benchmark results\n"
    head = old.split("\n" + SECTION, 1)[0].rstrip() + "\n\n"
    with open(path, "w") as f:
        f.write(head + text)
    print(text)
    print("written: bench/RESULTS.md (" + SECTION[3:] + ")")
    return 0


if __name__ == "__main__":
    sys.exit(main())
