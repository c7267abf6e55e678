/*
 * Builds the credits dialog: a black window whose disabled frame holds five centred orange labels,
 * plus a 1 ms timer that polls a seconds source. Each tick counts a change of the second. On the
 * tick after the fifth change, or at any mouse press, EndProgram runs once: it stops the timer,
 * then calls the end hook if one is set, or else closes every top-level window and ends the event
 * loop with status 0. setClock swaps the seconds source and zeroes the count, so tests can drive
 * Tick by hand.
 */
#include "app/credits_window.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QTime>

#include "app/window_kit.h"

namespace quillet::app {
namespace {

// Only a change of this value matters, not its size.
int ClockSeconds() { return QTime::currentTime().second(); }

// Every window closed, then the event loop ends with status 0. The fixed
// dialogs refuse a close from the window system, so asking the application to
// quit would be refused by them; they are closed as their own buttons do.
void CloseAllAndQuit() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* fixed = qobject_cast<FixedDialog*>(w)) {
      CloseFixed(fixed);
    } else {
      w->close();
    }
  }
  QCoreApplication::exit(0);
}

}  // namespace

CreditsWindow::CreditsWindow(QWidget* parent)
    : FixedDialog(QStringLiteral("creditsWindow"), 4500, 2670, parent), seconds_(ClockSeconds) {
  setWindowTitle(QStringLiteral("Credits"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  QPalette black = palette();
  // All three colour groups are set, so the window stays black when inactive or disabled.
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    black.setColor(group, QPalette::Window, Qt::black);
  }
  setPalette(black);
  setAutoFillBackground(true);

  // The frame is disabled: clicks on it and on its lines reach the window.
  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("creditsFrame"));
  frame->setFrameShape(QFrame::NoFrame);
  frame->setAutoFillBackground(true);
  frame->setPalette(black);
  Place(frame, 90, 0, 4320, 2580);
  frame->setEnabled(false);

  QPalette orange = black;
  const QColor kOrange(255, 128, 0);
  // Disabled is set too, because the labels sit in a disabled frame and would otherwise draw in
  // the disabled text colour.
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    orange.setColor(group, QPalette::WindowText, kOrange);
  }
  struct Line {
    const char* name;
    int left, top, width, height;
    QString text;
  };
  const Line lines[] = {
      {"titleLabel", 150, 285, 4005, 285, QStringLiteral("Toveld CS Tools")},
      {"programLabel", 150, 675, 4050, 285, QStringLiteral("Quillet")},
      {"versionLabel", 315, 1095, 3840, 285, QStringLiteral("Version 0.1 - 2026")},
      {"contactLabel", 60, 1545, 4200, 270, QStringLiteral("Questions and ideas: see the README")},
      {"licenceLabel", 75, 2160, 4185, 285, QStringLiteral("Free to use, copy and share")},
  };
  for (const Line& l : lines) {
    auto* label = new QLabel(l.text, frame);
    label->setObjectName(QString::fromLatin1(l.name));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(UiFont(9.75, true));
    label->setPalette(orange);
    label->setAutoFillBackground(false);
    Place(label, l.left, l.top, l.width, l.height);
  }

  // The second is read before the timer starts, so the first tick does not count the start itself
  // as a change.
  lastSecond_ = seconds_();
  clock_.setInterval(1);
  connect(&clock_, &QTimer::timeout, this, &CreditsWindow::Tick);
  clock_.start();
}

void CreditsWindow::setClock(std::function<int()> seconds) {
  seconds_ = std::move(seconds);
  // A new source starts a fresh count from its own current second.
  lastSecond_ = seconds_();
  changes_ = 0;
}

void CreditsWindow::Tick() {
  if (ended_) return;
  // The count is checked before the clock is read, so the program ends on the tick after the fifth
  // change. With the system clock that is between four and five seconds after opening.
  if (changes_ == 5) {
    EndProgram();
    return;
  }
  const int now = seconds_();
  if (now != lastSecond_) {
    lastSecond_ = now;
    ++changes_;
  }
}

void CreditsWindow::mousePressEvent(QMouseEvent* e) {
  e->accept();
  EndProgram();
}

void CreditsWindow::EndProgram() {
  // Both the timer and a click lead here; the flag makes the end hook or the quit run only once.
  if (ended_) return;
  ended_ = true;
  clock_.stop();
  if (end_) {
    end_();
  } else {
    CloseAllAndQuit();
  }
}

}  // namespace quillet::app
