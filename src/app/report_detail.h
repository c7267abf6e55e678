// The line detail window: one chat line split into the part in front of
// the message (the heading, between "<  " and "  >") and the message, which a
// read-only multi-line box shows in full. It disables the window it was opened
// from and enables it again on "Close".
#pragma once

#include <QPointer>
#include <string_view>

#include "app/report_window.h"

class QLabel;
class QPlainTextEdit;

namespace quillet {
struct LineDetail;
}

namespace quillet::app {

class DetailWindow : public ReportWindow {
  Q_OBJECT

 public:
  // A line of the main window's result list; `mainWindow` is disabled until
  // "Close". Nothing opens (nullptr) for a line without any marker.
  static DetailWindow* OpenForResultLine(std::string_view line, QWidget* mainWindow);
  // A line of the AMX chat list; `amxWindow` is disabled until "Close".
  static DetailWindow* OpenForAmxLine(std::string_view line, QWidget* amxWindow);

  // The window that opened this one (the main window or the AMX chat window).
  QWidget* opener() const { return opener_; }

 private:
  DetailWindow();
  static DetailWindow* Open(const LineDetail& detail, QWidget* opener);
  void Fill(const std::string& heading, const std::string& text);

  QLabel* heading_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
  QPointer<QWidget> opener_;
};

}  // namespace quillet::app
