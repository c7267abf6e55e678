#include <unistd.h>

#include <iostream>

#include "cli/cli.h"
#include "cli/progress_line.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  quillet::cli::Args args(argv + 1, argv + argc);
  // On a terminal a long command shows how far it is on standard error; the
  // line is wiped before the first byte of the report or of a message.
  const bool terminal = isatty(STDERR_FILENO) == 1;
  std::streambuf* const out = std::cout.rdbuf();
  std::streambuf* const err = std::cerr.rdbuf();
  std::ostream lineOut(err);  // the line itself goes to standard error directly
  quillet::cli::ProgressLine line(lineOut, terminal);
  quillet::cli::StopLineOnWrite outThrough(out, line);
  quillet::cli::StopLineOnWrite errThrough(err, line);
  quillet::cli::Io io{std::cout, std::cerr};
  if (terminal) {
    std::cout.rdbuf(&outThrough);
    std::cerr.rdbuf(&errThrough);
    io.line = &line;
    line.StartTicking();
  }
  const int rc = quillet::cli::Run(args, io);
  line.Stop();
  std::cout.flush();
  std::cout.rdbuf(out);
  std::cerr.rdbuf(err);
  return rc;
}
