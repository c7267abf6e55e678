/*
 * Builds test inputs (log lines with a fixed date prefix, and whole logs under a header line),
 * gives plain case-folding reference searches, and runs the command-line program in a child
 * process. One temporary folder per process is made on first use; TempPath, WriteTempFile and
 * RunCli all put their files in it, and it is removed at exit.
 */
#include "test_util.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "text/log_view.h"

namespace quillet::test {

namespace fs = std::filesystem;

// The prefix is 15 bytes, the 8-byte time and ": ", 25 in all, so Line("x", "16:41:02") gives "L
// 10/18/2007 - 16:41:02: x".
std::string Line(const std::string& event, const std::string& time) { return "L 10/18/2007 - " + time + ": " + event; }

std::string LinesHolding(const std::string& text, std::string_view phrase) {
  std::string lines;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t feed = text.find('\n', from);
    // A last line with no feed ends at the text's end, so it is still checked and kept without a
    // feed added.
    const std::size_t end = feed == std::string::npos ? text.size() : feed + 1;
    const std::string_view line(text.data() + from, end - from);
    if (ContainsNoCase(line, phrase)) lines += line;
    from = end;
  }
  return lines;
}

std::vector<Pos> Occurrences(const std::string& text, std::string_view phrase) {
  std::vector<Pos> at;
  if (phrase.empty()) return at;
  const NoCaseNeedle needle(phrase);
  const LogView view(text);
  // Positions are 1-based and 0 means none; each search resumes one past the last hit, so
  // overlapping occurrences are all listed.
  for (Pos p = view.FindNoCase(needle, 1); p != 0; p = view.FindNoCase(needle, p + 1)) at.push_back(p);
  return at;
}

std::string Log(const std::vector<std::string>& events, bool crlf) {
  const std::string eol = crlf ? "\r\n" : "\n";
  std::string s =
      Line("Log file started (file \"logs/L1018000.log\") (game \"cstrike\") (version \"48/1.1.2.5/2.0.0.0/3647\")",
           "16:40:12") +
      eol;
  for (const std::string& e : events) s += e + eol;
  return s;
}

namespace {
const fs::path& TempFolder() {
  // Made once, on the first call; if mkdtemp fails, the system temporary directory is used as it
  // is.
  static const fs::path folder = [] {
    std::string tmpl = (fs::temp_directory_path() / "quillet-test-XXXXXX").string();
    const char* made = ::mkdtemp(tmpl.data());
    fs::path p = made ? fs::path(made) : fs::temp_directory_path();
    // Destroyed at program exit; owner rights are added to the folder first so remove_all can go
    // into it, and errors are ignored.
    static struct Cleanup {
      fs::path p;
      ~Cleanup() {
        std::error_code ec;
        fs::permissions(p, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(p, ec);
      }
    } cleanup{p};
    return p;
  }();
  return folder;
}
}  // namespace

std::string TempPath(const std::string& name) { return (TempFolder() / name).string(); }

std::string WriteTempFile(const std::string& name, const std::string& bytes) {
  const std::string path = TempPath(name);
  // A name may hold subfolders, which are made first.
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

CliResult RunCli(const std::vector<std::string>& args) {
  static int counter = 0;
  // The counter gives each run its own pair of output files.
  const std::string outPath = TempPath("cli-out-" + std::to_string(counter));
  const std::string errPath = TempPath("cli-err-" + std::to_string(counter++));
  CliResult r;
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(QUILLET_CLI_PATH));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Exit code 127 reports a failed redirect or a failed exec.
    if (!std::freopen(outPath.c_str(), "wb", stdout) || !std::freopen(errPath.c_str(), "wb", stderr)) _exit(127);
    ::execv(QUILLET_CLI_PATH, argv.data());
    _exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by a signal gives 128 plus its number, as a shell does: SIGKILL (9) gives 137.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = ReadFile(outPath);
  r.err = ReadFile(errPath);
  return r;
}

}  // namespace quillet::test
