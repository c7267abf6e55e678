// The credits window: shown when the main window closes, it ends the
// program after the clock's seconds have changed five times, or at a click.
#pragma once

#include <QTimer>
#include <functional>

#include "app/window_kit.h"

namespace quillet::app {

class CreditsWindow : public FixedDialog {
  Q_OBJECT
 public:
  explicit CreditsWindow(QWidget* parent = nullptr);

  // What ending the program does (by default: every window closed, then the
  // application quits with status 0).
  void setEndHook(std::function<void()> hook) { end_ = std::move(hook); }
  // Tests: the clock's seconds (the system clock by default).
  void setClock(std::function<int()> seconds);

  int changeCount() const { return changes_; }
  // One tick of the clock that watches the seconds.
  void Tick();

 protected:
  void mousePressEvent(QMouseEvent* e) override;

 private:
  void EndProgram();

  QTimer clock_;
  std::function<void()> end_;
  std::function<int()> seconds_;
  int lastSecond_ = 0;
  int changes_ = 0;
  bool ended_ = false;
};

}  // namespace quillet::app
