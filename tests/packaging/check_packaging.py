#!/usr/bin/env python3
"""Checks of what is installed besides the programs.

  check_packaging.py install BUILD_DIR VERSION [--desktop]
      installs BUILD_DIR into a temporary DESTDIR and checks every file
  check_packaging.py manual CLI MANUAL
      the manual names every command and option of `CLI --help`, and no other,
      with an example for each command, and renders without warnings
  check_packaging.py completion CLI bash|zsh SCRIPT
      the completion offers the commands and, per command, the options
      of `CLI --help`, the values of --hide and --mode, and logs and folders
  check_packaging.py desktop-entry FILE
      desktop-file-validate finds nothing to say about FILE
"""
import gzip
import os
import re
import shlex
import struct
import subprocess
import sys
import tempfile

OPTION = re.compile(r"(?<![\w-])--[a-z][a-z-]*")
HIDE_KINDS = {"say", "say_team", "tsay", "csay", "psay", "server"}
MODES = {"chat", "player"}


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def expect_equal(what, got, want):
    if got != want:
        fail(f"{what}: got {sorted(got)}, want {sorted(want)}")


class Usage:
    """The commands and options `--help` names. A command's entry is its line
    under "commands:" and the more deeply indented lines after it."""

    def __init__(self, cli):
        run = subprocess.run([cli, "--help"], capture_output=True, text=True)
        if run.returncode != 0:
            fail(f"{cli} --help exits {run.returncode}")
        self.text = run.stdout
        self.commands = {}  # name -> its options
        usage_options = set()
        current = None
        in_commands = False
        for line in self.text.splitlines():
            if line.startswith("commands:"):
                in_commands = True
                continue
            if not in_commands:
                usage_options |= set(OPTION.findall(line))
                continue
            entry = re.match(r"^  ([a-z][a-z-]*)(\s|$)", line)
            if entry:
                current = entry.group(1)
                self.commands[current] = set()
            elif not line.startswith("   "):
                current = None
            if current:
                self.commands[current] |= set(OPTION.findall(line))
        if not self.commands:
            fail("no commands found in --help")
        self.all_options = usage_options.union(*self.commands.values())
        self.global_options = usage_options.difference(*self.commands.values())


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        fail(f"{path} is no PNG")
    return struct.unpack(">II", head[16:24])


def render_manual(path):
    """Renders an mdoc page (plain or gzip'd) and fails on any warning."""
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rb") as f:
        source = f.read()
    run = subprocess.run(["groff", "-ww", "-mdoc", "-Tutf8"], input=source, capture_output=True)
    if run.returncode != 0 or run.stderr:
        fail(f"{path} renders with warnings: {run.stderr.decode(errors='replace')}")
    return source.decode()


def check_install(build_dir, version, desktop):
    with tempfile.TemporaryDirectory() as destdir:
        env = dict(os.environ, DESTDIR=destdir)
        subprocess.run(["cmake", "--install", build_dir, "--prefix", "/usr"], env=env, check=True,
                       stdout=subprocess.DEVNULL)
        root = os.path.join(destdir, "usr")
        files = set()
        for folder, _, names in os.walk(root):
            for name in names:
                files.add(os.path.relpath(os.path.join(folder, name), root))
        want = {"bin/quillet-cli", "share/man/man1/quillet-cli.1.gz",
                "share/bash-completion/completions/quillet-cli", "share/zsh/vendor-completions/_quillet-cli"}
        sizes = [16, 32, 48, 64, 128, 256]
        if desktop:
            want |= {"bin/quillet", "share/man/man1/quillet.1.gz", "share/applications/quillet.desktop",
                     "share/icons/hicolor/scalable/apps/quillet.svg"}
            want |= {f"share/icons/hicolor/{s}x{s}/apps/quillet.png" for s in sizes}
        expect_equal("installed files", files, want)

        for program in ["quillet-cli"] + (["quillet"] if desktop else []):
            if not os.access(os.path.join(root, "bin", program), os.X_OK):
                fail(f"bin/{program} is not executable")
        run = subprocess.run([os.path.join(root, "bin/quillet-cli"), "--version"], capture_output=True, text=True)
        if run.returncode != 0 or run.stdout != f"quillet-cli {version}\n":
            fail(f"installed quillet-cli --version: {run.returncode} {run.stdout!r}")
        render_manual(os.path.join(root, "share/man/man1/quillet-cli.1.gz"))
        if not desktop:
            return
        render_manual(os.path.join(root, "share/man/man1/quillet.1.gz"))
        for s in sizes:
            got = png_size(os.path.join(root, f"share/icons/hicolor/{s}x{s}/apps/quillet.png"))
            if got != (s, s):
                fail(f"the {s}x{s} icon is {got[0]}x{got[1]}")
        entry = os.path.join(root, "share/applications/quillet.desktop")
        validate(entry)
        with open(entry) as f:
            fields = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
        if fields.get("Icon") != "quillet" or fields.get("Exec", "").split()[0] != "quillet":
            fail(f"the desktop entry names another program or icon: {fields}")
        if "text/x-log" not in fields.get("MimeType", "").split(";"):
            fail("the desktop entry does not open *.log files (text/x-log)")


def validate(entry):
    run = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
    if run.returncode != 0 or run.stdout.strip() or run.stderr.strip():
        fail(f"desktop-file-validate {entry}: {run.stdout}{run.stderr}")


def check_manual(cli, manual):
    usage = Usage(cli)
    source = render_manual(manual)
    items = re.findall(r"^\.It Cm ([a-z][a-z-]*)", source, re.M)
    expect_equal("commands in the manual", set(items), set(usage.commands))
    def options_in(text):
        return {"--" + o for o in re.findall(r"\bFl -([a-z][a-z-]*)", text)}

    expect_equal("options in the manual", options_in(source), usage.all_options)
    # Each command's entry runs to the next command's or to the next section.
    entries = re.split(r"^(?=\.It Cm [a-z]|\.Sh )", source, flags=re.M)
    for entry in entries:
        command = re.match(r"\.It Cm ([a-z][a-z-]*)", entry)
        if command:
            expect_equal(f"options of {command.group(1)} in the manual", options_in(entry),
                         usage.commands[command.group(1)])
    if ".Sh EXIT STATUS" not in source:
        fail("the manual has no EXIT STATUS")
    for command in usage.commands:
        if not re.search(rf"^(\.Dl )?quillet-cli {re.escape(command)} ", source, re.M):
            fail(f"the manual has no example of {command}")


# Types each case into an interactive zsh, completes it, and writes what the
# completion offers to OUT, each case's answers followed by a line "#".
# Every step waits for the shell's own answer, never for a time.
ZSH_DRIVER = r"""
zmodload zsh/zpty
out=$1 functions_dir=$2
shift 2
zpty z zsh -f -i
zpty -w z "PROMPT='%% '; fpath=(${(q)functions_dir} \$fpath); autoload -U compinit; compinit -u -D"
zpty -w z "compadd () { local -a hits; builtin compadd -A hits \"\$@\"; print -rl -- \$hits >> ${(q)out}; builtin compadd \"\$@\" }"
# Ctrl-X completes, then says so: a key pressed while a completion runs
# would cut it short, so the next key waits for that word.
zpty -w z "capture() { zle complete-word; zle -M COMPLETED\$((0)) }; zle -N capture; bindkey '^X' capture"
zpty -w z "print READY\\$((0))"
zpty -r z junk "*READY0*"
integer n=0
for line in "$@"; do
  n+=1
  zpty -w -n z "$line"$'\C-x'
  zpty -r z junk "*COMPLETED0*"
  zpty -w -n z $'\C-u'
  zpty -w z "print -r -- '#' >> ${(q)out}; print DONE\$((0+$n))"
  zpty -r z junk "*DONE$n*"
done
zpty -d z
"""


def bash_answers(script, cases):
    lines = ["set -e", f"source {shlex.quote(os.path.abspath(script))}", "complete -p quillet-cli"]
    for words in cases:
        quoted = " ".join(shlex.quote(w) for w in ["quillet-cli"] + words)
        lines.append(f"COMP_WORDS=({quoted}); COMP_CWORD={len(words)}; COMPREPLY=()")
        lines.append('_quillet_cli; printf "%s\\x1f" "${COMPREPLY[@]}"; echo')
    run = subprocess.run(["bash", "--norc", "--noprofile", "-c", "\n".join(lines)], capture_output=True,
                         text=True, timeout=60)
    if run.returncode != 0:
        fail(f"the completion script fails in bash: {run.stderr}")
    out = run.stdout.splitlines()
    if out[0] != "complete -F _quillet_cli quillet-cli":
        fail(f"quillet-cli is not completed by the script: {out[0]}")
    return [set(a for a in line.split("\x1f") if a) for line in out[1:]]


def zsh_answers(script, cases, out):
    lines = [" ".join(["quillet-cli"] + words) for words in cases]
    run = subprocess.run(["zsh", "-f", "-c", ZSH_DRIVER, "zsh", out, os.path.dirname(os.path.abspath(script))]
                         + lines, capture_output=True, text=True, timeout=60)
    if run.returncode != 0:
        fail(f"the completion function fails in zsh: {run.stderr}")
    with open(out) as f:
        blocks = f.read().split("#\n")[:-1]
    return [set(block.split()) for block in blocks]


def check_completion(cli, shell, script):
    """Completes in a folder that holds a.log, B.LOG, notes.txt and logs/."""
    usage = Usage(cli)
    cases = [[""]]
    for command in usage.commands:
        cases.append([command, "x.log", "--"])
    value_cases = [(c, o) for c in usage.commands for o in usage.commands[c] if o in ("--hide", "--mode")]
    for command, option in value_cases:
        cases.append([command, "x.log", option, ""])
    cases += [["scores", ""], ["player-info", "x.log", "--", ""]]

    here = os.getcwd()
    with tempfile.TemporaryDirectory() as folder, tempfile.TemporaryDirectory() as work:
        for name in ["a.log", "B.LOG", "notes.txt"]:
            open(os.path.join(folder, name), "w").close()
        os.mkdir(os.path.join(folder, "logs"))
        script = os.path.abspath(script)
        os.chdir(folder)
        try:
            answers = bash_answers(script, cases) if shell == "bash" else zsh_answers(
                script, cases, os.path.join(work, "answers"))
        finally:
            os.chdir(here)
    if len(answers) != len(cases):
        fail(f"{len(answers)} answers to {len(cases)} cases")
    # bash offers "--" among a command's options; zsh takes it without offering it.
    ends_options = {"--"} if shell == "bash" else set()
    it = iter(answers)
    expect_equal("first word", next(it), set(usage.commands) | usage.global_options)
    for command in usage.commands:
        expect_equal(f"options of {command}", next(it), usage.commands[command] | ends_options)
    for command, option in value_cases:
        expect_equal(f"{command} {option}", next(it), HIDE_KINDS if option == "--hide" else MODES)
    expect_equal("LOG", next(it), {"a.log", "B.LOG", "logs"})
    expect_equal("NAME after --", next(it), {"a.log", "B.LOG", "logs"})


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        sys.exit(2)
    what = sys.argv[1]
    if what == "install":
        check_install(sys.argv[2], sys.argv[3], "--desktop" in sys.argv[4:])
    elif what == "manual":
        check_manual(sys.argv[2], sys.argv[3])
    elif what == "completion":
        check_completion(sys.argv[2], sys.argv[3], sys.argv[4])
    elif what == "desktop-entry":
        validate(sys.argv[2])
    else:
        print(__doc__)
        sys.exit(2)


if __name__ == "__main__":
    main()
