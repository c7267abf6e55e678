#!/usr/bin/env python3
"""genlog.py - writes Counter-Strike (Half-Life) dedicated-server logs for tests
and benchmarks.

Every log the project works on is one this script made: the output is a
function of the options alone (same options, same bytes, on any machine).

Usage:
    tools/genlog.py --out examples/sample.log --size 24K --seed 1
    tools/genlog.py --out bench/data/200M.log --size 200M --seed 7
    tools/genlog.py --out /tmp/x.log --crlf --ids digits --encoding cp1252

Options:
    --seed N            random seed (default 1)
    --size SIZE         stop at the first round end at or past SIZE (counted in
                        characters, so a little more in bytes where names are
                        not ASCII); a number with an optional K, M or G suffix
                        (powers of 1024; default 24K). The opening scenario (about 180
                        lines) is always written whole.
    --out PATH          output file ("-" for standard output; default "-")
    --crlf              end lines with CR LF instead of LF
    --ids KIND          authentication ids: steam (STEAM_0:1:1234567, mostly
                        17-18 characters, a few 15-19), digits (10 digits), or
                        mixed (default steam). Bots are always BOT.
    --encoding ENC      utf8 or cp1252: the bytes of the non-ASCII player names
                        and chat (default utf8)
    --players N         human players on the server at the start (default 10,
                        at least 6)
    --bots N            bots (default 2)
    --no-close          leave out the closing "Log file closed" line

What a log holds: the header line "Log file started (file ...) (game
"cstrike") ...", server cvars, connects (address), entered the game, joined
team, say and say_team (also from spectators and dead players), AMX admin chat
(amx_tsay, amx_csay, amx_psay with a target, amx_chat) from players and from the
server console "Console<0><><>", Server say, rounds with attacks (damage,
armor, health), kills, suicides (by "world" and by weapons), team wins and
"Team ... scored" lines, World triggered "Restart_Round_(1_second)", renames
(also back and forth), disconnects, kicks by the console and kicks, bans and
slaps sent over the remote console (Rcon: "rcon NNN "pass" kick ..." from
"1.2.3.4:27005"; "pass" is a placeholder, never a real password), bots
(<BOT>), player names with blanks, "<" and non-ASCII letters.

The big logs are written in chunks of a few megabytes; 200M takes well under a
minute.
"""

import argparse
import datetime
import random
import sys

WEAPONS = ["ak47", "m4a1", "awp", "deagle", "usp", "glock18", "famas", "galil",
           "mp5navy", "p90", "scout", "sg552", "aug", "m249", "xm1014", "m3",
           "elite", "fiveseven", "p228", "tmp", "mac10", "ump45", "knife",
           "hegrenade"]

# Names that every encoding can write. Some hold blanks, "<" (also "<" before a
# digit, which ends a name early for a reader that looks for "<" + digit),
# brackets, quotes-free punctuation and Latin letters with accents.
HUMAN_NAMES = [
    "Nadia", "Lobo", "Bob", "Bobby", "bob", "Ann", "Zed", "_x", "a<b", "x<5y",
    "I <3 cs", "Dr. Evil", "[CLAN] Sniper", "  spaced  ", "Player", "Oldname",
    "Zoë", "Ñandú", "José Müller", "señor<ct>", "Killer>>", "Mr. Pink",
    "El Niño", "Ståle", "Krüger", "-=AcE=-", "noob (1)", "{LT} Rafa",
    "Ola Åsen", "cAsE", "CaSe", "dave", "Dave", "Ghost", "Viper", "Tango",
]
# Names only UTF-8 can write.
UTF8_ONLY_NAMES = ["Жора", "Łukasz", "王小明", "Ωmega", "Ďábel"]
BOT_NAMES = ["Grant", "Vinny", "Pete", "Wade", "Yahn", "Zach", "Quinn", "Ringo"]
RENAMES = ["Newname", "(1)Player", "Renamed One", "Zoë again", "Ünter",
           "unnamed", "Sniper<1>", "Bobby", "xX_pro_Xx"]

CHAT = [
    "hello all", "nice shot", "rush b", "gg", "lol", "who is camping?",
    "say what?", "i killed him", "he was killed by a bot", "ct 3 left",
    "go go go", "need backup", "stop camping", "\u00bfqué pasa?", "ñoño",
    "attacked from behind", "from the left", "1 hp", "eco round",
    "Log file started? no", "brb", "wp", "<3", "cover me", "save",
]
TEAM_CHAT = ["rush b", "hold a", "i have the bomb", "awp mid", "save guns",
             "fake a, go b", "2 long", "care ct", "smoke out", "wait"]
ADMIN_CHAT = ["regroup now", "map changes soon", "check your rates",
              "admins to voice", "no spawn camping", "server restart in 5",
              "play fair", "last warning"]
SERVER_SAY = ["welcome", "restart in 10", "visit our site", "have fun"]
CVARS = [("mp_timelimit", "30"), ("mp_friendlyfire", "0"),
         ("mp_roundtime", "3"), ("mp_freezetime", "6"), ("mp_c4timer", "35"),
         ("mp_startmoney", "800"), ("mp_buytime", "1.5"),
         ("mp_autoteambalance", "1"), ("mp_limitteams", "2"),
         ("mp_fraglimit", "0"), ("mp_maxrounds", "0"), ("mp_winlimit", "0"),
         ("mp_footsteps", "1"), ("mp_flashlight", "1"),
         ("mp_tkpunish", "0"), ("sv_gravity", "800"),
         ("sv_maxspeed", "320"), ("sv_password", ""),
         ("coop", "0"), ("deathmatch", "1"), ("pausable", "0")]
MAPS = ["de_dust2", "de_inferno", "cs_office", "de_nuke", "de_train"]


class Player:
    __slots__ = ("name", "uid", "auth", "team", "bot", "admin", "ip", "port",
                 "health", "armor", "alive", "orig", "tok")

    def __init__(self, name, uid, auth, bot, admin, ip, port):
        self.name, self.uid, self.auth = name, uid, auth
        self.team, self.bot, self.admin = "", bot, admin
        self.ip, self.port = ip, port
        self.health, self.armor, self.alive = 100, 0, False
        self.orig = name
        self.tok = ""
        self.retoken()

    def retoken(self):
        self.tok = '"%s<%d><%s><%s>"' % (self.name, self.uid, self.auth, self.team)


def parse_size(text):
    text = text.strip().upper()
    mult = 1
    if text and text[-1] in "KMG":
        mult = {"K": 1024, "M": 1024 ** 2, "G": 1024 ** 3}[text[-1]]
        text = text[:-1]
    value = int(float(text) * mult)
    if value < 0:
        raise argparse.ArgumentTypeError("size must not be negative")
    return value


class Writer:
    """Collects lines and writes them encoded, in chunks of a few megabytes."""

    def __init__(self, stream, encoding, eol):
        self.stream, self.encoding, self.eol = stream, encoding, eol
        self.parts = []
        self.pending = 0
        self.written = 0
        self.when = datetime.datetime(2007, 10, 18, 16, 40, 12)
        self.prefix = ""
        self._stamp()

    def _stamp(self):
        w = self.when
        self.prefix = "L %02d/%02d/%04d - %02d:%02d:%02d: " % (
            w.month, w.day, w.year, w.hour, w.minute, w.second)

    def tick(self, seconds):
        if seconds:
            self.when += datetime.timedelta(seconds=seconds)
            self._stamp()

    def line(self, event):
        s = self.prefix + event + self.eol
        self.parts.append(s)
        self.pending += len(s)
        if self.pending >= 4 << 20:
            self.flush()

    def size(self):
        return self.written + self.pending  # characters; close to bytes

    def flush(self):
        if self.parts:
            data = "".join(self.parts).encode(self.encoding)
            self.stream.write(data)
            self.written += len(data)
            self.parts = []
            self.pending = 0


class Game:
    def __init__(self, args, out):
        self.r = random.Random(args.seed)
        self.args = args
        self.w = out
        self.next_uid = 1
        self.players = []
        self.score = {"CT": 0, "TERRORIST": 0}
        self.names = list(HUMAN_NAMES)
        if args.encoding == "utf8":
            self.names += UTF8_ONLY_NAMES
        self.used_names = set()
        self.map = self.r.choice(MAPS)

    # ----- ids and tokens -------------------------------------------------
    def auth(self, bot):
        if bot:
            return "BOT"
        kind = self.args.ids
        if kind == "mixed":
            kind = self.r.choice(("steam", "digits"))
        if kind == "digits":
            return "%010d" % self.r.randrange(1000000000, 10000000000)
        # Steam ids: mostly 7 or 8 account digits (17-18 characters), now and
        # then the shorter or longer ones of old and new accounts (15-19).
        digits = self.r.choices((5, 6, 7, 8, 9), weights=(1, 2, 10, 10, 1))[0]
        account = self.r.randrange(10 ** (digits - 1), 10 ** digits)
        return "STEAM_0:%d:%d" % (self.r.randrange(2), account)

    def fresh_name(self, bot=False):
        pool = BOT_NAMES if bot else self.names
        free = [n for n in pool if n not in self.used_names]
        name = self.r.choice(free) if free else "%s(%d)" % (self.r.choice(pool), self.next_uid)
        self.used_names.add(name)
        return name

    def addr(self, p):
        return '%s:%d' % (p.ip, p.port)

    # ----- events ---------------------------------------------------------
    def connect(self, bot=False, admin=False, name=None):
        r = self.r
        if name is None:
            name = self.fresh_name(bot)
        else:
            self.used_names.add(name)
        p = Player(name, self.next_uid, self.auth(bot), bot, admin,
                   "%d.%d.%d.%d" % (r.randrange(11, 223), r.randrange(256),
                                    r.randrange(256), r.randrange(1, 255)),
                   r.choice((27005, 27006, 27015, 1024 + r.randrange(60000))))
        self.next_uid += 1
        self.players.append(p)
        if bot:
            self.w.line('%s connected, address "%s"' % (p.tok, "loopback" if r.random() < 0.5 else "0.0.0.0:0"))
        else:
            self.w.line('%s connected, address "%s"' % (p.tok, self.addr(p)))
            self.w.line('%s STEAM USERID validated' % p.tok)
        self.w.line('%s entered the game' % p.tok)
        return p

    def join(self, p, team):
        self.w.line('%s joined team "%s"' % (p.tok, team))
        p.team = team
        p.retoken()

    def say(self, p, text, team=False):
        if not p.alive and p.team in ("CT", "TERRORIST") and self.r.random() < 0.3:
            verb = "say_team" if team else "say"
            self.w.line('%s %s "%s" (dead)' % (p.tok, verb, text))
        else:
            self.w.line('%s %s "%s"' % (p.tok, "say_team" if team else "say", text))

    def admin_chat(self, who, cmd, text, target=None):
        tok = who.tok if who is not None else '"Console<0><><>"'
        if cmd == "amx_psay":
            self.w.line('%s triggered "amx_psay" (target %s) (text "%s")' % (tok, target.tok, text))
        else:
            self.w.line('%s triggered "%s" (text "%s")' % (tok, cmd, text))

    def attack(self, a, v, weapon):
        r = self.r
        dmg = r.randrange(8, 120) if weapon != "awp" else r.randrange(85, 450)
        if weapon == "knife":
            dmg = r.choice((15, 21, 34, 65))
        dmg_armor = 0
        if v.armor > 0:
            dmg_armor = min(v.armor, dmg // 2)
            v.armor -= dmg_armor
        v.health = max(0, v.health - dmg)
        self.w.line('%s attacked %s with "%s" (damage "%d") (damage_armor "%d") (health "%d") (armor "%d")'
                    % (a.tok, v.tok, weapon, dmg, dmg_armor, v.health, v.armor))
        if v.health == 0:
            self.w.line('%s killed %s with "%s"' % (a.tok, v.tok, weapon))
            v.alive = False

    def suicide(self, p, weapon):
        self.w.line('%s committed suicide with "%s"' % (p.tok, weapon))
        p.alive = False

    def rename(self, p, new):
        self.w.line('%s changed name to "%s"' % (p.tok, new))
        self.used_names.add(new)
        p.name = new
        p.retoken()

    def disconnect(self, p):
        self.w.line('%s disconnected' % p.tok)
        self.players.remove(p)
        self.used_names.discard(p.name)
        self.used_names.discard(p.orig)

    def kick(self, p, by_rcon, admin=None):
        if by_rcon:
            src = admin if admin is not None else self.r.choice(self.players)
            self.w.line('Rcon: "rcon %d "pass" kick %s" from "%s"'
                        % (self.r.randrange(100, 99999999), p.name, self.addr(src)))
        self.w.line('Kick: %s was kicked by "Console" (message "%s")'
                    % (p.tok, "" if self.r.random() < 0.7 else "Kicked by an admin"))
        self.players.remove(p)
        self.used_names.discard(p.name)
        self.used_names.discard(p.orig)

    def rcon(self, command, src):
        self.w.line('Rcon: "rcon %d "pass" %s" from "%s"'
                    % (self.r.randrange(100, 99999999), command, self.addr(src)))

    def cvar(self, name, value):
        self.w.line('Server cvar "%s" = "%s"' % (name, value))

    def team_lines(self, winner):
        w = self.w
        ct, t = self.score["CT"], self.score["TERRORIST"]
        if winner == "CT":
            w.line('Team "CT" triggered "CTs_Win" (CT "%d") (T "%d")' % (ct, t))
        else:
            w.line('Team "TERRORIST" triggered "Terrorists_Win" (CT "%d") (T "%d")' % (ct, t))
        w.line('World triggered "Round_End"')

    def scored(self):
        for team in ("CT", "TERRORIST"):
            n = sum(1 for p in self.players if p.team == team)
            self.w.line('Team "%s" scored "%d" with "%d" players' % (team, self.score[team], n))

    def restart(self):
        self.cvar("sv_restartround", "1")
        self.w.line('World triggered "Restart_Round_(1_second)"')
        self.score = {"CT": 0, "TERRORIST": 0}

    def header(self):
        w = self.w
        w.line('Log file started (file "logs/L%02d%02d%03d.log") (game "cstrike") (version "48/1.1.2.7/Stdio/6153")'
               % (w.when.month, w.when.day, self.args.seed % 1000))
        w.line('Server cvars start')
        for name, value in CVARS:
            self.cvar(name, value)
        w.line('Server cvars end')
        w.line('Loading map "%s"' % self.map)
        w.line('Server cvars start')
        for name, value in CVARS[:6]:
            self.cvar(name, value)
        w.line('Server cvars end')
        w.line('Started map "%s" (CRC "%d")' % (self.map, self.r.randrange(-2 ** 31, 2 ** 31)))

    # ----- the round loop ---------------------------------------------------
    def fighters(self):
        return [p for p in self.players if p.alive and p.team in ("CT", "TERRORIST")]

    def round_start(self):
        self.w.line('World triggered "Round_Start"')
        for p in self.players:
            if p.team in ("CT", "TERRORIST"):
                p.alive, p.health = True, 100
                p.armor = self.r.choice((0, 100, 100))

    def fight(self, steps):
        r, w = self.r, self.w
        for _ in range(steps):
            alive = self.fighters()
            cts = [p for p in alive if p.team == "CT"]
            ts = [p for p in alive if p.team == "TERRORIST"]
            if not cts or not ts:
                break
            a = r.choice(cts + ts)
            if r.random() < 0.04:
                # Friendly fire now and then.
                mates = [p for p in (cts if a.team == "CT" else ts) if p is not a]
                v = r.choice(mates) if mates else r.choice(ts if a.team == "CT" else cts)
            else:
                v = r.choice(ts if a.team == "CT" else cts)
            weapon = r.choice(WEAPONS)
            for _hit in range(r.randrange(1, 4)):
                self.attack(a, v, weapon)
                if not v.alive:
                    break
            w.tick(r.randrange(0, 3))
            if r.random() < 0.015:
                alive = self.fighters()
                if alive:
                    self.suicide(r.choice(alive), r.choice(("world", "world", "hegrenade", "worldspawn")))
            if r.random() < 0.12:
                p = r.choice(self.players)
                self.say(p, r.choice(CHAT))
            if r.random() < 0.06:
                p = r.choice(self.players)
                self.say(p, r.choice(TEAM_CHAT), team=True)

    def end_round(self):
        alive = self.fighters()
        ct = sum(1 for p in alive if p.team == "CT")
        t = sum(1 for p in alive if p.team == "TERRORIST")
        winner = "CT" if ct > t or (ct == t and self.r.random() < 0.5) else "TERRORIST"
        self.score[winner] += 1
        self.team_lines(winner)

    def occasional(self):
        """Events that come between rounds now and then."""
        r = self.r
        humans = [p for p in self.players if not p.bot]
        x = r.random()
        if x < 0.05 and humans:
            p = r.choice(humans)
            if p.name != p.orig and r.random() < 0.6:
                self.rename(p, p.orig)  # and back again
            else:
                free = [n for n in RENAMES if n not in self.used_names]
                self.rename(p, r.choice(free) if free else "%s %d" % (r.choice(RENAMES), r.randrange(100)))
        elif x < 0.08:
            admins = [p for p in self.players if p.admin]
            who = r.choice(admins) if admins and r.random() < 0.7 else None
            cmd = r.choice(("amx_tsay", "amx_csay", "amx_psay", "amx_chat"))
            target = r.choice(self.players) if self.players else None
            if cmd == "amx_psay" and target is None:
                cmd = "amx_chat"
            self.admin_chat(who, cmd, r.choice(ADMIN_CHAT), target)
        elif x < 0.095:
            self.w.line('Server say "%s"' % r.choice(SERVER_SAY))
        elif x < 0.11 and len(humans) > 3:
            p = r.choice(humans)
            self.disconnect(p)
            q = self.connect()
            self.join(q, p.team or "CT")
        elif x < 0.118 and len(humans) > 3:
            p = r.choice(humans)
            self.kick(p, by_rcon=r.random() < 0.5)
            q = self.connect()
            self.join(q, r.choice(("CT", "TERRORIST")))
        elif x < 0.124 and humans:
            src = r.choice(humans)
            cmd = r.choice(("addip 60 %d.%d.%d.%d" % (r.randrange(11, 223), r.randrange(256), r.randrange(256), r.randrange(256)),
                            "amx_ban \"%s\" 30 \"spam\"" % r.choice(self.players).name,
                            "amx_slap %s 0" % r.choice(self.players).name,
                            "status", "mp_timelimit 40"))
            self.rcon(cmd, src)
        elif x < 0.127:
            name, value = r.choice(CVARS)
            self.cvar(name, value)
        elif x < 0.129:
            self.restart()

    def scripted(self):
        """The opening scenario: every kind of line at least once."""
        w = self.w
        self.header()
        n_humans = max(self.args.players, 6)
        humans = []
        fixed = ["Nadia", "Bob", "a<b", "  spaced  ", "Zoë", "x<5y"]
        if self.args.encoding == "utf8":
            fixed[4] = "Жора"
        for i in range(n_humans):
            humans.append(self.connect(admin=(i == 0), name=fixed[i] if i < len(fixed) else None))
            w.tick(1)
        bots = [self.connect(bot=True) for _ in range(self.args.bots)]
        teams = ("CT", "TERRORIST")
        for i, p in enumerate(humans + bots):
            self.join(p, teams[i % 2])
        spec = self.connect()
        self.join(spec, "SPECTATOR")
        w.tick(3)
        self.round_start()
        nadia, bob = humans[0], humans[1]
        self.say(nadia, "hello all")
        self.say(bob, "rush b", team=True)
        self.say(spec, "nice shot")
        self.say(spec, "anyone?", team=True)
        self.admin_chat(nadia, "amx_tsay", "regroup now")
        self.admin_chat(None, "amx_csay", "map changes soon")
        self.admin_chat(nadia, "amx_psay", "stop camping", target=bob)
        self.admin_chat(None, "amx_psay", "you have mail", target=humans[2])
        self.admin_chat(nadia, "amx_chat", "check your rates")
        self.admin_chat(None, "amx_chat", "admins to voice")
        self.admin_chat(None, "amx_tsay", "console here")
        w.line('Server say "welcome"')
        w.tick(5)
        # Suicides: one by the world (a fall), one by a player's own grenade.
        self.suicide(humans[2], "world")
        self.suicide(humans[3], "hegrenade")
        self.fight(12)
        self.end_round()
        self.scored()
        w.tick(4)
        # Renames back and forth.
        self.rename(bob, "Bobby")
        self.round_start()
        self.say(bob, "new name, same me")
        self.fight(6)
        self.rename(bob, "Bob")
        self.say(bob, "back to Bob")
        self.end_round()
        self.scored()
        # Remote console commands, a kick through it and one at the console.
        self.rcon('addip 60 10.%d.%d.%d' % (self.r.randrange(256), self.r.randrange(256), self.r.randrange(256)), nadia)
        self.rcon('amx_ban "%s" 30 "cheating"' % humans[3].name, nadia)
        self.rcon('amx_slap %s 0' % humans[2].name, nadia)
        self.kick(humans[-1], by_rcon=True, admin=nadia)
        self.kick(humans[-2], by_rcon=False)
        self.disconnect(humans[-3])
        # A restart.
        self.restart()
        self.round_start()
        self.fight(8)
        self.end_round()
        self.scored()

    def run(self, size):
        self.scripted()
        r = self.r
        while self.w.size() < size:
            if sum(1 for p in self.players if p.team in ("CT", "TERRORIST")) < 4:
                p = self.connect(bot=r.random() < 0.3)
                self.join(p, r.choice(("CT", "TERRORIST")))
            self.w.tick(r.randrange(4, 9))
            self.round_start()
            self.fight(r.randrange(4, 14))
            self.end_round()
            self.occasional()
            if r.random() < 0.3:
                self.scored()
        if not self.args.no_close:
            self.scored()
            self.w.line('Log file closed')
        self.w.flush()


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--size", type=parse_size, default=parse_size("24K"))
    ap.add_argument("--out", default="-")
    ap.add_argument("--crlf", action="store_true")
    ap.add_argument("--ids", choices=("steam", "digits", "mixed"), default="steam")
    ap.add_argument("--encoding", choices=("utf8", "cp1252"), default="utf8")
    ap.add_argument("--players", type=int, default=10)
    ap.add_argument("--bots", type=int, default=2)
    ap.add_argument("--no-close", action="store_true")
    args = ap.parse_args(argv)
    encoding = "utf-8" if args.encoding == "utf8" else "cp1252"
    eol = "\r\n" if args.crlf else "\n"
    if args.out == "-":
        stream = sys.stdout.buffer
        try:
            Game(args, Writer(stream, encoding, eol)).run(args.size)
            stream.flush()
        except BrokenPipeError:
            # The reader stopped early (head, say): that is not an error.
            import os
            os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
    else:
        with open(args.out, "wb") as stream:
            Game(args, Writer(stream, encoding, eol)).run(args.size)
    return 0


if __name__ == "__main__":
    sys.exit(main())
