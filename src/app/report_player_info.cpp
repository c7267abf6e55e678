#include "app/report_player_info.h"

#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/text_codec.h"

namespace quillet::app {

namespace {

// The captions as the window is created, and their controls' names, in the
// order the scan builds them: names, user ids, address, frags, efficiency,
// last action.
constexpr std::array<const char*, 6> kCaptionDesign = {
    "Name: ", "ID: ", "IP: ", "Frags: ", "Efficiency:", "Last Action: "};
constexpr std::array<const char*, 6> kCaptionNames = {"namesLabel", "idsLabel",        "addressLabel",
                                                      "fragsLabel", "efficiencyLabel", "lastActionLabel"};

// A borderless area that scrolls `labels`, one under the other a row apart,
// each wrapped at blanks and selectable for copying: a player with many names
// or ids shows every one of them.
QScrollArea* AddCaptionArea(QWidget* parent, const char* name, const std::vector<QLabel*>& labels, int left, int top,
                            int width, int height) {
  auto* area = new QScrollArea(parent);
  area->setObjectName(QString::fromLatin1(name));
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  auto* inside = new QWidget;
  auto* column = new QVBoxLayout(inside);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(Px(270) - Px(255));
  for (QLabel* label : labels) {
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setMinimumHeight(Px(255));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(label);
  }
  column->addStretch(1);
  area->setWidget(inside);
  area->viewport()->setAutoFillBackground(false);
  inside->setAutoFillBackground(false);
  Place(area, left, top, width, height);
  return area;
}

}  // namespace

PlayerInfoWindow::PlayerInfoWindow() : ReportWindow("playerInfoWindow", 4995, 5820) {
  AddHeading(QStringLiteral("<  PLAYER INFO  >"), 120, 120, 4725, 300);

  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("dossierFrame"));
  frame->setFrameShape(QFrame::Box);
  frame->setFrameShadow(QFrame::Sunken);
  Place(frame, 120, 480, 4725, 4680);

  for (std::size_t i = 0; i < captionLabels_.size(); ++i) {
    captionLabels_[i] = new QLabel(QString::fromUtf8(kCaptionDesign[i]));
    captionLabels_[i]->setObjectName(QString::fromLatin1(kCaptionNames[i]));
  }
  // Names to efficiency in the rows above the weapons; the last action below
  // the victims list, near the bottom of the frame.
  AddCaptionArea(frame, "captionsArea",
                 {captionLabels_[0], captionLabels_[1], captionLabels_[2], captionLabels_[3], captionLabels_[4]}, 120,
                 180, 4485, 1335);
  AddCaptionArea(frame, "lastActionArea", {captionLabels_[5]}, 120, 4320, 4485, 330);

  auto* weaponsLabel = new QLabel(QStringLiteral("Weapons Used:"), frame);
  weaponsLabel->setObjectName(QStringLiteral("weaponsLabel"));
  Place(weaponsLabel, 120, 1560, 1290, 255);
  weaponsText_ = new QPlainTextEdit(frame);
  weaponsText_->setObjectName(QStringLiteral("weaponsText"));
  weaponsText_->setReadOnly(true);
  weaponsText_->setFrameShape(QFrame::NoFrame);
  UseButtonFace(weaponsText_);
  Place(weaponsText_, 1425, 1560, 3180, 735);

  auto* victimsLabel = new QLabel(QStringLiteral("Victims:"), frame);
  victimsLabel->setObjectName(QStringLiteral("victimsLabel"));
  Place(victimsLabel, 120, 2370, 1215, 255);

  victimsModel_ = new LinesModel(&victims_, this);
  victimsList_ = AddReportList(frame, "victimsList", victimsModel_);
  UseButtonFace(victimsList_);
  Place(victimsList_, 120, 2640, 4485, 1620);

  PlaceClose(3645, 5280, 1200, 315);
}

void PlayerInfoWindow::Run(const LogView& buf, PlayerList& players, std::string_view name, Progress& progress) {
  setEnabled(false);
  events_ = ScanPlayerEvents(buf, players, name, progress);
  PlayerInfoCaptions captions = MakePlayerInfoCaptions(events_);
  const std::array<std::string, 6> lines = captions.InOrder();
  for (std::size_t i = 0; i < captionLabels_.size(); ++i) captionLabels_[i]->setText(DisplayText(lines[i]));
  weaponsText_->setPlainText(DisplayText(captions.weapons));
  victims_ = std::move(captions.victims);
  victimsModel_->Reset();
  victimsModel_->Sync();
  setEnabled(true);
}

}  // namespace quillet::app
