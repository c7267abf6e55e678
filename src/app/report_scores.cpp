#include "app/report_scores.h"

#include <QGroupBox>
#include <QListView>

#include "app/text_codec.h"
#include "reports/scores.h"

namespace quillet::app {

ScoresWindow::ScoresWindow() : ReportWindow("Form8", 9015, 9060) {
  const ScoresTable blank;  // the captions the window starts with
  frame1_ = new QGroupBox(DisplayText(blank.ctCaption), this);
  frame1_->setObjectName(QStringLiteral("Frame1"));
  Place(frame1_, 120, 120, 8775, 4200);
  ctModel_ = new LinesModel(&ct_, this);
  QListView* list1 = AddReportList(frame1_, "List1", ctModel_);
  UseButtonFace(list1);
  Place(list1, 120, 240, 8535, 3840);

  frame2_ = new QGroupBox(DisplayText(blank.terroristCaption), this);
  frame2_->setObjectName(QStringLiteral("Frame2"));
  Place(frame2_, 120, 4380, 8775, 4200);
  terroristModel_ = new LinesModel(&terrorist_, this);
  QListView* list2 = AddReportList(frame2_, "List2", terroristModel_);
  UseButtonFace(list2);
  Place(list2, 120, 240, 8535, 3840);

  PlaceClose(7695, 8640, 1200, 315);
}

void ScoresWindow::Run(const LogView& buf, const PlayerList& players, Progress& progress) {
  setEnabled(false);
  ScoresTable table = BuildScoresTable(buf, players, progress);
  frame1_->setTitle(DisplayText(table.ctCaption));
  frame2_->setTitle(DisplayText(table.terroristCaption));
  ct_ = std::move(table.ct);
  terrorist_ = std::move(table.terrorist);
  for (LinesModel* m : {ctModel_, terroristModel_}) {
    m->Reset();
    m->Sync();
  }
  setEnabled(true);
}

}  // namespace quillet::app
