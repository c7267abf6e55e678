// The progress dialog: caption, bar and "Cancelar". It is the progress
// hook of every scan the windows run.
//
// A window runs a scan like this:
//
//   progress.Prepare(starter, resultWindow, ProgressDialog::EndKind::Close, refresh);
//   auto lines = quillet::ScanAmxChat(state.View(), progress);
//
// Begin disables `starter` and shows the dialog; End hides the dialog (Hide:
// it keeps its caption, bar and flag) or closes it (Close: the next scan starts
// from an empty caption) and enables `resultWindow`. `refresh` runs each time
// the dialog lets the event loop in (and once more at the end), so a window
// can show what the scan has found so far.
//
// Stepping is cheap: Show only keeps the views of the caption's texts and the
// bar's value (no call reaches the dialog), and Yield lets pending events in
// only when about 15 ms have passed since it last did, looking at the clock
// only every few steps while steps come fast (the steps between are skipped
// without a call). The last caption and value are painted at End.
#pragma once

#include <QPointer>
#include <functional>
#include <string>

#include "app/window_kit.h"
#include "exec/progress.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace quillet::app {

class ProgressDialog : public FixedDialog, public quillet::Progress {
  Q_OBJECT
 public:
  enum class EndKind { Hide, Close };

  explicit ProgressDialog(QWidget* parent = nullptr);

  // The next scan: who it disables at set-up, who it enables at the end, how it
  // ends, and what to refresh while it runs. Prepare is consumed by End.
  void Prepare(QWidget* starter, QWidget* enableAtEnd, EndKind end, std::function<void()> refresh = {});

  // quillet::Progress
  void Begin(double maximum) override;
  bool Cancelled() override;
  void End() override;

  // True from Begin to End.
  bool running() const { return running_; }
  // True once the scan begun last has shown a step.
  bool shownSinceBegin() const { return shownSinceBegin_ || shown_.fresh; }
  // "Cancelar" was pressed since Begin.
  bool cancelFlag() const { return cancel_; }
  // The caption and bar as the scan last set them (painted or not yet).
  QString caption() const;
  double maximum() const { return maximum_; }
  double value() const { return shown_.fresh ? static_cast<double>(shown_.number) : value_; }

  // Tests: called after every Show, with the caption just set.
  void setShowHook(std::function<void(ProgressDialog&)> hook) {
    showHook_ = std::move(hook);
    KeepShows(!showHook_);
  }
  // How long the scan runs between two looks at the event loop (15 ms; an
  // instruction counter, which slows the program down many times, wants it
  // longer to see as many looks as a real run).
  void setPumpPeriodMs(int ms) { pumpEveryMs_ = ms > 0 ? ms : 1; }

 signals:
  void cancelPressed();

 private:
  void OnYield() override;
  void OnShow(std::string_view prefix, std::int64_t number, std::string_view suffix) override;
  void Paint();
  void PressCancel();

  // Shows the dialog above the window its scan works for, and activates it.
  void ShowOverOwner();

  QLabel* captionLabel_;
  QProgressBar* bar_;

  QPointer<QWidget> starter_;
  QPointer<QWidget> enableAtEnd_;
  EndKind end_ = EndKind::Hide;
  std::function<void()> refresh_;
  std::function<void(ProgressDialog&)> showHook_;

  std::string CaptionBytes() const;
  void TakeShown();  // the last Show's caption and value, kept for painting

  std::string prefix_;  // the caption: prefix_ + number_ + suffix_
  std::string suffix_;
  std::int64_t number_ = 0;
  bool hasCaption_ = false;
  bool shownSinceBegin_ = false;
  double maximum_ = 0;
  double value_ = 0;
  bool cancel_ = false;
  bool running_ = false;
  bool dirty_ = false;
  bool pumped_ = false;  // events were let in since Begin
  qint64 pumpEveryMs_ = 15;
  qint64 lastPump_ = 0;   // when, in ms
  qint64 lastLook_ = -1;  // the clock at its last look, in ms
  int stride_ = 1;        // steps between two looks
};

}  // namespace quillet::app
