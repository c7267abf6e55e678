#!/usr/bin/env python3
"""make_seeds.py - writes the seed corpora of the fuzz targets.

    fuzz/make_seeds.py OUTDIR [TARGET...]

Each target gets OUTDIR/TARGET/: pieces of logs written by tools/genlog.py (a
few lines, a chunk cut anywhere, the head of a log), a handful of hand-made
bad inputs, and for the token targets the tokens of those logs. Without the
generator only the hand-made seeds are written. The same call writes the same
files (named by their SHA-1, as libFuzzer names its own).
"""

import hashlib
import os
import random
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
GENLOG = os.path.join(HERE, "..", "tools", "genlog.py")

HEADER = b'L 10/18/2007 - 16:40:12: Log file started (file "logs/L1018000.log") (game "cstrike")\n'

HAND = [
    b"",
    b"\n",
    b"\r",
    b"\r\r\r",
    b"\x00\x00\x00\n\x00",
    b"\xff\xfe\xc3(\xe2\x82\n",
    HEADER,
    HEADER.rstrip(b"\n"),
    HEADER + b'L 10/18/2007 - 16:40:13: "Bob<2><STEAM_0:1:8889712><CT>" say "never closed\n',
    HEADER + b'L 10/18/2007 - 16:40:13: "Bob<2<STEAM_0:1:8889712 say "x"\n',
    b'"Bob<2><STEAM_0:1:8889712><TERRORIST>" say "gg"',
    HEADER + b"L 10/18/2007 - 16:40:13: " + b"A" * 3000 + b"\n",
    b'"' * 40,
    b"<" * 40 + b">" * 40,
]


def generate(args):
    if not os.path.exists(GENLOG):
        return b""
    try:
        return subprocess.run([sys.executable, GENLOG, "--out", "-"] + args,
                              check=True, capture_output=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return b""


def log_pieces(logs, rng):
    pieces = []
    for log in logs:
        if not log:
            continue
        lines = log.splitlines(keepends=True)
        pieces.append(log[:8192])
        pieces.append(log[-4096:])
        # A few consecutive lines, with and without the header in front.
        for _ in range(60):
            at = rng.randrange(len(lines))
            piece = b"".join(lines[at:at + rng.randint(1, 8)])
            pieces.append(piece if rng.random() < 0.5 else lines[0] + piece)
        # Chunks cut anywhere, also inside a line or a multi-byte character.
        for _ in range(30):
            at = rng.randrange(len(log))
            pieces.append(log[at:at + rng.randint(1, 2048)])
    return pieces


def tokens(logs):
    found = set()
    for log in logs:
        found.update(re.findall(rb'"([^"\n]*<[^"\n]*)"', log))
    return sorted(found)[:150]


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: make_seeds.py OUTDIR [TARGET...]")
    out = sys.argv[1]
    targets = sys.argv[2:]
    rng = random.Random(20071018)
    logs = [
        generate(["--seed", "1", "--size", "24K"]),
        generate(["--seed", "2", "--size", "24K", "--crlf", "--ids", "digits", "--encoding", "cp1252"]),
        generate(["--seed", "3", "--size", "24K", "--ids", "mixed", "--no-close"]),
    ]
    pieces = HAND + log_pieces(logs, rng)
    token_pieces = HAND + tokens(logs) + pieces[:100]
    for target in targets:
        folder = os.path.join(out, target)
        os.makedirs(folder, exist_ok=True)
        chosen = token_pieces if target.endswith(("token", "detail")) else pieces
        for piece in chosen:
            name = hashlib.sha1(piece).hexdigest()
            with open(os.path.join(folder, name), "wb") as f:
                f.write(piece)


if __name__ == "__main__":
    main()
