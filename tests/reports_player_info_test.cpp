/*
 * Tests the scan that collects one player's events from a server log, and the captions of the
 * player info window built from its result. Small logs are built with the line helpers here,
 * scanned with ScanPlayerEvents for one name, and the captions, weapons text and victims are
 * compared with expected windows. Later tests cover renames followed both ways, progress steps and
 * cancel, efficiency rounding and the leading-number parse of damage texts. Randomized tests check
 * that every NameSearchTuning gives what the plain scan gives, on rename-heavy logs and on
 * repeated copies of a log, and that each scan ends on arbitrary text. A scan may add rename
 * targets to the PlayerList it gets, so each scan gets a list of its own.
 */
#include <gtest/gtest.h>

#include <random>

#include "reports/cvars.h"
#include "reports/name_search_tuning.h"
#include "reports/player_info.h"
#include "reports/scores.h"
#include "reports_test_util.h"
#include "test_util.h"

namespace quillet {
namespace {

using test::Line;
using test::ListOf;
using test::Log;
using test::Tok;

// The exact last-action caption a disconnect leaves; several tests expect it, so it is kept as one
// constant.
const std::string kDisconnectedAction = "Ultima Acci\xC3\xB3n: Disconnected (Se Fue)";

// Wraps a player token in double quotes, as the log prints it; nothing inside is escaped, so the
// token's text goes into the line as it stands.
std::string Q(const std::string& token) { return "\"" + token + "\""; }
std::string Connect(const std::string& token, const std::string& address) {
  return Line(Q(token) + " connected, address \"" + address + "\"");
}
// The weapon goes between quotes unchanged, so a test can use any weapon text.
std::string Kill(const std::string& killer, const std::string& victim, const std::string& weapon) {
  return Line(Q(killer) + " killed " + Q(victim) + " with \"" + weapon + "\"");
}
// The damage text is put in verbatim, so tests can feed fractions, signs or non-numbers; armor and
// health are fixed values the scan's results here do not depend on.
std::string Attack(const std::string& attacker, const std::string& victim, const std::string& weapon,
                   const std::string& damage) {
  return Line(Q(attacker) + " attacked " + Q(victim) + " with \"" + weapon + "\" (damage \"" + damage +
              "\") (damage_armor \"0\") (health \"50\") (armor \"0\")");
}
std::string Rename(const std::string& token, const std::string& newName) {
  return Line(Q(token) + " changed name to \"" + newName + "\"");
}

// What the player info window shows: the six captions, the weapons text, the victims.
struct Window {
  // Index 5, the last action, is the caption the kick and disconnect variants below overwrite.
  std::array<std::string, 6> captions;  // names, ids, address, frags, efficiency, last action
  std::string weapons;
  std::vector<std::string> victims;
};
// Flattens the captions into a Window so that one comparison covers everything the window shows.
Window Shown(const PlayerEvents& ev) {
  const PlayerInfoCaptions c = MakePlayerInfoCaptions(ev);
  return {c.InOrder(), c.weapons, c.victims};
}
// Compares caption by caption, so a failure names the caption's index instead of printing both
// arrays.
void ExpectWindow(const Window& got, const Window& want) {
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(got.captions[i], want.captions[i]) << "caption " << i;
  EXPECT_EQ(got.weapons, want.weapons);
  EXPECT_EQ(got.victims, want.victims);
}

// Pins the byte offsets of example lines after the prefix Line adds; the trailing comments count
// from 1, so substr(25, 7), which starts at the token's quote, is position 26.
TEST(PlayerEventScan, OffsetsOfTheExampleLines) {
  const std::string connect = Line("\"Player<12><1234567890><>\" connected, address \"192.0.2.10:27005\"", "16:40:00");
  EXPECT_EQ(connect.substr(25, 7), "\"Player");           // P = 26
  EXPECT_EQ(connect.substr(33, 2), "12");                 // the user id at 34-35
  EXPECT_EQ(connect.substr(50, 1), "\"");                 // F = 51
  EXPECT_EQ(connect.substr(72, 16), "192.0.2.10:27005");  // F + 22 = 73 to 88
  const std::string rename = Line("\"Oldname<12><1234567890><CT>\" changed name to \"Player\"", "16:42:00");
  EXPECT_EQ(rename.substr(53, 19), "\" changed name to \"");  // 54 to 72, P = 72
  EXPECT_EQ(rename.substr(49, 4), "<CT>");                    // 50 to 53
  const std::string kick =
      Line("Kick: \"Player<12><1234567890><>\" was kicked by \"Console\" (message \"\")", "16:44:00");
  EXPECT_EQ(kick[31], '"');  // the token's quote at 32
}

TEST(PlayerEventScan, EventsOfOnePlayer) {
  const std::string d = "1234567890", d2 = "1234567891", s = "STEAM_0:1:1234567", s2 = "STEAM_0:0:87654321";
  // The same four events built with the given ids, so one expected window checks both 10-digit and
  // Steam ids.
  auto basic = [](const std::string& a, const std::string& b) {
    return std::vector<std::string>{
        Connect(Tok("Player", "12", a, ""), "192.0.2.10:27005"),
        Kill(Tok("Player", "12", a, "CT"), Tok("Other", "13", b, "TERRORIST"), "ak47"),
        Attack(Tok("Player", "12", a, "CT"), Tok("Other", "13", b, "TERRORIST"), "ak47", "27"),
        Kill(Tok("Other", "13", b, "TERRORIST"), Tok("Player", "12", a, "CT"), "usp")};
  };
  // One kill and one death give Frags 1/1; the one attack of 27 gives 27 / 1 = 27 %; the victim
  // appears once though it is both killed and hit.
  const Window basicWindow = {{"Name:  \" Player \" , ", "ID: <12>", "IP: 192.0.2.10:27005", "Frags: 1/1",
                               "Efficiency: 27 %", "Last Action: Killed by Other"},
                              " \" ak47 \" , ",
                              {"Other"}};
  struct Case {
    const char* what;
    std::vector<std::string> events;
    bool crlf;
    std::string name;
    Window want;
  };
  // An RCON line just before a kick turns the kick into "Kicked from RCON"; without it, the same
  // kick reads "Kicked by ADMIN".
  const std::string rcon = Line("Rcon: \"rcon 1234 \"pass\" kick Player\" from \"192.0.2.1:27005\"");
  const std::string kick =
      Line("Kick: " + Q(Tok("Player", "12", s, "CT")) + " was kicked by \"Console\" (message \"\")");
  const std::string gone = Line(Q(Tok("Player", "12", s, "CT")) + " disconnected");
  // No attacks, so the efficiency caption stays bare and the weapons text is empty; the address
  // comes from the joined line.
  const Window kickedByRcon = {{"Name:  \" Player \" , ", "ID: <12>", "IP: 1.2.3.4:27005", "Frags: 0/0",
                                "Efficiency:", "Last Action: Kicked from RCON"},
                               "",
                               {}};
  // The variants differ from kickedByRcon only in the last action.
  Window kickedByAdmin = kickedByRcon;
  kickedByAdmin.captions[5] = "Last Action: Kicked by ADMIN";
  Window disconnected = kickedByRcon;
  disconnected.captions[5] = kDisconnectedAction;
  const std::string joined = Connect(Tok("Player", "12", s, "CT"), "1.2.3.4:27005");

  // Worked numbers of the fourth case: damages 34 + 27 + 100 = 161 over 3 attacks is 53.67, shown
  // as 53 %; the suicide adds no kill or death; the second connect's address B replaces A and
  // leaves "Connected" as the last action.
  const Case cases[] = {
      {"connect, kill, hit and killed by, 10-digit ids", basic(d, d2), false, "Player", basicWindow},
      {"the same with Steam ids", basic(s, s2), false, "Player", basicWindow},
      {"the same with CR LF", basic(s, s2), true, "Player", basicWindow},
      {"damages 34, 27 and 100; a suicide counts nothing; a victim once, kills twice; the later address",
       {Connect(Tok("Player", "12", s, ""), "A"),
        Attack(Tok("Player", "12", s, "CT"), Tok("Other", "13", s2, "TERRORIST"), "ak47", "34"),
        Attack(Tok("Player", "12", s, "CT"), Tok("Other", "13", s2, "TERRORIST"), "usp", "27"),
        Attack(Tok("Player", "12", s, "CT"), Tok("Other", "13", s2, "TERRORIST"), "ak47", "100"),
        Kill(Tok("Player", "12", s, "CT"), Tok("Other", "13", s2, "TERRORIST"), "ak47"),
        Kill(Tok("Player", "12", s, "CT"), Tok("Other", "13", s2, "TERRORIST"), "ak47"),
        Line(Q(Tok("Player", "12", s, "CT")) + " committed suicide with \"world\""),
        Connect(Tok("Player", "12", s, ""), "B")},
       false,
       "Player",
       {{"Name:  \" Player \" , ", "ID: <12>", "IP: B", "Frags: 2/0", "Efficiency: 53 %", "Last Action: Connected"},
        " \" ak47 \" ,  \" usp \" , ",
        {"Other"}}},
      {"letter case of the name is ignored",
       {Connect(Tok("PLAYER", "12", s, ""), "Z")},
       false,
       "Player",
       {{"Name:  \" Player \" , ", "ID: <12>", "IP: Z", "Frags: 0/0", "Efficiency:", "Last Action: Connected"},
        "",
        {}}},
      {"Bob collects Bobby's tokens, user id text included",
       {Connect(Tok("Bob", "2", s, ""), "10.0.0.2:27005"), Connect(Tok("Bobby", "5", s2, ""), "10.0.0.5:27005"),
        Kill(Tok("Bobby", "5", s2, "CT"), Tok("Zed", "6", s, "TERRORIST"), "awp")},
       false,
       "Bob",
       {{"Name:  \" Bob \" , ", "IDs: <2> <y<5>", "IP: 10.0.0.5:27005", "Frags: 1/0",
         "Efficiency:", "Last Action: Killed Zed"},
        " \" awp \" , ",
        {"Zed"}}},
      {"a user id text of 20 characters is taken, of 21 ends the match",
       {Connect(Tok("Player", "12345678901234567890", s, ""), "A"),
        Connect(Tok("Player", "123456789012345678901", s, ""), "B")},
       false,
       "Player",
       {{"Name:  \" Player \" , ", "ID: <12345678901234567890>", "IP: A", "Frags: 0/0",
         "Efficiency:", "Last Action: Connected"},
        "",
        {}}},
      {"a kick right after an RCON line, LF", {joined, rcon, kick, gone}, false, "Player", kickedByRcon},
      {"a kick right after an RCON line, CR LF", {joined, rcon, kick, gone}, true, "Player", kickedByRcon},
      {"a kick after another line is the admin's, LF", {joined, kick, gone}, false, "Player", kickedByAdmin},
      {"a kick after another line is the admin's, CR LF", {joined, kick, gone}, true, "Player", kickedByAdmin},
      {"a disconnect, LF", {joined, gone}, false, "Player", disconnected},
      {"a disconnect, CR LF", {joined, gone}, true, "Player", disconnected},
      {"hit by",
       {Attack(Tok("Other", "13", s2, "TERRORIST"), Tok("Player", "12", s, "CT"), "deagle", "40")},
       false,
       "Player",
       {{"Name:  \" Player \" , ", "ID: <12>", "IP: Not Found !", "Frags: 0/0",
         "Efficiency:", "Last Action: Attacked by Other"},
        "",
        {}}},
  };
  // Each case gets a fresh list, since a scan may add names to it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Log joins the events, with CR LF line ends when crlf is set, so each ending is checked
    // against the same expected window.
    const std::string buffer = Log(c.events, c.crlf);
    PlayerList players = ListOf({c.name});
    ExpectWindow(Shown(ScanPlayerEvents(LogView(buffer), players, c.name)), c.want);
  }
}

// For each rename shape, checks the names found (the searched one first), the names added to the
// list, the last action, the frags and the final progress step.
TEST(PlayerEventScan, RenamesAreFollowedBothWaysAndTheScanEnds) {
  const std::string d = "1234567890", s = "STEAM_0:1:1234567", s2 = "STEAM_0:0:87654321";
  struct Case {
    const char* what;
    std::vector<std::string> events;
    std::string name;
    std::vector<std::string> names, added;
    std::string lastAction;
    std::string frags;
  };
  const Case cases[] = {
      {"a rename forward: the new name's events count",
       {Rename(Tok("Player", "12", s, "CT"), "Newname"),
        Kill(Tok("Newname", "12", s, "CT"), Tok("Other", "13", s2, "TERRORIST"), "usp")},
       "Player",
       {"Player", "Newname"},
       {"Newname"},
       "Last Action: Killed Other",
       "Frags: 1/0"},
      {"a rename backward from the new name, 10-digit id",
       {Rename(Tok("Oldname", "12", d, "CT"), "Player")},
       "Player",
       {"Player", "Oldname"},
       {"Oldname"},
       "Last Action: Changed Name To Player",
       "Frags: 0/0"},
      {"a rename backward, Steam id and the empty team",
       {Rename(Tok("Old <name", "7", s, ""), "Player")},
       "Player",
       {"Player", "Old <name"},
       {"Old <name"},
       "Last Action: Changed Name To Player",
       "Frags: 0/0"},
      {"a chain of renames read from its last name",
       {Connect(Tok("Abel", "3", s, ""), "1.2.3.4:27005"), Rename(Tok("Abel", "3", s, "CT"), "Bart"),
        Rename(Tok("Bart", "3", s, "CT"), "Cleo"), Rename(Tok("Cleo", "3", s, "CT"), "Dora"),
        Kill(Tok("Dora", "3", s, "CT"), Tok("Zed", "4", s2, "TERRORIST"), "ak47")},
       "Dora",
       {"Dora", "Cleo", "Bart", "Abel"},
       {"Cleo", "Bart", "Abel"},
       "Last Action: Killed Zed",
       "Frags: 1/0"},
      {"back and forth from the first name: no restart",
       {Rename(Tok("Ann", "5", s, "CT"), "Zed"),
        Kill(Tok("Zed", "5", s, "CT"), Tok("Kim", "6", s2, "TERRORIST"), "usp"),
        Rename(Tok("Zed", "5", s, "CT"), "Ann"), Rename(Tok("Ann", "5", s, "CT"), "Zed"),
        Attack(Tok("Zed", "5", s, "CT"), Tok("Kim", "6", s2, "TERRORIST"), "usp", "30")},
       "Ann",
       {"Ann", "Zed"},
       {"Zed"},
       "Last Action: Attacked Kim",
       "Frags: 1/0"},
      {"back and forth from the second name: one restart",
       {Rename(Tok("Ann", "5", s, "CT"), "Zed"),
        Kill(Tok("Zed", "5", s, "CT"), Tok("Kim", "6", s2, "TERRORIST"), "usp"),
        Rename(Tok("Zed", "5", s, "CT"), "Ann"), Rename(Tok("Ann", "5", s, "CT"), "Zed"),
        Attack(Tok("Zed", "5", s, "CT"), Tok("Kim", "6", s2, "TERRORIST"), "usp", "30")},
       "Zed",
       {"Zed", "Ann"},
       {"Ann"},
       "Last Action: Attacked Kim",
       "Frags: 1/0"},
  };
  // The scan adds each rename target it follows to the list, so every name it reports must be in
  // the list afterwards.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string buffer = Log(c.events);
    PlayerList players = ListOf({c.name});
    test::RecordingProgress progress;
    const PlayerEvents ev = ScanPlayerEvents(LogView(buffer), players, c.name, progress);
    EXPECT_EQ(ev.names, c.names);
    EXPECT_EQ(ev.addedPlayers, c.added);
    for (const std::string& n : c.names) EXPECT_TRUE(players.Contains(n)) << n;
    EXPECT_EQ(ev.lastAction, c.lastAction);
    EXPECT_EQ(MakePlayerInfoCaptions(ev).frags, c.frags);
    // The last progress step reports position 0, which the step logs below also show as the scan's
    // end.
    EXPECT_EQ(progress.last_, "Analizing Info.0");
  }
}

TEST(PlayerEventScan, ARenameLineMetAgainIsPassedOver) {
  // Ann renames to Zed twice. From Zed, each rename line's new name sends the
  // scan back under Ann once; the second time the scan reaches the second
  // line as Zed, it passes over it, so the kill between counts twice and the
  // scan ends.
  const std::string buffer = test::ReadFile(std::string(QUILLET_FIXTURES) + "/reports/renames_back_and_forth.log");
  // Both start names must give the same counts; only the order of the names caption follows the
  // searched name.
  for (const std::string name : {"Zed", "Ann"}) {
    SCOPED_TRACE(name);
    PlayerList players = ListOf({"Ann", "Zed"});
    const PlayerEvents ev = ScanPlayerEvents(LogView(buffer), players, name);
    const Window want = {{name == "Zed" ? "Names:  \" Zed \" ,  \" Ann \" , " : "Names:  \" Ann \" ,  \" Zed \" , ",
                          "ID: <5>", "IP: Not Found !", "Frags: 2/0", "Efficiency:", kDisconnectedAction},
                         " \" usp \" , ",
                         {"Kim"}};
    ExpectWindow(Shown(ev), want);
    // Ann and Zed are both listed before the scan, so nothing is added.
    EXPECT_TRUE(ev.addedPlayers.empty());
  }
}

// Records each call the scan makes on the progress hook: a begin with the buffer size, then per
// hit the log's "Y" and "C" entries and a step, then a step at 0 and an end.
TEST(PlayerEventScan, ProgressAndCancel) {
  const std::string s = "STEAM_0:1:1234567";
  const std::string buffer = Log({Connect(Tok("Player", "12", s, ""), "A"),
                                  Kill(Tok("Player", "12", s, "CT"), Tok("Other", "13", s, "TERRORIST"), "usp")});
  // first is the 1-based position of the first token's quote; the step reports first + 1, one past
  // that quote.
  const Pos first = static_cast<Pos>(buffer.find("\"Player")) + 1;
  // Used as a 0-based index, first is one past the first quote, so this search finds the second
  // token.
  const Pos second = static_cast<Pos>(buffer.find("\"Player", static_cast<std::size_t>(first))) + 1;
  {
    test::StepLog log;
    PlayerList players = ListOf({"Player"});
    ScanPlayerEvents(LogView(buffer), players, "Player", log);
    const std::vector<std::string> expected = {"B:" + std::to_string(buffer.size()),
                                               "Y",
                                               "C",
                                               "S:Analizing Info." + std::to_string(first + 1),
                                               "Y",
                                               "C",
                                               "S:Analizing Info." + std::to_string(second + 1),
                                               "Y",
                                               "C",
                                               "S:Analizing Info.0",
                                               "E"};
    EXPECT_EQ(log.steps, expected);
  }
  {
    // Pressed before the first step: that step still reads the connect line.
    test::StepLog log(true);
    PlayerList players = ListOf({"Player"});
    const PlayerEvents ev = ScanPlayerEvents(LogView(buffer), players, "Player", log);
    // The cancel stops the scan after the first hit's "C"; no further step is reported before the
    // end.
    EXPECT_EQ(log.steps, (std::vector<std::string>{"B:" + std::to_string(buffer.size()), "Y", "C", "E"}));
    const PlayerInfoCaptions c = MakePlayerInfoCaptions(ev);
    EXPECT_EQ(c.address, "IP: A");
    // The connect was read but the kill was not, so the address is known while frags stay 0/0.
    EXPECT_EQ(c.frags, "Frags: 0/0");
  }
  {
    // No match at all: the chosen name alone, no ids, no address.
    test::StepLog log(true);
    PlayerList players = ListOf({"Nobody"});
    const PlayerInfoCaptions c = MakePlayerInfoCaptions(ScanPlayerEvents(LogView(buffer), players, "Nobody", log));
    EXPECT_EQ(c.names, "Name:  \" Nobody \" , ");
    // With no id found the plural form "IDs:" is shown with nothing after it.
    EXPECT_EQ(c.ids, "IDs:");
    EXPECT_EQ(c.address, "IP: Not Found !");
    EXPECT_EQ(c.frags, "Frags: 0/0");
    EXPECT_EQ(c.lastAction, "Last Action: ");
  }
}

// One name or one id gives the singular caption, two give "Names:" and "IDs:"; each name is
// wrapped as space, quote, name, quote, comma, and each weapon likewise.
TEST(PlayerInfoCaptions, CaptionsOfTheCollections) {
  PlayerEvents ev;
  ev.names = {"Player"};
  ev.userIds = {"12"};
  PlayerInfoCaptions c = MakePlayerInfoCaptions(ev);
  EXPECT_EQ(c.names, "Name:  \" Player \" , ");
  EXPECT_EQ(c.ids, "ID: <12>");
  // Without an address the caption says "Not Found !"; without damages the efficiency caption has
  // no number.
  EXPECT_EQ(c.address, "IP: Not Found !");
  EXPECT_EQ(c.frags, "Frags: 0/0");
  EXPECT_EQ(c.efficiency, "Efficiency:");
  EXPECT_EQ(c.lastAction, "Last Action: ");
  EXPECT_EQ(c.weapons, "");

  ev.names = {"Player", "Newname"};
  ev.userIds = {"12", "15"};
  ev.weapons = {"ak47", "usp"};
  ev.kills = 3;
  ev.deaths = 7;
  ev.lastAddress = "192.0.2.10:27005";
  c = MakePlayerInfoCaptions(ev);
  EXPECT_EQ(c.names, "Names:  \" Player \" ,  \" Newname \" , ");
  EXPECT_EQ(c.ids, "IDs: <12> <15>");
  EXPECT_EQ(c.address, "IP: 192.0.2.10:27005");
  EXPECT_EQ(c.frags, "Frags: 3/7");
  EXPECT_EQ(c.weapons, " \" ak47 \" ,  \" usp \" , ");
}

// Efficiency is the running damage sum, rounded half to even after each addition, divided by the
// number of damage texts and rounded down; a text with no number counts as 0 but still counts as
// an attack.
TEST(PlayerInfoCaptions, EfficiencyRoundsTheSumAtEachStep) {
  struct Case {
    std::vector<std::string> damages;
    std::string caption;
  };
  // Worked: 34, 27, 100 sum to 161, and 161 / 3 = 53.67 rounds down to 53; "abc" and "10" give 0 +
  // 10 = 10 over 2 = 5.
  const Case cases[] = {
      {{"34", "27", "100"}, "Efficiency: 53 %"},
      {{"2.5"}, "Efficiency: 2 %"},  // a half goes to the even neighbour
      {{"1.5"}, "Efficiency: 2 %"},
      {{"0.5", "0.5"}, "Efficiency: 0 %"},       // 0.5 -> 0, then 0.5 -> 0
      {{"0.5", "1.5", "1"}, "Efficiency: 1 %"},  // 0, 2, 3; 3 / 3
      {{"1", "2"}, "Efficiency: 1 %"},           // 3 / 2 = 1.5, the fraction dropped
      {{"abc", "10"}, "Efficiency: 5 %"},
      {{" -20", "x"}, "Efficiency: -10 %"},
      {{"-1", "0"}, "Efficiency: -1 %"},  // -0.5 goes down
      {{"3.7"}, "Efficiency: 4 %"},
  };
  for (const Case& c : cases) {
    PlayerEvents ev;
    ev.names = {"P"};
    for (const std::string& d : c.damages) ev.damages.Add(d);
    EXPECT_EQ(MakePlayerInfoCaptions(ev).efficiency, c.caption) << c.damages.front();
  }
}

// LeadingNumber reads an optional sign, digits and a fraction after skipping leading spaces; a tab
// stops it, an exponent is not read, and text with no digits gives 0.
TEST(PlayerInfoCaptions, LeadingNumberOfADamageText) {
  const std::pair<const char*, double> cases[] = {
      {"27", 27}, {"  27abc", 27}, {"-5", -5}, {"+5", 5}, {"2.5", 2.5}, {".5", 0.5}, {"5.", 5},
      {"5.x", 5}, {"abc", 0},      {"", 0},    {"-", 0},  {" \t7", 0},  {"1e3", 1},  {"007", 7},
  };
  for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(LeadingNumber(text), value) << "[" << text << "]";
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

// A log of a few players who rename often, take one another's names (in
// other letter cases too, and names that begin one another), say names in
// chat (or say nothing: two quotes in a row) and die; some logs end in the
// middle of a line.
std::string RandomRenameLog(std::mt19937& rng) {
  // Names that differ only in letter case, begin one another, hold angle brackets, parentheses,
  // leading spaces or non-ASCII bytes, to stress the name matching.
  const std::vector<std::string> pool = {"Ann", "ann",    "Anna",      "Bob",  "BOBBY",    "B",
                                         "Zed", "Zed<1>", "(1)Player", "  sp", "x\xC3\xBC"};
  struct Player {
    std::string name, uid;
  };
  // Each player keeps a fixed user id, and its Steam id and address are derived from it, so only
  // names change.
  std::vector<Player> players = {{"Ann", "1"}, {"Bob", "2"}, {"Zed", "3"}, {"B", "4"}};
  const auto any = [&](const auto& v) -> const auto& { return v[rng() % v.size()]; };
  std::vector<std::string> events;
  // Between 20 and 139 events per log.
  for (std::size_t n = 20 + rng() % 120; n > 0; --n) {
    // p is a reference so a rename changes the name later tokens use; q may be the same player as
    // p.
    Player& p = players[rng() % players.size()];
    const Player& q = players[rng() % players.size()];
    const std::string team = rng() % 2 == 0 ? "CT" : "TERRORIST";
    const std::string tok = Tok(p.name, p.uid, "STEAM_0:0:" + p.uid, team);
    // Of nine values, two pick a rename, one each a kill, attack, connect, chat, disconnect or
    // kick, and the last a world line.
    switch (rng() % 9) {
      case 0:
      case 1: {
        const std::string newName = any(pool);
        events.push_back(Rename(tok, newName));
        p.name = newName;
        break;
      }
      case 2:
        events.push_back(Kill(tok, Tok(q.name, q.uid, "STEAM_0:0:" + q.uid, "CT"), "ak47"));
        break;
      case 3: {
        // Now and then a half, which rounds on the sum's parity, or a value near the counter's range.
        const std::vector<std::string> odd = {"2.5", "0.5", "-1.5", "4611686018427387904", "-3"};
        const std::string damage = rng() % 3 == 0 ? any(odd) : std::to_string(rng() % 90);
        events.push_back(Attack(tok, Tok(q.name, q.uid, "STEAM_0:0:" + q.uid, "CT"), "usp", damage));
        break;
      }
      case 7:
        events.push_back(Line("Kick: " + Q(tok) + " was kicked by \"Console\" (message \"\")"));
        break;
      case 4:
        events.push_back(Connect(tok, "10.0.0." + p.uid + ":27005"));
        break;
      case 5:
        // One chat in three is empty, giving two quotes in a row; the others say a pooled name,
        // which must not count as the player's token.
        events.push_back(Line(Q(tok) + " say \"" + (rng() % 3 == 0 ? "" : any(pool) + " is here") + "\""));
        break;
      case 6:
        events.push_back(Line(Q(tok) + " disconnected"));
        break;
      default:
        events.push_back(Line("World triggered \"Round_Start\""));
        break;
    }
  }
  std::string log = Log(events);
  // One log in four is cut at a random length, often in the middle of a line; the log is never
  // empty here, as there are at least 20 events.
  if (rng() % 4 == 0) log.resize(rng() % log.size());
  return log;
}

// Compares every field of the scan result.
void ExpectSameEvents(const PlayerEvents& got, const PlayerEvents& want) {
  EXPECT_EQ(got.names, want.names);
  EXPECT_EQ(got.userIds, want.userIds);
  EXPECT_EQ(got.damages, want.damages);
  EXPECT_EQ(got.weapons, want.weapons);
  EXPECT_EQ(got.victims, want.victims);
  EXPECT_EQ(got.lastAddress, want.lastAddress);
  EXPECT_EQ(got.lastAction, want.lastAction);
  EXPECT_EQ(got.kills, want.kills);
  EXPECT_EQ(got.deaths, want.deaths);
  EXPECT_EQ(got.addedPlayers, want.addedPlayers);
}

// The plain way: every search reads the buffer, every pass visits every hit.
NameSearchTuning PlainScan() {
  NameSearchTuning plain;
  // Turns off remembering hits, marks and replaying runs, so each search reads the buffer.
  plain.remember = false;
  plain.marks = NameMarks::kNever;
  plain.replayRuns = false;
  return plain;
}

// For 150 random logs and eight names, including the empty one, each tuning and view must give the
// plain scan's progress steps, events and resulting player list.
TEST(PlayerEventScan, EveryWayOfSearchingForTheNameGivesTheSameScan) {
  const NameSearchTuning plain = PlainScan();
  struct Way {
    const char* what;
    NameSearchTuning tuning;
    bool knownRenames;  // the view holds the rename lines' places, as the command-line tool's does
  };
  std::vector<Way> ways;
  ways.push_back({"as it comes", {}, false});
  ways.push_back({"as the command-line tool runs it", {}, true});
  ways.push_back({"marked at once in blocks of 16", {true, 0, NameMarks::kAtOnce, 16}, false});
  ways.push_back({"marked per byte, 2 hits remembered", {true, 2, NameMarks::kAtOnce, 1}, true});
  ways.push_back({"marked when going back, nothing remembered", {false, 0, NameMarks::kWhenGoingBack, 7}, false});
  ways.push_back({"remembered, never marked", {true, 0, NameMarks::kNever, 1}, false});
  std::mt19937 rng(21);
  for (int round = 0; round < 150; ++round) {
    const std::string log = RandomRenameLog(rng);
    const LogView view(log);
    // Collects the 1-based positions of every rename phrase, found without letter case, as the
    // command-line tool's view holds them; FindNoCase returns 0 when nothing is left, which ends
    // the loop.
    const NoCaseNeedle rename(kRenamePhrase);
    std::vector<KnownHits> known{{std::string(rename.folded()), {}}};
    for (Pos p = view.FindNoCase(rename, 1); p > 0; p = view.FindNoCase(rename, p + 1)) known[0].at.push_back(p);
    for (const std::string name : {"Ann", "Bob", "Zed", "B", "Anna", "(1)Player", "  sp", ""}) {
      PlayerList wantPlayers = test::ListOf({"Ann", "Bob", "Zed"});
      test::StepLog wantSteps;
      // The plain result is computed once per name, on a fresh list, and each way below is
      // compared with it.
      const PlayerEvents want = ScanPlayerEvents(view, wantPlayers, name, wantSteps, plain);
      for (const Way& way : ways) {
        SCOPED_TRACE(std::string(way.what) + ", round " + std::to_string(round) + ", name " + name);
        PlayerList players = test::ListOf({"Ann", "Bob", "Zed"});
        test::StepLog steps;
        const PlayerEvents got =
            ScanPlayerEvents(way.knownRenames ? LogView(log, &known) : view, players, name, steps, way.tuning);
        // ASSERT stops the test at the first differing step sequence, since everything compared
        // after it would differ too.
        ASSERT_EQ(steps.steps, wantSteps.steps);
        ExpectSameEvents(got, want);
        ASSERT_EQ(players.items(), wantPlayers.items());
      }
    }
  }
}

// Copies of one log one after the other, as a folder of copies is read: each
// pass that goes back meets again the runs of hits an earlier pass met, under
// the same names, and applies them at once when the hook would not see their
// steps. The results, and the captions a hook that looks now and then finds,
// are those of the scan that visits every hit.
TEST(PlayerEventScan, RunsMetAgainGiveWhatVisitingEveryHitGives) {
  const NameSearchTuning plain = PlainScan();
  // The last action a run met again leaves: a disconnect after a kill, and
  // after a kick (which it keeps). Zed's rename line sends the scan back.
  const std::string s = "STEAM_0:0:5";
  const std::string disconnects =
      Log({Kill(Tok("Ann", "5", s, "CT"), Tok("Kim", "6", s, "CT"), "usp"),
           Line(Q(Tok("Ann", "5", s, "CT")) + " disconnected"), Rename(Tok("Zed", "7", s, "CT"), "Ann")});
  const std::string kicks =
      Log({Attack(Tok("Ann", "5", s, "CT"), Tok("Kim", "6", s, "CT"), "usp", "2.5"),
           Line("Kick: " + Q(Tok("Ann", "5", s, "CT")) + " was kicked by \"Console\" (message \"\")"),
           Line(Q(Tok("Ann", "5", s, "CT")) + " disconnected"), Rename(Tok("Zed", "7", s, "CT"), "Ann")});
  std::mt19937 rng(33);
  for (int round = 0; round < 82; ++round) {
    // Rounds 0 and 1 use the two hand-made logs in 4 copies; the other rounds use a random log in
    // 1 to 6 copies.
    const std::string one = round == 0 ? disconnects : round == 1 ? kicks : RandomRenameLog(rng);
    std::string log;
    for (std::size_t copies = round < 2 ? 4 : 1 + rng() % 6; copies > 0; --copies) log += one;
    const LogView view(log);
    // The hand-made logs also pin the last action the repeated runs must leave, scanned with the
    // default tuning and no hook.
    if (round < 2) {
      PlayerList players = test::ListOf({"Ann"});
      EXPECT_EQ(ScanPlayerEvents(view, players, "Ann").lastAction,
                round == 0 ? kDisconnectedAction : "Last Action: Kicked by ADMIN");
    }
    for (const std::string name : {"Ann", "Bob", "Zed", "B", "bob"}) {
      for (const std::int64_t stride : {0, 1, 5, 1000}) {  // 0: the null hook
        SCOPED_TRACE("round " + std::to_string(round) + ", name " + name + ", stride " + std::to_string(stride));
        PlayerList wantPlayers = test::ListOf({"Ann", "Bob", "Zed"}), players = wantPlayers;
        // The paced hooks need a stride of at least 1 even when the null hook is used instead.
        test::PacedProgress wantSteps(std::max<std::int64_t>(stride, 1)), steps(std::max<std::int64_t>(stride, 1));
        Progress& wantHook = stride == 0 ? NoProgress() : wantSteps;
        Progress& hook = stride == 0 ? NoProgress() : steps;
        const PlayerEvents want = ScanPlayerEvents(view, wantPlayers, name, wantHook, plain);
        const PlayerEvents got = ScanPlayerEvents(view, players, name, hook, NameSearchTuning{});
        ExpectSameEvents(got, want);
        EXPECT_EQ(players.items(), wantPlayers.items());
        // The hook must look at the scan as often, and find the same captions last, as it does on
        // the plain scan.
        EXPECT_EQ(steps.looks, wantSteps.looks);
        EXPECT_EQ(steps.last, wantSteps.last);
        // Ends the test at the first failing combination, so one difference does not report for
        // every later round.
        if (HasFailure()) return;
      }
    }
  }
}

TEST(PlayerEventScan, MoreNamesThanCanBeMarkedAreSearchedWithoutMarks) {
  // A chain of 1,200 renames: with one mark a byte, their 2,400 names would
  // take more memory than the marks may. The scan searches the buffer.
  const auto name = [](int k) { return "P" + std::to_string(10000 + k); };  // none begins another
  std::vector<std::string> events;
  for (int k = 0; k < 1200; ++k) events.push_back(Rename(Tok(name(k), "7", "STEAM_0:0:7", "CT"), name(k + 1)));
  const std::string log = Log(events);
  // Precondition: with one mark a byte the marks cannot hold 2,400 names, so the per-byte tuning
  // must fall back to searching.
  ASSERT_LT(QuotedNameBlocks::MostNames(static_cast<Pos>(log.size()), 1), 2400u);
  const NameSearchTuning plain = PlainScan();
  NameSearchTuning perByte;
  perByte.marks = NameMarks::kAtOnce;
  perByte.blockBytes = 1;
  PlayerList a = test::ListOf({name(1200)}), b = test::ListOf({name(1200)});
  const PlayerEvents want = ScanPlayerEvents(LogView(log), a, name(1200), NoProgress(), plain);
  const PlayerEvents got = ScanPlayerEvents(LogView(log), b, name(1200), NoProgress(), perByte);
  // The searched last name plus the 1,200 names before it in the chain.
  EXPECT_EQ(got.names.size(), 1201u);
  EXPECT_EQ(got.names, want.names);
  EXPECT_EQ(got.lastAction, want.lastAction);
  EXPECT_EQ(b.items(), a.items());
}

// Text made of the pieces the scans look for, in any order and cut anywhere:
// every scan ends, and names the scan adds are its rename targets' names.
TEST(ReportScans, EndOnArbitraryText) {
  // Pieces of the lines the scans look for, including partial phrases and line ends, so random
  // joins give near-matches and cut lines.
  const std::vector<std::string> pieces = {"\"",
                                           "<",
                                           ">",
                                           "\n",
                                           "\r\n",
                                           "L ",
                                           "Bob",
                                           "bob",
                                           "Ann",
                                           "<1>",
                                           "<STEAM_0:1:5>",
                                           "<CT>",
                                           "<>",
                                           " ",
                                           "\" killed \"",
                                           "\" attacked \"",
                                           "\" changed name to \"",
                                           "\" connected, address \"",
                                           "\" was kicked by \"Console\"",
                                           "\" disconnected",
                                           "\" from \"",
                                           "\" committed suicide with \"",
                                           ": Team \"",
                                           "CT\"",
                                           "TERRORIST\"",
                                           ": Server cvar \"",
                                           ": World triggered \"Restart_Round_(",
                                           "L 10/18/2007 - 16:41:02: \"",
                                           " (damage \"",
                                           "12"};
  std::mt19937 rng(5);
  // 400 texts of up to 79 pieces each.
  for (int round = 0; round < 400; ++round) {
    std::string text;
    const std::size_t n = rng() % 80;
    for (std::size_t i = 0; i < n; ++i) text += pieces[rng() % pieces.size()];
    const LogView buf(text);
    for (const char* name : {"Bob", "Ann", "b", ""}) {
      // ABob has Bob as part of its name, so matching on part of a name is exercised too.
      PlayerList players = test::ListOf({"Ann", "Bob", "ABob"});
      test::RecordingProgress progress;
      const PlayerEvents ev = ScanPlayerEvents(buf, players, name, progress);
      // Reaching the final step at 0 shows the scan finished.
      ASSERT_EQ(progress.last_, "Analizing Info.0") << text;
      // The captions are built only to show building them ends too; the result is not checked.
      MakePlayerInfoCaptions(ev);
      ScoresTable t = BuildScoresTable(buf, players);
      // Every listed player, including any the scan added, must land in exactly one of the two
      // team tables.
      ASSERT_EQ(t.ct.size() + t.terrorist.size(), players.size());
    }
    // The server variable scan is run on the same text only to show that it ends.
    ScanServerVars(buf);
  }
}

}  // namespace
}  // namespace quillet
