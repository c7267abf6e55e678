// The line detail window Form7: one chat line split into the part in front of
// the message (the heading, between "<  " and "  >") and the message, which a
// read-only multi-line box shows in full. It disables the window it was opened
// from, remembers which one that was (the opener flag, "1" for the main window,
// "4" for the AMX chat window) and enables it again on "Close".
#pragma once

#include <QPointer>

#include <string_view>

#include "app/report_window.h"

class QLabel;
class QPlainTextEdit;

namespace quillet::app {

class DetailWindow : public ReportWindow {
  Q_OBJECT

 public:
  // A line of the main window's result list; `mainWindow` is disabled until
  // "Close". Nothing opens (nullptr) for a line without any marker.
  static DetailWindow* OpenForResultLine(std::string_view line, QWidget* mainWindow);
  // A line of the AMX chat list; `amxWindow` is disabled until "Close".
  static DetailWindow* OpenForAmxLine(std::string_view line, QWidget* amxWindow);

  QString openerFlag() const;

 private:
  DetailWindow();
  void Fill(const std::string& heading, const std::string& text);
  void OnClosed();

  QLabel* heading_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
  QLabel* opener_flag_ = nullptr;
  QPointer<QWidget> main_window_;
  QPointer<QWidget> amx_window_;
};

}  // namespace quillet::app
