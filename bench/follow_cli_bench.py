#!/usr/bin/env python3
"""The latency and memory of `quillet-cli chat --follow`, end to end.

    bench/follow_cli_bench.py QUILLET_CLI [--appends 3000] [--megabytes 200]

Latency: the program follows a folder; the bench appends one say line at a
time and times each from the write call's start to its chat line read from
the program's standard output (median, 99th percentile, worst).

Memory: a log of about 20 MB (tools/genlog.py) is appended again and again,
in 1 MB writes, up to MEGABYTES, while the chat is read and dropped; the
program's peak resident memory (VmHWM) is noted after each tenth of it.
"""
import argparse
import os
import select
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HEADER = 'L 10/18/2007 - 16:40:12: Log file started (file "logs/L1018000.log") (game "cstrike")\n'


def peak_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return -1


def start(cli, folder):
    return subprocess.Popen([cli, "chat", folder, "--select-all", "--follow"], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, bufsize=0)


def read_line(proc, buffered):
    while b"\n" not in buffered[0]:
        ready, _, _ = select.select([proc.stdout], [], [], 30)
        if not ready:
            sys.exit("no line for 30 s")
        buffered[0] += os.read(proc.stdout.fileno(), 65536)
    line, _, rest = buffered[0].partition(b"\n")
    buffered[0] = rest
    return line


def latency(cli, appends):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "L1018000.log")
        with open(path, "w") as f:
            f.write(HEADER)
        proc = start(cli, folder)
        time.sleep(0.5)  # the first step done; not a measurement
        fd = os.open(path, os.O_WRONLY | os.O_APPEND)
        buffered = [b""]
        took = []
        for n in range(appends):
            line = f'L 10/18/2007 - 16:41:02: "Ann<2><STEAM_0:1:5><CT>" say "line {n}"\n'.encode()
            t0 = time.perf_counter()
            os.write(fd, line)
            got = read_line(proc, buffered)
            took.append(time.perf_counter() - t0)
            assert got == f"(CT) Ann say: line {n}".encode(), got
        os.close(fd)
        proc.send_signal(signal.SIGTERM)
        status = proc.wait()
    took.sort()
    ms = lambda s: f"{s * 1000:.2f} ms"
    print(f"latency over {appends} appends: median {ms(statistics.median(took))}, "
          f"99th percentile {ms(took[int(len(took) * 0.99) - 1])}, worst {ms(took[-1])}; exit status {status}")


def memory(cli, megabytes):
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "source.txt")
        genlog = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "genlog.py")
        subprocess.run([sys.executable, genlog, "--seed", "7", "--size", "20M", "--players", "30", "--out", source],
                       check=True)
        with open(source, "rb") as f:
            body = f.read()
        os.remove(source)
        path = os.path.join(folder, "L1018000.log")
        with open(path, "wb") as f:
            f.write(HEADER.encode())
        proc = start(cli, folder)
        lines = [0]

        def drain():
            while chunk := os.read(proc.stdout.fileno(), 1 << 20):
                lines[0] += chunk.count(b"\n")

        reader = threading.Thread(target=drain)
        reader.start()
        total = megabytes << 20
        written = 0
        step = total // 10
        next_note = step
        with open(path, "ab", buffering=0) as f:
            while written < total:
                for at in range(0, len(body), 1 << 20):
                    f.write(body[at:at + (1 << 20)])
                    written += min(1 << 20, len(body) - at)
                    if written >= next_note:
                        time.sleep(0.2)  # let the follower catch up before the note
                        print(f"  {written >> 20:5d} MB appended: peak resident {peak_kib(proc.pid) / 1024:.1f} MiB")
                        next_note += step
                    if written >= total:
                        break
        time.sleep(1)
        proc.send_signal(signal.SIGTERM)
        status = proc.wait()
        reader.join()
        print(f"{written >> 20} MB followed, {lines[0]} chat lines printed; exit status {status}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("--appends", type=int, default=3000)
    parser.add_argument("--megabytes", type=int, default=200)
    args = parser.parse_args()
    latency(args.cli, args.appends)
    memory(args.cli, args.megabytes)


if __name__ == "__main__":
    main()
