// The frame shared by the report windows (AMX chat, server variables, player
// info, line detail, scores): a fixed dialog with its heading, its lists and a
// "Close" button that tells the opener and discards the window, so the next
// command creates it anew.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "app/window_kit.h"

class QLabel;
class QListView;
class QPushButton;
class QAbstractItemModel;

namespace quillet::app {

class LinesModel;

// A plain list box (unsorted, one item selected at a time) showing `model`;
// its rows have one height, so millions of them scroll without delay.
QListView* AddReportList(QWidget* parent, const char* objectName, QAbstractItemModel* model);

// Gives a control the system's button-face colour as background.
void UseButtonFace(QWidget* w);

class ReportWindow : public FixedDialog {
  Q_OBJECT

 public:
  // `objectName` is the window's name; width and height are the
  // window's outer size in twips.
  ReportWindow(const char* objectName, int widthTwips, int heightTwips);

  QPushButton* closeButton() const { return close_; }

 signals:
  // "Close" was pressed; the window is being discarded.
  void closed();

 protected:
  // The heading across the top: centred text in a single border, transparent
  // background, "MS Sans Serif" 9.75.
  QLabel* AddHeading(const QString& text, int left, int top, int width, int height);
  // The "Close" button at the bottom right.
  void PlaceClose(int left, int top, int width, int height);

 private:
  void OnClose();

  QPushButton* close_ = nullptr;
};

// A report window that is a heading over one list of lines (the AMX chat, the
// server variables).
class LinesReportWindow : public ReportWindow {
  Q_OBJECT

 public:
  QListView* list() const { return list_; }
  const std::vector<std::string>& lines() const { return lines_; }

 protected:
  // Places in twips: the window's size, the heading's and the list's width,
  // the list's height and the top of the "Close" button; everything else
  // follows from them.
  LinesReportWindow(const char* objectName, int widthTwips, int heightTwips, const QString& heading,
                    int innerWidthTwips, int listHeightTwips, int closeTopTwips);
  // The lines a scan found, shown in the list (the window disabled while the
  // scan runs and enabled at its end).
  void ShowLines(std::vector<std::string> lines);
  // Lines found in what the log gained, added at the end of the list (which
  // scrolls on with them while its last row shows).
  void AddLines(std::vector<std::string> lines);

 private:
  std::vector<std::string> lines_;
  LinesModel* model_ = nullptr;
  QListView* list_ = nullptr;
};

}  // namespace quillet::app
