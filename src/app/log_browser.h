// The log browser: drive, directory and file lists, the size and header
// summary of the picked file, the preview statistics, the word search and
// Ok / Cancel. It works on the main window's state: a pick empties the log
// buffer, the preview fills it, and the picked path outlives the dialog.
#pragma once

#include <array>

#include <QString>

#include "app/text_codec.h"
#include "app/window_kit.h"
#include "logio/summary.h"
#include "preview/preview.h"
#include "app/app_state.h"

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
  // The chosen path as text.
  QString chosenPath() const;

  // Finishes the dialog: hides it (Ok) or empties the buffer (Cancel) and
  // tells the main window.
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
  void FilesCurrentRowChanged(int row);
  void PreviewClicked();
  void ModeClicked();
  void RunPreview();
  void RunWordSearch();
  void ShowPreview(const PreviewResult& r);

  AppState& state_;
  ProgressDialog& progress_;
  QString dir_;
  int driveIndex_ = -1;
  int modeIndex_ = -1;  // the mode box's chosen entry, -1 for none
  LogSummary summary_;
  PreviewResult preview_;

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
};

}  // namespace quillet::app
