#include <iostream>

#include "cli/cli.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  quillet::cli::Args args(argv + 1, argv + argc);
  const int rc = quillet::cli::Run(args, {std::cout, std::cerr});
  std::cout.flush();
  return rc;
}
