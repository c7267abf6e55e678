#include "app/report_player_info.h"

#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>

#include "app/text_codec.h"

namespace quillet::app {

namespace {

// The captions of Label2(0) to Label2(5) as the window is created.
constexpr std::array<const char*, 6> kLabel2Design = {"Name: ", "ID: ", "IP: ", "Frags: ", "Efficiency:",
                                                      "Last Action: "};

}  // namespace

PlayerInfoWindow::PlayerInfoWindow() : ReportWindow("Form6", 4995, 5820) {
  AddHeading(QStringLiteral("<  PLAYER INFO  >"), 120, 120, 4725, 300);

  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("Frame1"));
  frame->setFrameShape(QFrame::Box);
  frame->setFrameShadow(QFrame::Sunken);
  Place(frame, 120, 480, 4725, 4680);

  for (std::size_t i = 0; i < label2_.size(); ++i) {
    auto* label = new QLabel(QString::fromUtf8(kLabel2Design[i]), frame);
    label->setObjectName(QStringLiteral("Label2_%1").arg(i));
    // Index 5 stands below the victims list, near the bottom of the frame.
    const int top = i < 5 ? 180 + 270 * static_cast<int>(i) : 4320;
    Place(label, 120, top, 4485, 255);
    label2_[i] = label;
  }

  auto* label4 = new QLabel(QStringLiteral("Weapons Used:"), frame);
  label4->setObjectName(QStringLiteral("Label4"));
  Place(label4, 120, 1560, 1215, 255);
  text1_ = new QPlainTextEdit(frame);
  text1_->setObjectName(QStringLiteral("Text1"));
  text1_->setReadOnly(true);
  text1_->setFrameShape(QFrame::NoFrame);
  UseButtonFace(text1_);
  Place(text1_, 1380, 1560, 3225, 735);

  auto* label3 = new QLabel(QStringLiteral("Victims:"), frame);
  label3->setObjectName(QStringLiteral("Label3"));
  Place(label3, 120, 2370, 1215, 255);

  // List1 to List4 hold the scan's collections (names, user ids, damages,
  // weapons) and are never shown; List5 is the victims list.
  const std::array<const std::vector<std::string>*, 5> sources = {
      &events_.names, &events_.userIds, &events_.damages, &events_.weapons, &victims_};
  for (std::size_t i = 0; i < sources.size(); ++i) {
    models_[i] = new LinesModel(sources[i], this);
    const std::string name = "List" + std::to_string(i + 1);
    QListView* list = AddReportList(i < 4 ? static_cast<QWidget*>(this) : frame, name.c_str(), models_[i]);
    if (i < 4) {
      list->setGeometry(-1000, -1000, 10, 10);
      list->hide();
    } else {
      list5_ = list;
      UseButtonFace(list);
      Place(list, 120, 2640, 4485, 1620);
    }
  }

  PlaceClose(3645, 5280, 1200, 315);
}

void PlayerInfoWindow::Run(const LogView& buf, PlayerList& players, std::string_view name, Progress& progress) {
  setEnabled(false);
  events_ = ScanPlayerEvents(buf, players, name, progress);
  PlayerInfoCaptions captions = MakePlayerInfoCaptions(events_);
  const std::array<std::string, 6> lines = captions.InOrder();
  for (std::size_t i = 0; i < label2_.size(); ++i) label2_[i]->setText(DisplayText(lines[i]));
  text1_->setPlainText(DisplayText(captions.weapons));
  victims_ = std::move(captions.victims);
  for (LinesModel* m : models_) {
    m->Reset();
    m->Sync();
  }
  setEnabled(true);
}

}  // namespace quillet::app
