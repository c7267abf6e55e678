/*
 * Builds the scores window from two captioned frames, each holding a list whose LinesModel reads
 * one of the member vectors ct_ and terrorist_. Run and RunGrown both pass a ScoresTable built
 * from scores_ to Show, which retitles the frames, replaces the vectors and then refreshes both
 * models. Only Run disables the window around its scan.
 */
#include "app/report_scores.h"

#include <QGroupBox>
#include <QListView>

#include "app/text_codec.h"
#include "reports/scores.h"

namespace quillet::app {

ScoresWindow::ScoresWindow() : ReportWindow("scoresWindow", 9015, 9060) {
  // A frame with its caption and, inside it, a list in the button-face colour.
  auto addFrame = [this](const char* frameName, const std::string& caption, int top, const char* listName,
                         LinesModel* model) {
    QGroupBox* frame = MakeFrame(this, QString::fromLatin1(frameName), DisplayText(caption), 120, top, 8775, 4200);
    QListView* list = AddReportList(frame, listName, model);
    UseButtonFace(list);
    Place(list, 120, 240, 8535, 3840);
    return frame;
  };
  const ScoresTable blank;  // the captions the window starts with
  // The models take pointers to ct_ and terrorist_ and must exist before addFrame hands them to
  // the lists.
  ctModel_ = new LinesModel(&ct_, this);
  terroristModel_ = new LinesModel(&terrorist_, this);
  ctFrame_ = addFrame("ctFrame", blank.ctCaption, 120, "ctList", ctModel_);
  terroristFrame_ = addFrame("terroristFrame", blank.terroristCaption, 4380, "terroristList", terroristModel_);
  PlaceClose(7695, 8640, 1200, 315);
}

void ScoresWindow::Run(const LogView& buf, const PlayerList& players, Progress& progress) {
  setEnabled(false);
  // The count goes through the member scores_, the same object RunGrown later calls CountGrown on.
  Show(ScoresTableOf(scores_.Count(buf, players, progress)));
  setEnabled(true);
}

void ScoresWindow::RunGrown(const LogView& buf, const PlayerList& players) {
  // Unlike Run, there is no progress here and the window stays enabled.
  Show(ScoresTableOf(scores_.CountGrown(buf, players)));
}

void ScoresWindow::Show(ScoresTable table) {
  ctFrame_->setTitle(DisplayText(table.ctCaption));
  terroristFrame_->setTitle(DisplayText(table.terroristCaption));
  ct_ = std::move(table.ct);
  terrorist_ = std::move(table.terrorist);
  // The models are reset only after both vectors are moved in, since each reads the vector it was
  // given a pointer to.
  for (LinesModel* m : {ctModel_, terroristModel_}) {
    m->Reset();
    m->Sync();
  }
}

}  // namespace quillet::app
