#!/usr/bin/env python3
"""quillet-cli --json against the text of the same command, field by field.

  check_json_output.py CLI GENLOG LOG...

For every LOG given and every log GENLOG writes (several seeds, LF and CR LF,
UTF-8 and Windows-1252, both kinds of ids), each case of the table runs the
command twice, as text and with --json. The exit status and standard error
must be the same; the JSON document, written back into the lines of the
report, must be the text output line for line (each text line read as the
windows show it: UTF-8 when valid, else Windows-1252).
"""
import json
import os
import subprocess
import sys
import tempfile

CHAT_KINDS = ("say", "say_team", "tsay", "csay", "psay", "server")
SIDES = {"CT": "(CT) ", "T": "(T) ", "SPEC": "(SPEC) "}


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


# The five bytes Windows-1252 leaves unassigned keep their C1 code points.
UNASSIGNED = b"\x81\x8d\x8f\x90\x9d"


def shown(raw):
    try:
        return raw.decode("utf-8")
    except UnicodeDecodeError:
        return "".join(chr(b) if b in UNASSIGNED else bytes([b]).decode("cp1252") for b in raw)


def chat_line(c):
    kind, speaker, target, message = c["kind"], c["speaker"], c["target"], c["message"]
    if kind not in CHAT_KINDS:
        fail(f"unknown chat kind {kind}")
    if kind in ("say", "say_team"):
        return SIDES[c["team"]] + speaker + f" {kind}: " + message
    if c["team"] is not None:
        fail(f"a {kind} line has a team: {c}")
    who = "(SERVER)" if speaker is None else "(ADMIN) " + speaker
    if kind in ("tsay", "csay"):
        return f"{who} amx_{kind}: {message}"
    if kind == "psay":
        return f"{who} amx_psay to {target} : {message}"
    if speaker is not None:
        fail(f"a server say has a speaker: {c}")
    return "(SERVER) say: " + message


def size_text(n):
    return f"{n} Bytes" if n < 1024 else f"{n // 1024} Kb" if n < 1048576 else f"{n // 1048576} Mb"


def quoted(items):
    return "".join(f' " {i} " , ' for i in items)


def word_answer(exists):
    return {True: "Word Exists?: YES", False: "Word Exists?: NO", None: "Word Exists?:"}[exists]


def preview_lines(d):
    yes = lambda b: "YES" if b else "NO"
    lines = [f"Characters: {d['characters']}"]
    for label, key in [("say", "say"), ("say_team", "say_team"), ("Tsay", "tsay"), ("Csay", "csay"),
                       ("Psay", "psay"), ("Amx_Chat", "amx_chat"), ("Server Rcon Msg", "server_rcon_msg")]:
        lines.append(f"{label}: {d[key]}")
    for label, key in [("Players", "players"), ("Spectators", "spectators"), ("Admins", "admins"),
                       ("Rcon Users", "rcon_users")]:
        lines.append(f"{label}: {yes(d[key])}")
    for label, key in [("Kicked", "kicked"), ("Slayed o Suicided", "slayed_or_suicided"), ("Banned", "banned"),
                       ("Slaps", "slaps")]:
        if d[key] > 0:
            lines.append(f"\t({d[key]}) {label}")
    if "word_exists" in d:
        lines.append(word_answer(d["word_exists"]))
    return lines


def scores_lines(d):
    lines = []
    ct, t = d["teams"]
    for team, want in [(ct, "CT"), (t, "TERRORIST")]:
        if team["team"] != want:
            fail(f"teams out of order: {d}")
        score = team["score"]
        lines.append(f"TEAM {want} scored " if score is None else f"Team {want} scored {score} ")
        lines += [f"\t{p['name']}    {p['frags']}/{p['deaths']}" for p in team["players"]]
    return lines


def dossier_lines(d):
    eff = d["efficiency"]
    return [("Name: " if len(d["names"]) == 1 else "Names: ") + quoted(d["names"]),
            ("ID:" if len(d["ids"]) == 1 else "IDs:") + "".join(f" <{i}>" for i in d["ids"]),
            "IP: Not Found !" if d["address"] is None else "IP: " + d["address"],
            f"Frags: {d['frags']}/{d['deaths']}",
            "Efficiency:" if eff is None else f"Efficiency: {eff} %",
            d["last_action"],
            quoted(d["weapons"])] + ["\t" + v for v in d["victims"]]


def summary_lines(d, path):
    if d["size"] != os.path.getsize(path):
        fail(f"summary size {d['size']} of {path}")
    if d["name"] is None:
        return [f"Size: {size_text(d['size'])}", "Name: log00034782.log", "Date:", "Init Time:"]
    return [f"Size: {size_text(d['size'])}", "Name: " + d["name"], "Date: " + d["date"],
            "Init Time: " + d["init_time"]]


# The table: a case's arguments (LOG stands for the log), and how its document
# reads as the text's lines.
CASES = [
    (["header", "LOG"], lambda d, p: ["Date: " + d["date"], "Time: " + d["time"]]),
    (["players", "LOG"], lambda d, p: d["players"]),
    (["chat", "LOG", "--select-all"], lambda d, p: [chat_line(c) for c in d["chat"]]),
    (["chat", "LOG", "--select-all", "--hide", "say", "--hide", "server"], lambda d, p: [chat_line(c) for c in d["chat"]]),
    (["chat", "LOG", "--select", "PLAYER", "--find", "a"], lambda d, p: [chat_line(c) for c in d["chat"]]),
    (["chat", "LOG"], lambda d, p: [chat_line(c) for c in d["chat"]]),
    (["amx-chat", "LOG"], lambda d, p: [("(SERVER): " if c["speaker"] is None else f"(PLAYER) {c['speaker']}: ")
                                        + c["message"] for c in d["amx_chat"]]),
    (["cvars", "LOG"], lambda d, p: [f"{c['name']} = {c['value']}" for c in d["cvars"]]),
    (["scores", "LOG"], lambda d, p: scores_lines(d)),
    (["player-info", "LOG", "PLAYER"], lambda d, p: dossier_lines(d)),
    (["player-info", "LOG", "--", "--nobody--"], None),
    (["summary", "LOG"], summary_lines),
    (["preview", "LOG"], lambda d, p: preview_lines(d)),
    (["preview", "LOG", "--word", "bomb", "--mode", "chat"], lambda d, p: preview_lines(d)),
    (["search", "LOG", "PLAYER", "--mode", "player"], lambda d, p: [word_answer(d["word_exists"])]),
    (["search", "LOG", "zzz-nowhere"], lambda d, p: [word_answer(d["word_exists"])]),
    (["detail", "CHATLINE"], lambda d, p: [d["heading"], d["text"]]),
    (["detail", "--amx", "(PLAYER) Nadia: hi"], lambda d, p: [d["heading"], d["text"]]),
    (["detail", "no marker"], None),
]


def run(cli, args):
    r = subprocess.run([cli] + args, capture_output=True, timeout=120)
    return r.returncode, r.stdout, r.stderr


def check_log(cli, path):
    rc, out, _ = run(cli, ["players", path])
    players = out.split(b"\n")[:-1] if rc == 0 else []
    rc, out, _ = run(cli, ["chat", path, "--select-all"])
    chat = out.split(b"\n")[:-1] if rc == 0 else []
    # Every player (some without a hit, some with renames), up to a few dozen.
    picks = [os.fsdecode(p) for p in players[:40]] or ["nobody"]
    for args, lines_of in CASES:
        for pick in picks if "PLAYER" in args else [None]:
            words = [path if a == "LOG" else pick if a == "PLAYER" else
                     os.fsdecode(chat[0] if chat else b"(CT) a say: b") if a == "CHATLINE" else a for a in args]
            text = run(cli, words)
            doc = run(cli, words[:1] + ["--json"] + words[1:])
            what = " ".join(words)
            if (text[0], text[2]) != (doc[0], doc[2]):
                fail(f"{what}: status or standard error differ with --json: {text[0]} {text[2]!r} / "
                     f"{doc[0]} {doc[2]!r}")
            if text[0] != 0 or lines_of is None:
                if doc[1] or text[0] == 0:
                    fail(f"{what}: output where none was due: {doc[1][:200]!r}")
                continue
            try:
                d = json.loads(doc[1].decode("utf-8"))
            except (UnicodeDecodeError, json.JSONDecodeError) as e:
                fail(f"{what} --json is no JSON document: {e}")
            want = [shown(l) for l in text[1].split(b"\n")[:-1]]
            got = lines_of(d, path)
            if got != want:
                diff = next((i for i in range(min(len(got), len(want))) if got[i] != want[i]), min(len(got), len(want)))
                fail(f"{what}: line {diff} of {len(want)}: JSON gives "
                     f"{got[diff] if diff < len(got) else None!r}, text {want[diff] if diff < len(want) else None!r}")


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        sys.exit(2)
    cli, genlog, logs = sys.argv[1], sys.argv[2], sys.argv[3:]
    with tempfile.TemporaryDirectory() as folder:
        generated = [
            ("1", []), ("2", ["--crlf"]), ("3", ["--encoding", "cp1252", "--ids", "digits"]),
            ("4", ["--crlf", "--encoding", "cp1252", "--ids", "mixed"]),
        ]
        for seed, options in generated:
            path = os.path.join(folder, f"gen{seed}.log")
            subprocess.run([sys.executable, genlog, "--out", path, "--size", "48K", "--seed", seed] + options,
                           check=True)
            logs.append(path)
        # Not a log, a file too short to tell, and no file at all.
        odd = {"notes.log": "just some words, no log at all, and more than forty-two bytes of them\n",
               "short.log": "L 10/18/2007 - 16:40:12: Log\n"}
        for name, text in odd.items():
            with open(os.path.join(folder, name), "w") as f:
                f.write(text)
        for path in logs + [os.path.join(folder, name) for name in list(odd) + ["missing.log"]]:
            check_log(cli, path)
    print(f"{len(CASES)} cases on {len(logs) + 3} files agree")


if __name__ == "__main__":
    main()
