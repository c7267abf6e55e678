/*
 * Converts twips into pixels by the screen's logical DPI and builds the labels, buttons, frames
 * and fixed dialogs the windows place that way. FixedDialog swallows Escape and refuses every
 * close that CloseFixed has not allowed, so a dialog closes only through code that calls
 * CloseFixed. ShowMessage opens a modal box unless a hook set by SetMessageHook takes the text
 * instead.
 */
#include "app/window_kit.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <cmath>

namespace quillet::app {
namespace {

double PixelsPerTwip() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Falls back to 96 DPI when there is no primary screen or it reports a non-positive DPI.
  const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
  return (dpi > 0 ? dpi : 96.0) / 1440.0;
}

MessageHook& Hook() {
  static MessageHook hook;
  return hook;
}

// Drawn by hand rather than by a style sheet: a style sheet on a window makes
// every control under it costly to show and stops the window's font from
// reaching them.
class CaptionFrame : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const int lineTop = FrameLineTop();
    const QRect caption = FrameCaptionRect(this);
    // Clipping out the caption rectangle leaves a gap in the border where the title is then drawn.
    if (!caption.isEmpty()) p.setClipRegion(QRegion(rect()) - caption);
    p.setPen(palette().color(QPalette::Mid));
    // The -1 adjustment keeps the right and bottom lines inside the widget, because drawRect with
    // a one-pixel pen covers one pixel past the rectangle.
    p.drawRect(QRect(0, lineTop, width(), height() - lineTop).adjusted(0, 0, -1, -1));
    if (caption.isEmpty()) return;
    p.setClipping(false);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(caption, Qt::AlignCenter | Qt::TextShowMnemonic, title());
  }
};

}  // namespace

int FrameLineTop() { return Px(90); }

QRect FrameCaptionRect(const QGroupBox* frame) {
  if (frame->title().isEmpty()) return {};
  const QFontMetrics metrics = frame->fontMetrics();
  return {Px(90), 0, metrics.size(Qt::TextShowMnemonic, frame->title()).width() + 7, metrics.height()};
}

int Px(int twips) { return static_cast<int>(std::lround(twips * PixelsPerTwip())); }

QRect TwipsRect(int left, int top, int width, int height) {
  // Right and bottom edges are rounded on their own so neighbours stay flush.
  const int x = Px(left), y = Px(top);
  // Example at 96 DPI: left 100 and width 100 give x = lround(6.67) = 7 and a right edge of
  // Px(200) = 13, so the width is 6 rather than Px(100) = 7. A neighbour starting at 200 then
  // begins exactly at 13.
  return QRect(x, y, Px(left + width) - x, Px(top + height) - y);
}

void Place(QWidget* w, int left, int top, int width, int height) {
  w->setGeometry(TwipsRect(left, top, width, height));
}

QFont UiFont(double pointSize, bool bold) {
  QFont f(QStringLiteral("MS Sans Serif"));
  f.setStyleHint(QFont::SansSerif);
  // Narrow faces first: the controls are sized for an 8-point Windows face.
  f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
                 QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")});
  f.setPointSizeF(pointSize);
  f.setBold(bold);
  return f;
}

QGroupBox* MakeFrame(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width,
                     int height) {
  auto* frame = new CaptionFrame(caption, parent);
  frame->setObjectName(name);
  Place(frame, left, top, width, height);
  return frame;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, int left, int top, int width, int height) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  Place(label, left, top, width, height);
  return label;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width,
                        int height) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  Place(button, left, top, width, height);
  return button;
}

double PointSizeToFit(QFont font, double pointSize, const QString& text, int width) {
  constexpr double kSmallest = 6.0;
  // Steps down by half a point: from 8 it tries 8, 7.5, 7 and 6.5, and if none fits it returns 6
  // without measuring it.
  for (double size = pointSize; size > kSmallest; size -= 0.5) {
    font.setPointSizeF(size);
    if (QFontMetrics(font).horizontalAdvance(text) <= width) return size;
  }
  return kSmallest;
}

void CentreOnScreen(QWidget* w) {
  // Falls back to the primary screen when the window has none yet; with no screen at all the
  // window is not moved.
  QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect frame = w->frameGeometry();
  // The available geometry leaves out space the desktop reserves, such as a taskbar.
  frame.moveCenter(screen->availableGeometry().center());
  w->move(frame.topLeft());
}

FixedDialog::FixedDialog(const QString& objectName, int widthTwips, int heightTwips, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(objectName);
  setFont(UiFont());
  setFixedSize(Px(widthTwips), Px(heightTwips));
  setModal(false);
}

void FixedDialog::showEvent(QShowEvent* e) {
  CentreOnScreen(this);
  QDialog::showEvent(e);
}

void FixedDialog::paintEvent(QPaintEvent* e) {
  QDialog::paintEvent(e);
  QPainter p(this);
  p.setPen(palette().color(QPalette::Shadow));
  // Draws the single border in the Shadow colour, since the frameless window has none of its own.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void FixedDialog::keyPressEvent(QKeyEvent* e) {
  // These dialogs close only through their own buttons.
  if (e->key() == Qt::Key_Escape) {
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

void FixedDialog::closeEvent(QCloseEvent* e) {
  if (!allowClose_) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

void CloseFixed(FixedDialog* d) {
  // The flag is set only for the span of close(), so a later close from the window system is
  // refused again.
  d->allowClose_ = true;
  d->close();
  d->allowClose_ = false;
}

void ShowMessage(QWidget* parent, const QString& text) {
  // While a hook is set the box is never shown, so tests run without a modal loop.
  if (Hook()) {
    Hook()(text);
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quillet"), text, QMessageBox::Ok, parent);
  box.exec();
}

// Moving an empty function in makes Hook() test false again, which brings back the message box.
void SetMessageHook(MessageHook hook) { Hook() = std::move(hook); }

}  // namespace quillet::app
