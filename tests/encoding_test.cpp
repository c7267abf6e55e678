#include <gtest/gtest.h>

#include "shell/encoding.h"
#include "test_util.h"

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
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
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
  EXPECT_EQ(ArgumentAsLogBytes("Zo\xC3\xAB", cp1252Log), "Zo\xEB");
  EXPECT_EQ(ArgumentAsLogBytes("Zo\xC3\xAB", utf8Log), "Zo\xC3\xAB");
  EXPECT_EQ(ArgumentAsLogBytes("Zo\xEB", cp1252Log), "Zo\xEB");  // already the log's bytes
  EXPECT_EQ(ArgumentAsLogBytes("Bob", cp1252Log), "Bob");
  EXPECT_EQ(ArgumentAsLogBytes("\xD0\x96", cp1252Log), std::nullopt);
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
