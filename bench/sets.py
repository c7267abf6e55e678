#!/usr/bin/env python3
"""Several logs at once and the time window, beside ripgrep.

Called by bench/run.sh --sets (or alone, with a built quillet-cli):

    python3 bench/sets.py --cli build/bench/quillet-cli --root . --runs 5 1000x1 100x10

Each SET is COUNTxMB: a folder bench/data/set-COUNTxMB/ of COUNT logs of MB
megabytes each, made once from one tools/genlog.py log (seed 7, 30 players,
Steam ids) whose years are moved on by one per file, so that the headers'
times rise with the file names. Every report runs over the folder beside
`rg -c -i -F PHRASE FOLDER` (ripgrep reads a folder's files side by side),
under hyperfine. Then the window's cost: each windowed report over the folder
and over the same bytes in one file, with a window that holds every line
(the cut's whole cost, nothing saved) and one that holds the middle half,
beside the report without a window. Prints a Markdown table.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import suite  # noqa: E402  (the reports, hyperfine and the table helpers)

YEAR = b"/2007 - "
LIMIT = 1.5
WINDOW_LIMIT = 1.10
# The reports whose window is measured: the busiest ones.
WINDOWED = ["players", "chat --select-all", "scores", "preview"]


def make_set(root, count, mb):
    folder = os.path.join(root, "bench", "data", f"set-{count}x{mb}")
    stamp = os.path.join(folder, ".made")
    if os.path.exists(stamp):
        return folder
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    print(f"== generating {folder}", file=sys.stderr, flush=True)
    with tempfile.TemporaryDirectory() as work:
        one = os.path.join(work, "one.log")
        subprocess.run([sys.executable, os.path.join(root, "tools", "genlog.py"), "--size", f"{mb}M", "--seed", "7",
                        "--players", "30", "--ids", "steam", "--out", one], check=True, stdout=subprocess.DEVNULL)
        data = open(one, "rb").read()
    for i in range(count):
        # A log spans a day or two: the year moves every line's time on alike.
        year = b"/%04d - " % (2007 + i)
        with open(os.path.join(folder, f"L{i:05d}.log"), "wb") as f:
            f.write(data.replace(YEAR, year))
    open(stamp, "w").close()
    return folder


def joined(folder):
    """The set's bytes in one file beside the folder (the files end with a line feed)."""
    path = folder + ".log"
    if not os.path.exists(path):
        with open(path + ".part", "wb") as out:
            for name in sorted(n for n in os.listdir(folder) if n.endswith(".log")):
                with open(os.path.join(folder, name), "rb") as f:
                    shutil.copyfileobj(f, out, 1 << 24)
        os.rename(path + ".part", path)
    return path


def warm(paths):
    for path in paths:
        files = [os.path.join(path, n) for n in os.listdir(path)] if os.path.isdir(path) else [path]
        for name in files:
            with open(name, "rb") as f:
                while f.read(1 << 24):
                    pass


def reports_beside_rg(cli, folder, count, mb, runs, work):
    rows = []
    for name, command, extra, phrase, _ in suite.REPORTS:
        if name == "summary":
            continue  # one file only
        ours = [cli] + command + [folder] + extra
        rg = ["rg", "-c", "-i", "-F", phrase, folder]
        warm([folder])
        print(f"   {name}", file=sys.stderr, flush=True)
        o, r = suite.hyperfine([suite.quote(ours), suite.quote(rg)], runs, work, "set")
        rows.append((f"{count} x {mb} MB", name, o["median"], r["median"], phrase))
    return rows


def window_costs(cli, folder, count, runs, work):
    """The windowed reports over the folder and over one file of the same bytes."""
    first, last = 2007, 2007 + count - 1
    whole = ["--since", f"{first}-01-01", "--until", f"{last + 1}-12-31"]
    half = ["--since", f"{first + count // 4}-01-01", "--until", f"{first + 3 * count // 4}-01-01"]
    one = joined(folder)
    rows = []
    for log, what in ((folder, "folder"), (one, "one file")):
        for name, command, extra, _, _ in suite.REPORTS:
            if name not in WINDOWED:
                continue
            plain = [cli] + command + [log] + extra
            warm([log])
            print(f"   window: {name} ({what})", file=sys.stderr, flush=True)
            p, w, h = suite.hyperfine([suite.quote(plain), suite.quote(plain + whole), suite.quote(plain + half)],
                                      runs, work, "window")
            rows.append((what, name, p["median"], w["median"], h["median"]))
    return rows


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cli", required=True)
    ap.add_argument("--root", required=True)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("sets", nargs="+", help="COUNTxMB, e.g. 1000x1 100x10")
    a = ap.parse_args()
    report_rows, window_rows = [], []
    with tempfile.TemporaryDirectory() as work:
        for shape in a.sets:
            count, mb = (int(x) for x in shape.split("x"))
            folder = make_set(a.root, count, mb)
            print(f"== {folder}", file=sys.stderr, flush=True)
            report_rows += reports_beside_rg(a.cli, folder, count, mb, a.runs, work)
            window_rows += [(shape,) + row for row in window_costs(a.cli, folder, count, a.runs, work)]
    print("| set | report | ours wall | rg wall | rg phrase | ours/rg | goal |")
    print("|---|---|---|---|---|---|---|")
    for set_name, name, ours, rg, phrase in report_rows:
        ratio = ours / rg
        print(f"| {set_name} | {name} | {suite.ms(ours)} | {suite.ms(rg)} | `{phrase}` | {ratio:.2f} "
              f"| {'ok' if ratio <= LIMIT else 'MISSED'} (1.5x) |")
    print()
    print("| set | read as | report | no window | window of every line | ratio | window of the middle half |")
    print("|---|---|---|---|---|---|---|")
    for shape, what, name, plain, whole, half in window_rows:
        ratio = whole / plain
        print(f"| {shape} | {what} | {name} | {suite.ms(plain)} | {suite.ms(whole)} | {ratio:.2f} "
              f"{'ok' if ratio <= WINDOW_LIMIT else 'MISSED'} | {suite.ms(half)} |")


if __name__ == "__main__":
    main()
