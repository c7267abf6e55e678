// Small pieces every window of the desktop program uses: places given in twips,
// the dialog font, the fixed frameless dialog and the program's message box.
#pragma once

#include <QDialog>
#include <QFont>
#include <QGroupBox>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace quillet::app {

// Twips (1/1440 inch) as pixels: 15 twips a pixel at 96 DPI, scaled with the
// screen's logical DPI.
int Px(int twips);
QRect TwipsRect(int left, int top, int width, int height);
// Puts `w` at a place given in twips (relative to its parent).
void Place(QWidget* w, int left, int top, int width, int height);

// The font of the controls ("MS Sans Serif" 8, a sans-serif where it is missing).
QFont UiFont(double pointSize = 8.0, bool bold = false);

// A frame (group box) named `name` at a place given in twips: a single line
// with the caption on its top line, as the frames of the original layout.
QGroupBox* MakeFrame(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width,
                     int height);

// A label, a push button (never a default button) and a list view at a place
// given in twips, each named `name`.
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, int left, int top, int width, int height);
QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width,
                        int height);

// The point size, at most `pointSize`, at which `text` in `font` is no wider
// than `width` pixels (never below 6 points).
double PointSizeToFit(QFont font, double pointSize, const QString& text, int width);

// Where a frame made by MakeFrame draws its top line (pixels below its top)
// and its caption: a gap in that line, Px(90) from the left, with 3 to 4 pixels
// clear on either side of the text (an empty rectangle without a caption).
int FrameLineTop();
QRect FrameCaptionRect(const QGroupBox* frame);

// Moves a top-level window to the centre of its screen.
void CentreOnScreen(QWidget* w);

// A fixed window with a single border, no title bar (so it cannot be moved and
// has no minimize, maximize or close buttons), centred on the screen. Its size
// is given in twips, frame included. Escape does not close it.
class FixedDialog : public QDialog {
  Q_OBJECT
 public:
  FixedDialog(const QString& objectName, int widthTwips, int heightTwips, QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  // Closing through the window system is refused unless this is set.
  bool allowClose_ = false;
  friend void CloseFixed(FixedDialog* d);
};

// Closes a fixed dialog (its own buttons use this).
void CloseFixed(FixedDialog* d);

// The program's message box: `text`, titled "Quillet", an OK button only.
void ShowMessage(QWidget* parent, const QString& text);

// Tests replace the message box with a recorder; an empty function restores it.
using MessageHook = std::function<void(const QString& text)>;
void SetMessageHook(MessageHook hook);

}  // namespace quillet::app
