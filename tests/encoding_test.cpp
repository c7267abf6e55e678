#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "scan_as_read.h"
#include "logio/encoding.h"
#include "test_util.h"
#include "utf8_reference.h"

namespace quillet {
namespace {

using test::Line;
using test::Log;
using test::RunCli;
using test::WriteTempFile;

TEST(Encoding, ValidUtf8) {
  const struct {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain ASCII, long enough to be skipped in words", true},
      {"Kr\xC3\xBCger \xE2\x82\xAC \xF0\x9F\x98\x80", true},
      {"Kr\xFCger", false},            // a Windows-1252 byte
      {"\xC0\xAF", false},             // an overlong form
      {"\xED\xA0\x80", false},         // a surrogate
      {"\xF4\x90\x80\x80", false},     // above U+10FFFF
      {"\xE2\x82", false},             // cut short
      {std::string("a\0b", 3), true},  // NUL is ASCII
      {"\x80", false},                 // a continuation byte first
      {"ab\xBF", false},               // a continuation byte after ASCII
      {"\xC3\xBC\xBC", false},         // one continuation byte too many
      {"\xF0\x9F\x98\x80\x80", false}, // the same after a four-byte sequence
      {"\xC3\xBCz\xC3", false},        // a lead byte last
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
}

// Texts of ASCII runs long and short (so that a run of 32-byte steps stops
// at every offset) and whole sequences of every length and their edges; half
// of them with one piece that breaks them: a lone continuation or lead byte,
// a continuation byte after a whole sequence, an overlong form, a surrogate,
// a code point beyond U+10FFFF.
std::string RandomUtf8ishText(std::mt19937& rng) {
  static const char* const kWhole[] = {
      "a", "Kr", " say \"", "\n", "\xC3\xBC", "\xC2\x80", "\xDF\xBF", "\xE0\xA0\x80", "\xED\x9F\xBF",
      "\xEF\xBF\xBF", "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF", "\xE2\x82\xAC",
  };
  static const char* const kBroken[] = {
      "\x80", "\xBF", "\xC3", "\xE2\x82", "\xF0\x9F\x98", "\xC3\xBC\xBC", "\xE2\x82\xAC\x80",
      "\xF0\x90\x80\x80\x80", "\xF4\x8F\xBF\xBF\xBF", "\xC0\xAF", "\xC1\xBF", "\xE0\x80\x80",
      "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFF",
  };
  std::vector<std::string> pieces;
  for (std::size_t n = rng() % 40; n > 0; --n) {
    if (rng() % 4 == 0) {
      pieces.emplace_back(rng() % 90, static_cast<char>('a' + rng() % 26));
    } else {
      pieces.emplace_back(kWhole[rng() % std::size(kWhole)]);
    }
  }
  if (rng() % 2 == 0) {
    const auto at = static_cast<std::ptrdiff_t>(rng() % (pieces.size() + 1));
    pieces.insert(pieces.begin() + at, kBroken[rng() % std::size(kBroken)]);
  }
  std::string text;
  for (const std::string& piece : pieces) text += piece;
  return text;
}

// The check in pieces: any cut of the text, the part scan as the file read
// runs it (wherever the parts start and the steps end), and the scan side by
// side over the buffer give the answer of the whole check, which is the
// reference's.
TEST(Encoding, Utf8ValidityIsDecidedPieceByPiece) {
  std::mt19937 rng(20261213);
  int valid = 0;
  for (int round = 0; round < 1500; ++round) {
    const std::string text = RandomUtf8ishText(rng);
    const bool expected = test::ReferenceUtf8(text);
    valid += expected ? 1 : 0;
    ASSERT_EQ(IsValidUtf8(text), expected) << "round " << round;
    for (int cut = 0; cut < 4; ++cut) {
      std::vector<std::size_t> at = {0, text.size()};
      for (std::size_t n = rng() % 5; n > 0; --n) at.push_back(rng() % (text.size() + 1));
      std::sort(at.begin(), at.end());
      bool all = true;
      for (std::size_t k = 0; k + 1 < at.size(); ++k) all = all && Utf8SequencesValid(text, at[k], at[k + 1]);
      ASSERT_EQ(all, expected) << "round " << round << ", cut " << cut;
    }
    const auto encoding = expected ? LogEncoding::Utf8 : LogEncoding::Windows1252;
    std::vector<Pos> starts = {1};
    for (std::size_t n = rng() % 4; n > 0; --n) starts.push_back(1 + static_cast<Pos>(rng() % (text.size() + 1)));
    std::sort(starts.begin(), starts.end());
    Utf8Scan scan;
    test::ScanAsRead(scan, text, text.size(), starts, [&](std::size_t n) { return rng() % n; });
    ASSERT_EQ(scan.Encoding(), encoding) << "round " << round;
    scan.Run(LogView(text), 1 + rng() % 3, 1 + static_cast<Pos>(rng() % 64));
    ASSERT_EQ(scan.Encoding(), encoding) << "round " << round;
  }
  EXPECT_GT(valid, 300);  // both answers are well represented
  EXPECT_LT(valid, 1200);
}

TEST(Encoding, TypedTextInTheLogsEncoding) {
  EXPECT_EQ(TypedTextAsLogBytes("Zo\xC3\xAB \xE2\x82\xAC", LogEncoding::Utf8), "Zo\xC3\xAB \xE2\x82\xAC");
  EXPECT_EQ(TypedTextAsLogBytes("Zo\xC3\xAB \xE2\x82\xAC", LogEncoding::Windows1252), "Zo\xEB \x80");
  EXPECT_EQ(TypedTextAsLogBytes("\xD0\x96", LogEncoding::Windows1252), std::nullopt);  // Ж has no byte
  EXPECT_EQ(TypedTextAsLogBytes("Zo\xEB", LogEncoding::Utf8), std::nullopt);  // not UTF-8 at all
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    EXPECT_EQ(Windows1252Byte(Windows1252CodePoint(byte)), byte) << b;
  }
}

TEST(Encoding, ArgumentsAreTypedTextUnlessTheyAreRawBytes) {
  const std::string cp1252Log = "L x: \"Zo\xEB<1>\"";
  const std::string utf8Log = "L x: \"Zo\xC3\xAB<1>\"";
  // The log's encoding is asked for only when the argument is typed text.
  int asked = 0;
  const auto asBytes = [&](std::string_view argument, std::string_view log) {
    return ArgumentAsLogBytes(argument, [&] {
      ++asked;
      return EncodingOf(log);
    });
  };
  EXPECT_EQ(asBytes("Zo\xC3\xAB", cp1252Log), "Zo\xEB");
  EXPECT_EQ(asBytes("Zo\xC3\xAB", utf8Log), "Zo\xC3\xAB");
  EXPECT_EQ(asBytes("\xD0\x96", cp1252Log), std::nullopt);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(asBytes("Zo\xEB", cp1252Log), "Zo\xEB");  // already the log's bytes
  EXPECT_EQ(asBytes("Bob", cp1252Log), "Bob");
  EXPECT_EQ(asked, 3);
}

// A Windows-1252 log read from a UTF-8 terminal: the names and words typed
// there find the log's bytes, as they do in the windows.
TEST(Encoding, CliLooksForTypedTextInAWindows1252Log) {
  const std::string log = Log({
      Line("\"Zo\xEB<3><STEAM_0:1:1234567><CT>\" say \"sal\xFCt \xE0 tous\""),
      Line("\"Bob<4><STEAM_0:1:7654321><TERRORIST>\" say \"hello\""),
      Line("Server say \"caf\xE9 closes\""),
  });
  const std::string path = WriteTempFile("encoding/cp1252.log", log);
  const std::string zoe = "Zo\xC3\xAB";
  const struct {
    std::vector<std::string> args;
    std::string out;
    int status;
  } cases[] = {
      {{"chat", path, "--select", zoe}, "(CT) Zo\xEB say: sal\xFCt \xE0 tous\n(SERVER) say: caf\xE9 closes\n", 0},
      {{"chat", path, "--select-all", "--find", "SAL\xC3\xBCT"}, "(CT) Zo\xEB say: sal\xFCt \xE0 tous\n(SERVER) say: caf\xE9 closes\n", 0},
      // Ж cannot stand in this log: no message holds it; the server say ignores the box.
      {{"chat", path, "--select-all", "--find", "\xD0\x96"}, "(SERVER) say: caf\xE9 closes\n", 0},
      {{"search", path, zoe, "--mode", "player"}, "Word Exists?: YES\n", 0},
      {{"search", path, "\xD0\x96"}, "Word Exists?: NO\n", 0},
      {{"search", path, "Zo\xEB", "--mode", "player"}, "Word Exists?: YES\n", 0},
  };
  for (const auto& c : cases) {
    const test::CliResult r = RunCli(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args.back();
    EXPECT_EQ(r.out, c.out) << c.args[0] << " " << c.args.back();
  }
  const test::CliResult info = RunCli({"player-info", path, zoe});
  EXPECT_EQ(info.status, 0);
  EXPECT_EQ(info.out.substr(0, 13), "Name:  \" Zo\xEB ");
  const test::CliResult unknown = RunCli({"player-info", path, "\xD0\x96"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.err, "no such player: \xD0\x96\n");
}

}  // namespace
}  // namespace quillet
