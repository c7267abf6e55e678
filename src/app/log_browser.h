// The log browser Form3: drive, directory and file lists, the size and header
// summary of the picked file, the preview statistics, the word search and
// Ok / Cancel. It works on the main window's state: a pick empties the log
// buffer, the preview fills it, and the picked path outlives the dialog.
#pragma once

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

  // Dir1 moves to `dir` (a change of Dir1): File1 lists its "*.log" files.
  // False, with the lists left as they were, when it cannot be read.
  bool OpenDirectory(const QString& dir);
  QString directory() const { return dir_; }
  // A pick in File1 of the file `name` of the current directory.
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

  QComboBox* drive1_;
  QListWidget* dir1_;
  QListWidget* file1_;
  QLabel* size_;
  QLabel* characters_;
  QLabel* summaryLabels_[3];
  QLabel* chatLabels_[7];
  QLabel* entityLabels_[4];
  QListWidget* adminList_;
  QLabel* answer_;
  QLineEdit* word_;
  QComboBox* mode_;
  QCheckBox* previewBox_;
};

}  // namespace quillet::app
