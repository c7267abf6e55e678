// The log browser: drive, directory and file lists, the size and header
// summary of the picked file (or of several picked logs), the time window,
// the preview statistics, the word search and Ok / Cancel. It works on the
// main window's state: a pick empties the log buffer, the preview fills it,
// and the path of a single pick outlives the dialog.
#pragma once

#include <QString>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/text_codec.h"
#include "app/window_kit.h"
#include "logio/summary.h"
#include "logio/time_window.h"
#include "preview/preview.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace quillet::app {

class ProgressDialog;

class LogBrowser : public FixedDialog {
  Q_OBJECT
 public:
  LogBrowser(AppState& state, ProgressDialog& progress, QWidget* parent = nullptr);

  // The folders list moves to `dir`: the files list shows its "*.log" files.
  // False, with the lists left as they were, when it cannot be read.
  bool OpenDirectory(const QString& dir);
  QString directory() const { return dir_; }
  // A pick in the files list of the file `name` of the current directory.
  void Pick(const QString& name);
  // A pick of several files of the current directory, in the list's order.
  void PickSeveral(const QStringList& names);
  // Picks what is selected in the files list: one file as Pick, several as
  // PickSeveral.
  void PickSelection();
  // "All *.log": every file of the list.
  void PickAllLogs();
  // The pick is "All *.log": the folder's logs, however many (followed, it is
  // the folder that is followed).
  bool pickedAllLogs() const { return pickedAllLogs_; }
  // The chosen path as text.
  QString chosenPath() const;
  // The logs Ok loads: the several picked, else the single pick.
  std::vector<std::string> pickedPaths() const;
  // The time window of the From and To fields, read when Ok was pressed:
  // nothing when both are empty.
  std::optional<TimeWindow> timeWindow() const { return window_; }

  // Finishes the dialog: hides it (Ok) or empties the buffer (Cancel) and
  // tells the main window. Ok is refused, with a message naming it, while
  // From or To holds a time that cannot be read.
  void PressOk();
  void PressCancel();

  void Close() { CloseFixed(this); }

 signals:
  void okPressed();
  void cancelPressed();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void FillDrives();
  void DriveChosen(int index);
  void FillDirectories();
  void FillFiles();
  void FilesSelectionChanged();
  void PreviewClicked();
  void ModeClicked();
  void RunPreview();
  void RunWordSearch();
  void ShowPreview(const PreviewResult& r);
  void ShowPickSummary(const std::vector<std::string>& paths);
  bool ReadTimeWindow();
  std::string PathOf(const QString& name) const;

  AppState& state_;
  ProgressDialog& progress_;
  QString dir_;
  int driveIndex_ = -1;
  int modeIndex_ = -1;  // the mode box's chosen entry, -1 for none
  LogSummary summary_;
  PreviewResult preview_;
  std::vector<std::string> pickedLogs_;  // a pick of several files; empty for a single pick
  bool pickedAllLogs_ = false;
  std::optional<TimeWindow> window_;

  QComboBox* drivesBox_;
  QListWidget* foldersList_;
  QListWidget* filesList_;
  QLabel* sizeLabel_;
  QLabel* charactersLabel_;
  QLabel* logNameLabel_;
  QLabel* logDateLabel_;
  QLabel* logStartLabel_;
  // The preview's counters and flags, in the order of its captions.
  std::array<QLabel*, 7> chatCountLabels_{};
  std::array<QLabel*, 4> entityLabels_{};
  QListWidget* adminCommandsList_;
  QLabel* wordAnswerLabel_;
  QLineEdit* searchWordEdit_;
  QComboBox* searchModeBox_;
  QCheckBox* previewCheck_;
  QLabel* logsCountLabel_;
  QLabel* logsSizeLabel_;
  QLabel* firstLogLabel_;
  QLabel* lastLogLabel_;
  QLineEdit* fromEdit_;
  QLineEdit* toEdit_;
};

}  // namespace quillet::app
