// Measures the desktop windows on the real widgets (offscreen): a million
// result lines shown and scrolled, and the chat decoder and player finder run
// under the progress dialog against the same scans with no progress at all.
//
//   bench/desktop_measure.sh [LOG]
#include <cstdio>
#include <string>

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>

#include "app/main_window.h"
#include "app/progress_dialog.h"
#include "chat/chat.h"
#include "logio/file_io.h"
#include "reports/player_finder.h"

using quillet::app::MainWindow;

namespace {

// Converts the timer's nanoseconds to milliseconds, so 2,500,000 ns prints as 2.5 ms.
double Ms(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

// Builds a fresh, shown main window and fills its results with count generated lines before any
// timing. It then times showing them, paging, jumping and scrolling to the bottom on the "List1"
// view.
void ResultLines(int count) {
  MainWindow w;
  w.show();
  // Lets the new window lay out first, so the timings below leave out window setup.
  QApplication::processEvents();
  auto& results = w.state().results;
  for (int i = 0; i < count; ++i) results.push_back("(CT) Player" + std::to_string(i % 97) + " say: line number " + std::to_string(i));
  auto* list1 = w.findChild<QListView*>(QStringLiteral("List1"));

  QElapsedTimer t;
  t.start();
  // The timed span covers the refresh from state, a synchronous paint and any pending events, so
  // the time includes model, layout and first paint.
  w.RefreshFromState();
  list1->viewport()->repaint();
  QApplication::processEvents();
  std::printf("%d result lines: shown (model + layout + first paint) in %.1f ms\n", count, Ms(t));

  QScrollBar* bar = list1->verticalScrollBar();
  const int steps = 200;
  t.start();
  for (int i = 0; i < steps; ++i) {
    // Each step moves one page down. Qt clamps the value at the bar's maximum, so with few lines
    // the later steps repaint at the bottom.
    bar->setValue(bar->value() + bar->pageStep());
    list1->viewport()->repaint();
  }
  std::printf("  page down + repaint: %.2f ms per page (%d pages)\n", Ms(t) / steps, steps);
  t.start();
  for (int i = 0; i < steps; ++i) {
    // The jumps spread evenly from the top toward the bottom: step i lands at maximum*i/200. The
    // product is computed in long long so that maximum*i cannot overflow an int.
    bar->setValue(static_cast<int>(static_cast<long long>(bar->maximum()) * i / steps));
    list1->viewport()->repaint();
  }
  std::printf("  jump anywhere + repaint: %.2f ms per jump\n", Ms(t) / steps);
  t.start();
  list1->scrollToBottom();
  list1->viewport()->repaint();
  std::printf("  scroll to the bottom + repaint: %.2f ms\n", Ms(t));
}

// Reads the log into the window's state buffer, then times FindPlayers and DecodeChat twice each:
// first with NoProgress, then under the progress dialog.
void Scans(const std::string& path) {
  MainWindow w;
  w.show();
  auto& state = w.state();
  if (!quillet::LoadTextFile(state.buffer, path, false)) {
    std::printf("cannot read %s\n", path.c_str());
    return;
  }
  std::printf("log %s: %zu bytes\n", path.c_str(), state.buffer.size());
  QElapsedTimer t;

  // Takes the bare run's players, so the later dialog run is the one that fills state.players.
  quillet::PlayerList bare;
  t.start();
  quillet::FindPlayers(state.View(), bare, quillet::NoProgress());
  const double findBare = Ms(t);
  // The dialog is prepared anew before each run under it.
  w.progress().Prepare(&w, &w, quillet::app::ProgressDialog::EndKind::Hide);
  t.start();
  quillet::FindPlayers(state.View(), state.players, w.progress());
  std::printf("FindPlayers: %.0f ms without progress, %.0f ms under the progress dialog (%zu players)\n", findBare,
              Ms(t), state.players.size());

  // Selecting every player makes both DecodeChat runs cover all chat.
  state.players.SelectAll();
  std::vector<std::string> lines;
  t.start();
  quillet::DecodeChat(state.View(), state.players, state.filters, lines, quillet::NoProgress());
  const double chatBare = Ms(t);
  w.progress().Prepare(&w, &w, quillet::app::ProgressDialog::EndKind::Hide);
  t.start();
  // Only this run writes into state.results, whose size is printed as the line count.
  quillet::DecodeChat(state.View(), state.players, state.filters, state.results, w.progress());
  std::printf("DecodeChat: %.0f ms without progress, %.0f ms under the progress dialog (%zu lines)\n", chatBare, Ms(t),
              state.results.size());
}

}  // namespace

// The 1 and 5 million line timings always run; the scans run only when a log path is given as the
// first argument.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ResultLines(1000000);
  ResultLines(5000000);
  if (argc > 1) Scans(argv[1]);
  return 0;
}
