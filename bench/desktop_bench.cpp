// The desktop program's reports on the real widgets (offscreen by default),
// each beside the same core call with no window and no progress hook, so the
// difference is what the progress dialog, its yields and the list models cost.
//
//   QUILLET_BENCH_LOG=bench/data/200M.log build/<dir>/bench/desktop_bench
//   (bench/run.sh --desktop runs it with repetitions and writes the figures)
//
// Pairs (the `core` one first):
//   Open        read + header + player finder  |  "Open Log", the log picked in
//                                                 the browser and Ok pressed
//   DecodeChat  every player selected          |  "Decode Chat" (results list filled)
//   AmxChat     ScanAmxChat                    |  "View Amx_Chat"
//   ServerVars  ScanServerVars                 |  "Server Vars"
//   Scores      BuildScoresTable               |  "Scores Table"
//   PlayerInfo  ScanPlayerEvents, one player   |  a double click on the player
//                                                 in the players list
// Between the two, `dialog`: the same core call under the main window's
// progress dialog and nothing else, which splits the window's cost into the
// dialog's and the rest.
// A window run ends when its window is painted with the results; closing the
// report window is left out of the time. The player is QUILLET_BENCH_PLAYER
// (default "Bob", the busiest of the generated logs).
//
// ResultList/N: N result lines shown in the results list, from the model learning of them
// to the view painted. ResultListPage/N: one page down in them, repainted.
//
// Times: CPU time of the whole process and wall time, in ms.
//
// Under an instruction counter (callgrind), which runs the program some 50
// times slower, two settings keep the counts those of a real run:
//   QUILLET_BENCH_PUMP_MS=750     the dialog looks at the event loop as often,
//                                 per step, as every 15 ms in a real run
//   QUILLET_BENCH_ITERATIONS=1    a fixed number of iterations per benchmark
// and callgrind counts only the benchmarks' bodies with
//   valgrind --tool=callgrind --collect-atstart=no
//            '--toggle-collect=*BenchmarkBody*' desktop_bench ...
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/list_model.h"
#include "app/main_window.h"
#include "app/progress_dialog.h"
#include "app/report_commands.h"
#include "app/report_window.h"
#include "chat/chat.h"
#include "logio/file_io.h"
#include "logio/header.h"
#include "reports/cvars.h"
#include "reports/player_finder.h"
#include "reports/player_info.h"
#include "reports/scores.h"

namespace {

using quillet::app::MainWindow;

std::string g_log;
std::string g_player = "Bob";
MainWindow* g_main = nullptr;

QListView* List(const char* name) { return g_main->findChild<QListView*>(QString::fromLatin1(name)); }

void Click(const char* button) { g_main->findChild<QPushButton*>(QString::fromLatin1(button))->click(); }

// Lets the windows lay out and paint what changed.
void Settle() {
  QApplication::sendPostedEvents();
  QApplication::processEvents();
}

// The report window the last command opened, painted; nullptr when none.
quillet::app::ReportWindow* OpenedReport() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* r = qobject_cast<quillet::app::ReportWindow*>(w);
    if (r != nullptr && r->isVisible()) return r;
  }
  return nullptr;
}

// "Close" of the report window the last command opened (the time paused);
// false, and the benchmark stopped, when it opened none.
bool CloseReport(benchmark::State& state) {
  state.PauseTiming();
  quillet::app::ReportWindow* r = OpenedReport();
  if (r != nullptr) {
    r->closeButton()->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Settle();
  }
  state.ResumeTiming();
  if (r == nullptr) state.SkipWithError("no report window opened");
  return r != nullptr;
}

void SelectAllPlayers() {
  List("playersList")->selectAll();
  Settle();
}

bool Loaded(benchmark::State& state) {
  if (!g_main->state().logValid || g_main->state().Players().size() == 0) {
    state.SkipWithError("no log open (QUILLET_BENCH_LOG)");
    return false;
  }
  return true;
}

// The scan under the progress dialog, as a window runs it, with no window,
// on the view the window takes (the places of its phrases looked up).
template <typename Phrases, typename Scan>
void Dialog(benchmark::State& state, const Phrases& phrases, Scan scan) {
  if (!Loaded(state)) return;
  for (auto _ : state) {
    g_main->progress().Prepare(g_main, g_main, quillet::app::ProgressDialog::EndKind::Close);
    benchmark::DoNotOptimize(scan(g_main->state().ViewFor(phrases), g_main->progress()));
    g_main->setEnabled(true);
    Settle();
  }
}

// --- Open -----------------------------------------------------------------

void Open_core(benchmark::State& state) {
  for (auto _ : state) {
    std::string buffer;
    quillet::LoadTextFile(buffer, g_log, false);
    const quillet::LogView view(buffer);
    benchmark::DoNotOptimize(quillet::ReadLogHeader(view));
    quillet::PlayerList players;
    quillet::FindPlayers(view, players, quillet::NoProgress());
    benchmark::DoNotOptimize(players.size());
  }
}

void Open_dialog(benchmark::State& state) {
  Dialog(state, std::string_view(), [](const quillet::LogView&, quillet::Progress& p) {
    std::string buffer;
    quillet::LoadTextFile(buffer, g_log, false);
    const quillet::LogView view(buffer);
    benchmark::DoNotOptimize(quillet::ReadLogHeader(view));
    quillet::PlayerList players;
    quillet::FindPlayers(view, players, p);
    return players.size();
  });
}

void Open_window(benchmark::State& state) {
  for (auto _ : state) {
    g_main->OpenPath(QString::fromStdString(g_log));
    Settle();
  }
  Loaded(state);
}

// --- Decode Chat -----------------------------------------------------------

void DecodeChat_core(benchmark::State& state) {
  if (!Loaded(state)) return;
  quillet::PlayerList players = g_main->state().Players();
  players.SelectAll();
  const quillet::ChatFilters filters;
  for (auto _ : state) {
    std::vector<std::string> lines;
    quillet::DecodeChat(g_main->state().ViewFor(quillet::kChatHitPhrase), players, filters, lines,
                        quillet::NoProgress());
    state.counters["lines"] = static_cast<double>(lines.size());
  }
}

void DecodeChat_dialog(benchmark::State& state) {
  if (!Loaded(state)) return;
  quillet::PlayerList players = g_main->state().Players();
  players.SelectAll();
  const quillet::ChatFilters filters;
  Dialog(state, quillet::kChatHitPhrase, [&](const quillet::LogView& v, quillet::Progress& p) {
    std::vector<std::string> lines;
    quillet::DecodeChat(v, players, filters, lines, p);
    return lines.size();
  });
}

void DecodeChat_window(benchmark::State& state) {
  if (!Loaded(state)) return;
  SelectAllPlayers();
  for (auto _ : state) {
    Click("decodeChatButton");
    Settle();
  }
  state.counters["lines"] = static_cast<double>(g_main->state().results.size());
}

// --- the report windows ------------------------------------------------------

template <typename Phrases, typename Scan>
void Core(benchmark::State& state, const Phrases& phrases, Scan scan) {
  if (!Loaded(state)) return;
  for (auto _ : state) benchmark::DoNotOptimize(scan(g_main->state().ViewFor(phrases)));
}

void Window(benchmark::State& state, const char* button) {
  if (!Loaded(state)) return;
  for (auto _ : state) {
    Click(button);
    Settle();
    if (!CloseReport(state)) break;
  }
}

void AmxChat_core(benchmark::State& state) {
  Core(state, quillet::kAmxChatKey,
       [](const quillet::LogView& v) { return quillet::ScanAmxChat(v, quillet::NoProgress()); });
}
void AmxChat_dialog(benchmark::State& state) {
  Dialog(state, quillet::kAmxChatKey,
         [](const quillet::LogView& v, quillet::Progress& p) { return quillet::ScanAmxChat(v, p); });
}
void AmxChat_window(benchmark::State& state) { Window(state, "amxChatButton"); }

void ServerVars_core(benchmark::State& state) {
  Core(state, quillet::kServerVarPhrase,
       [](const quillet::LogView& v) { return quillet::ScanServerVars(v, quillet::NoProgress()); });
}
void ServerVars_dialog(benchmark::State& state) {
  Dialog(state, quillet::kServerVarPhrase,
         [](const quillet::LogView& v, quillet::Progress& p) { return quillet::ScanServerVars(v, p); });
}
void ServerVars_window(benchmark::State& state) { Window(state, "serverVarsButton"); }

void Scores_core(benchmark::State& state) {
  Core(state, quillet::kScoresPhrases, [](const quillet::LogView& v) {
    return quillet::BuildScoresTable(v, g_main->state().Players(), quillet::NoProgress());
  });
}
void Scores_dialog(benchmark::State& state) {
  Dialog(state, quillet::kScoresPhrases, [](const quillet::LogView& v, quillet::Progress& p) {
    return quillet::BuildScoresTable(v, g_main->state().Players(), p);
  });
}
void Scores_window(benchmark::State& state) { Window(state, "scoresTableButton"); }

// --- player info -------------------------------------------------------------

void PlayerInfo_core(benchmark::State& state) {
  if (!Loaded(state)) return;
  for (auto _ : state) {
    state.PauseTiming();
    quillet::PlayerList players = g_main->state().Players();  // the scan adds renamed players
    state.ResumeTiming();
    benchmark::DoNotOptimize(quillet::ScanPlayerEvents(g_main->state().ViewFor(quillet::kRenamePhrase), players,
                                                       g_player, quillet::NoProgress()));
  }
}

void PlayerInfo_window(benchmark::State& state) {
  if (!Loaded(state)) return;
  const quillet::Index row = g_main->state().Players().IndexOf(g_player);
  if (row < 0) {
    state.SkipWithError("the player is not in the log (QUILLET_BENCH_PLAYER)");
    return;
  }
  QListView* list2 = List("playersList");
  for (auto _ : state) {
    state.PauseTiming();
    const QModelIndex index = list2->model()->index(static_cast<int>(g_main->state().Players().IndexOf(g_player)), 0);
    list2->scrollTo(index);
    Settle();
    const QPoint at = list2->visualRect(index).center();
    QTest::mouseClick(list2->viewport(), Qt::LeftButton, Qt::NoModifier, at);  // a double click's first click
    Settle();
    state.ResumeTiming();
    QTest::mouseDClick(list2->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    Settle();
    if (!CloseReport(state)) break;
  }
}

// --- a long result list ---------------------------------------------------------

void ResultList(benchmark::State& state) {
  auto& results = g_main->state().results;
  results.clear();
  const auto count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    results.push_back("(CT) Player" + std::to_string(i % 97) + " say: line number " + std::to_string(i));
  }
  QListView* list1 = List("resultsList");
  auto* model = qobject_cast<quillet::app::LinesModel*>(list1->model());
  for (auto _ : state) {
    state.PauseTiming();
    model->Reset();
    Settle();
    state.ResumeTiming();
    model->Sync();
    list1->viewport()->repaint();
    Settle();
  }
  results.clear();
  model->Reset();
  Settle();
}

void ResultListPage(benchmark::State& state) {
  auto& results = g_main->state().results;
  results.clear();
  for (int i = 0; i < state.range(0); ++i) {
    results.push_back("(CT) Player" + std::to_string(i % 97) + " say: line number " + std::to_string(i));
  }
  QListView* list1 = List("resultsList");
  auto* model = qobject_cast<quillet::app::LinesModel*>(list1->model());
  model->Reset();
  model->Sync();
  Settle();
  QScrollBar* bar = list1->verticalScrollBar();
  for (auto _ : state) {
    bar->setValue(bar->value() + bar->pageStep() < bar->maximum() ? bar->value() + bar->pageStep() : 0);
    list1->viewport()->repaint();
  }
  results.clear();
  model->Reset();
  Settle();
}

int g_iterations = 0;  // 0: as many as half a second takes

benchmark::internal::Benchmark* Timed(benchmark::internal::Benchmark* b) {
  b->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
  return g_iterations > 0 ? b->Iterations(g_iterations) : b->MinTime(0.5);
}

// Every benchmark runs through this one function, which an instruction
// counter can be told to count alone.
[[gnu::noinline]] void BenchmarkBody(void (*fn)(benchmark::State&), benchmark::State& state) { fn(state); }

benchmark::internal::Benchmark* Add(const char* name, void (*fn)(benchmark::State&)) {
  return Timed(benchmark::RegisterBenchmark(name, [fn](benchmark::State& state) { BenchmarkBody(fn, state); }));
}

void Register() {
  const auto add = Add;
  add("Open/core", Open_core);
  add("Open/dialog", Open_dialog);
  add("Open/window", Open_window);
  add("DecodeChat/core", DecodeChat_core);
  add("DecodeChat/dialog", DecodeChat_dialog);
  add("DecodeChat/window", DecodeChat_window);
  add("AmxChat/core", AmxChat_core);
  add("AmxChat/dialog", AmxChat_dialog);
  add("AmxChat/window", AmxChat_window);
  add("ServerVars/core", ServerVars_core);
  add("ServerVars/dialog", ServerVars_dialog);
  add("ServerVars/window", ServerVars_window);
  add("Scores/core", Scores_core);
  add("Scores/dialog", Scores_dialog);
  add("Scores/window", Scores_window);
  add("PlayerInfo/core", PlayerInfo_core);
  add("PlayerInfo/window", PlayerInfo_window);
  Add("ResultList", ResultList)->Arg(1000000)->Arg(5000000);
  Add("ResultListPage", ResultListPage)->Arg(1000000);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  const char* log = std::getenv("QUILLET_BENCH_LOG");
  if (log == nullptr || *log == '\0') {
    std::cerr << "set QUILLET_BENCH_LOG to a log (tools/genlog.py --size 200M --out bench/data/200M.log)\n";
    return 2;
  }
  g_log = log;
  if (const char* p = std::getenv("QUILLET_BENCH_PLAYER"); p != nullptr && *p != '\0') g_player = p;
  if (const char* n = std::getenv("QUILLET_BENCH_ITERATIONS"); n != nullptr) g_iterations = std::atoi(n);

  MainWindow window;
  g_main = &window;
  if (const char* ms = std::getenv("QUILLET_BENCH_PUMP_MS"); ms != nullptr && std::atoi(ms) > 0) {
    window.progress().setPumpPeriodMs(std::atoi(ms));
  }
  quillet::app::AttachReportWindows(window);
  window.show();
  Settle();
  window.OpenPath(QString::fromStdString(g_log));
  Settle();
  if (!window.state().logValid) {
    std::cerr << "cannot open " << g_log << " as a log\n";
    return 2;
  }

  Register();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
