#include "app/progress_dialog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWindow>
#include <algorithm>
#include <ctime>

#include "app/text_codec.h"

namespace quillet::app {
namespace {

constexpr int kMaxStride = 64;         // steps between two looks at the clock, at most
constexpr int kBarSteps = 10000;       // the bar shows value / maximum in these steps
constexpr double kCaptionPoints = 18;  // the caption's size when it fits

// Milliseconds of a monotonic clock. Asked at every step of every scan, so
// where the system has a cheap coarse clock (a few ms of resolution, plenty
// for a 15 ms period) that one is read.
qint64 NowMs() {
#if defined(CLOCK_MONOTONIC_COARSE)
  timespec ts{};
  if (clock_gettime(CLOCK_MONOTONIC_COARSE, &ts) == 0) return qint64{ts.tv_sec} * 1000 + ts.tv_nsec / 1000000;
#endif
  static QElapsedTimer since = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return since.elapsed();
}

}  // namespace

ProgressDialog::ProgressDialog(QWidget* parent) : FixedDialog(QStringLiteral("progressDialog"), 4785, 1350, parent) {
  setWindowTitle(QStringLiteral("Progress"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  KeepShows(true);

  captionLabel_ = new QLabel(this);
  captionLabel_->setObjectName(QStringLiteral("captionLabel"));
  captionLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  captionLabel_->setFont(UiFont(kCaptionPoints));
  Place(captionLabel_, 45, 120, 4710, 495);

  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("progressBar"));
  bar_->setTextVisible(false);
  bar_->setRange(0, kBarSteps);
  bar_->setValue(0);
  Place(bar_, 105, 705, 4590, 195);

  auto* cancel = MakeButton(this, QStringLiteral("cancelButton"), QStringLiteral("Cancelar"), 3765, 1020, 945, 240);
  connect(cancel, &QPushButton::clicked, this, &ProgressDialog::PressCancel);
}

void ProgressDialog::Prepare(QWidget* starter, QWidget* enableAtEnd, EndKind end, std::function<void()> refresh) {
  starter_ = starter;
  enableAtEnd_ = enableAtEnd;
  end_ = end;
  refresh_ = std::move(refresh);
}

void ProgressDialog::Begin(double maximum) {
  maximum_ = maximum > 0 ? maximum : 0;
  value_ = 0;
  bar_->setValue(0);
  cancel_ = false;
  running_ = true;
  dirty_ = false;
  setEnabled(true);
  ShowOverOwner();
  if (starter_) starter_->setEnabled(false);
  pumped_ = false;  // the first step lets the dialog paint
  stride_ = 1;
  SkipYields(0);
  shownSinceBegin_ = false;
  shown_.fresh = false;
}

void ProgressDialog::ShowOverOwner() {
  // The window the work is for: the report window being filled, else the one
  // that started the scan. Transient for it, the dialog stays above it with a
  // window manager; raised, it stands above it without one too.
  QWidget* owner = enableAtEnd_ && enableAtEnd_->isVisible() ? enableAtEnd_.data() : starter_.data();
  if (owner != nullptr && owner->window() != this) {
    winId();  // the native window, so it can be given its owner
    owner = owner->window();
    owner->winId();
    windowHandle()->setTransientParent(owner->windowHandle());
  }
  show();
  raise();
  activateWindow();
}

void ProgressDialog::OnYield() {
  // The clock is looked at every stride_ steps. The stride doubles while a
  // look finds the clock where the last one left it and drops back to one step
  // as soon as it has moved, so fast steps (millions in a scan) rarely read it
  // and slow ones still do at almost every step.
  const qint64 now = NowMs();
  stride_ = now == lastLook_ ? std::min(stride_ * 2, kMaxStride) : 1;
  SkipYields(stride_ - 1);
  lastLook_ = now;
  if (pumped_ && now - lastPump_ < pumpEveryMs_) return;
  Paint();
  if (refresh_) refresh_();
  QCoreApplication::processEvents();
  pumped_ = true;
  lastPump_ = NowMs();
  lastLook_ = lastPump_;
}

void ProgressDialog::OnShow(std::string_view prefix, std::int64_t number, std::string_view suffix) {
  // Only with a test's hook: every caption is seen as it is set.
  shown_ = {prefix, number, suffix, true};
  if (showHook_) showHook_(*this);
}

bool ProgressDialog::Cancelled() { return cancel_; }

void ProgressDialog::End() {
  Paint();
  QCoreApplication::processEvents();
  // The windows' last news after that paint: the window that shows them is
  // enabled right after, and painting them greyed first would be lost work.
  if (refresh_) refresh_();
  running_ = false;
  if (end_ == EndKind::Hide) {
    setEnabled(false);
    hide();
  } else {
    // Closed: the next set-up starts from the design state.
    hide();
    hasCaption_ = false;
    captionLabel_->clear();
    value_ = 0;
    bar_->setValue(0);
    cancel_ = false;
  }
  if (enableAtEnd_) enableAtEnd_->setEnabled(true);
  starter_ = nullptr;
  enableAtEnd_ = nullptr;
  refresh_ = nullptr;
}

void ProgressDialog::TakeShown() {
  if (!shown_.fresh) return;
  shown_.fresh = false;
  if (shown_.prefix != prefix_) prefix_.assign(shown_.prefix);
  if (shown_.suffix != suffix_) suffix_.assign(shown_.suffix);
  number_ = shown_.number;
  value_ = static_cast<double>(shown_.number);
  hasCaption_ = true;
  shownSinceBegin_ = true;
  dirty_ = true;
}

std::string ProgressDialog::CaptionBytes() const {
  if (shown_.fresh) return CaptionText(shown_.prefix, shown_.number, shown_.suffix);
  return hasCaption_ ? CaptionText(prefix_, number_, suffix_) : std::string();
}

QString ProgressDialog::caption() const { return DisplayText(CaptionBytes()); }

void ProgressDialog::Paint() {
  TakeShown();
  if (!dirty_) return;
  dirty_ = false;
  const QString text = caption();
  // A caption wider than the dialog is drawn smaller: its figures stay whole.
  QFont font = captionLabel_->font();
  const double points = PointSizeToFit(font, kCaptionPoints, text, captionLabel_->contentsRect().width());
  if (font.pointSizeF() != points) {
    font.setPointSizeF(points);
    captionLabel_->setFont(font);
  }
  captionLabel_->setText(text);
  // A maximum of 0 shows an empty bar; a value beyond the maximum a full one.
  int steps = 0;
  if (maximum_ > 0 && value_ > 0) {
    const double f = value_ >= maximum_ ? 1.0 : value_ / maximum_;
    steps = static_cast<int>(f * kBarSteps);
  }
  // QProgressBar repaints itself at once on a new value; with its updates
  // held the bar is painted with the rest of the dialog when events are let
  // in, right after (turning updates back on asks for that paint).
  bar_->setUpdatesEnabled(false);
  bar_->setValue(steps);
  bar_->setUpdatesEnabled(true);
}

void ProgressDialog::PressCancel() {
  cancel_ = true;
  emit cancelPressed();
}

}  // namespace quillet::app
