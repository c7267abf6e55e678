#!/usr/bin/env python3
"""Plays a game server's log stream to `quillet-cli listen` on this machine.

    tools/log_sender.py PORT [--burst 20] [--lines 120] [--every 0.5]

Sends log lines as the server's `logaddress_add` does (one GoldSrc datagram a
line: four 0xFF bytes, "log ", the line, a line feed and a NUL) to 127.0.0.1
PORT only: a "Log file started" line, the server variables, then players who
join and talk, one more joining halfway. The first BURST lines go at once,
the rest one every EVERY seconds, LINES in all.
"""
import argparse
import datetime
import socket
import time

CAST = [
    ("Bob", 12, "STEAM_0:0:7", "CT"),
    ("Nadia", 3, "STEAM_0:1:1234", "TERRORIST"),
    ("Ann", 4, "STEAM_0:1:99", "CT"),
]
LATE = ("Kim", 9, "STEAM_0:0:4242", "TERRORIST")
WORDS = [
    "rush b", "nice shot", "anyone has a defuse kit?", "gg", "wait for the flash", "lag again",
    "two at long", "saving", "drop me an awp", "go go go", "one hp left", "good round",
]


def events():
    """The log's events after its header, without end."""
    yield 'Server cvar "mp_timelimit" = "30"'
    yield 'Server cvar "mp_friendlyfire" = "0"'
    for name, uid, steam, team in CAST:
        yield f'"{name}<{uid}><{steam}><>" entered the game'
        yield f'"{name}<{uid}><{steam}><{team}>" say "hi all"'
    n = 0
    while True:
        cast = CAST + ([LATE] if n >= 30 else [])
        if n == 30:
            yield f'"{LATE[0]}<{LATE[1]}><{LATE[2]}><>" entered the game'
        name, uid, steam, team = cast[n % len(cast)]
        kind = "say_team" if n % 5 == 3 else "say"
        yield f'"{name}<{uid}><{steam}><{team}>" {kind} "{WORDS[n % len(WORDS)]}"'
        if n % 17 == 8:
            yield '"Admin<1><STEAM_0:0:1><>" triggered "amx_chat" (text "keep it clean")'
        n += 1


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("port", type=int)
    parser.add_argument("--burst", type=int, default=20)
    parser.add_argument("--lines", type=int, default=120)
    parser.add_argument("--every", type=float, default=0.5)
    args = parser.parse_args()
    clock = datetime.datetime(2026, 12, 13, 21, 0, 0)
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    target = ("127.0.0.1", args.port)

    def send(event):
        line = clock.strftime("L %m/%d/%Y - %H:%M:%S: ") + event
        sock.sendto(b"\xff\xff\xff\xfflog " + line.encode() + b"\n\0", target)

    send(f'Log file started (file "logs/L{clock:%m%d}000.log") (game "cstrike") (version "48/1.1.2.7/Stdio/8684")')
    stream = events()
    for i in range(1, args.lines):
        if i >= args.burst:
            time.sleep(args.every)
        clock += datetime.timedelta(seconds=3)
        send(next(stream))


if __name__ == "__main__":
    main()
