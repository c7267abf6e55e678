// quillet [LOG]: the desktop program. With LOG it opens that log as if it had
// been picked in the log browser and Ok pressed.
//
// Where there is no display to open windows on, it says so and prints the
// command-line reports of LOG instead.
#include <cstdlib>
#include <iostream>
#include <string>

#include <QApplication>

#include "app/main_window.h"
#include "app/report_commands.h"
#include "cli/cli.h"

namespace {

bool HasDisplay() {
#if defined(__unix__) && !defined(__APPLE__)
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
#else
  return true;
#endif
}

// The reports of a log as quillet-cli prints them.
int PrintReports(const std::string& log) {
  quillet::cli::Io io{std::cout, std::cerr};
  const char* const commands[][2] = {
      {"summary", nullptr}, {"header", nullptr},  {"players", nullptr}, {"chat", "--select-all"},
      {"amx-chat", nullptr}, {"cvars", nullptr}, {"scores", nullptr},
  };
  int status = 0;
  for (const auto& c : commands) {
    quillet::cli::Args args{c[0], log};
    if (c[1]) args.emplace_back(c[1]);
    std::cout << "== quillet-cli " << c[0] << ' ' << log << (c[1] ? std::string(" ") + c[1] : std::string()) << '\n';
    const int s = quillet::cli::Run(args, io);
    if (s == 2) return 2;  // the log cannot be read: the same answer for every report
    if (s != 0) status = s;
    std::cout.flush();
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    std::cerr << "usage: quillet [LOG]\n";
    return 2;
  }
  const std::string log = argc == 2 ? argv[1] : "";
  if (!HasDisplay()) {
    std::cerr << "quillet: no display (DISPLAY and WAYLAND_DISPLAY are not set)";
    if (log.empty()) {
      std::cerr << "; give a LOG to print its reports, or use quillet-cli\n";
      return 1;
    }
    std::cerr << "; printing the reports of " << log << " instead\n";
    return PrintReports(log);
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quillet"));
  // The credits window ends the program; closing the main window alone does not.
  QApplication::setQuitOnLastWindowClosed(false);

  quillet::app::MainWindow window;
  quillet::app::AttachReportWindows(window);
  window.show();
  quillet::app::CentreOnScreen(&window);
  if (!log.empty()) window.OpenPath(QString::fromLocal8Bit(log.c_str()));
  return app.exec();
}
