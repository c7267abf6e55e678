// quillet [LOG]: the desktop program. With LOG it opens that log as if it had
// been picked in the log browser and Ok pressed.
//
// Where there is no display to open windows on, it says so and prints the
// command-line reports of LOG instead.
//
// With QUILLET_STARTUP_PROBE=1 in the environment it quits as soon as the main
// window has been painted the first time, after printing to standard error
//   quillet: main window painted <ms> ms after main(), at monotonic <ns> ns
// (CLOCK_MONOTONIC, so a launcher can tell the time from its own start).
#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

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
      {"summary", nullptr},  {"header", nullptr}, {"players", nullptr}, {"chat", "--select-all"},
      {"amx-chat", nullptr}, {"cvars", nullptr},  {"scores", nullptr},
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

// Quits the program at the first paint of the window it watches.
class StartupProbe : public QObject {
 public:
  explicit StartupProbe(std::chrono::steady_clock::time_point start) : start_(start) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Paint && !done_) {
      done_ = true;
      const auto now = std::chrono::steady_clock::now();
      const auto ms = std::chrono::duration<double, std::milli>(now - start_).count();
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
      std::cerr << "quillet: main window painted " << ms << " ms after main(), at monotonic " << ns << " ns\n";
      QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    }
    return QObject::eventFilter(watched, e);
  }

 private:
  std::chrono::steady_clock::time_point start_;
  bool done_ = false;
};

bool StartupProbeWanted() {
  const char* v = std::getenv("QUILLET_STARTUP_PROBE");
  return v != nullptr && std::string(v) == "1";
}

}  // namespace

int main(int argc, char** argv) {
  const auto started = std::chrono::steady_clock::now();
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
  // The installed desktop entry and icon: the window manager shows them.
  QGuiApplication::setDesktopFileName(QStringLiteral("quillet"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("quillet")));
  // The credits window ends the program; closing the main window alone does not.
  QApplication::setQuitOnLastWindowClosed(false);

  quillet::app::MainWindow window;
  StartupProbe probe(started);
  if (StartupProbeWanted()) window.installEventFilter(&probe);
  quillet::app::AttachReportWindows(window);
  window.show();
  quillet::app::CentreOnScreen(&window);
  if (!log.empty()) window.OpenPath(QString::fromLocal8Bit(log.c_str()));
  return app.exec();
}
