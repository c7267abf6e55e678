#include "app/list_model.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cmath>

#include "app/text_codec.h"

namespace quillet::app {
namespace {

// A view holds at most INT_MAX rows; longer lists show their first INT_MAX.
int Clamp(std::size_t n) { return static_cast<int>(std::min<std::size_t>(n, INT_MAX)); }

}  // namespace

int TextRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shown_; }

QVariant TextRowsModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  const auto row = static_cast<std::size_t>(index.row());
  if (row >= TextCount()) return {};
  return DisplayText(TextAt(row));
}

void TextRowsModel::ResetTo(int rows) {
  beginResetModel();
  shown_ = rows;
  endResetModel();
}

LinesModel::LinesModel(const std::vector<std::string>* lines, QObject* parent) : TextRowsModel(parent), lines_(lines) {
  shown_ = Clamp(lines->size());
}

void LinesModel::Sync() {
  const int now = Clamp(lines_->size());
  if (now == shown_) return;
  if (now < shown_) {
    ResetTo(now);
    return;
  }
  beginInsertRows(QModelIndex(), shown_, now - 1);
  shown_ = now;
  endInsertRows();
}

PlayersModel::PlayersModel(const PlayerList* players, QObject* parent) : TextRowsModel(parent), players_(players) {
  shown_ = Clamp(players->size());
}

void PlayersModel::Sync() {
  if (Clamp(players_->size()) != shown_) Reset();
}

void PlayersModel::Reset() { ResetTo(Clamp(players_->size())); }

void PlayersModel::Inserted(int row) {
  beginInsertRows(QModelIndex(), row, row);
  ++shown_;
  endInsertRows();
}

void SyncFollowingEnd(QAbstractItemView* view, LinesModel* model) {
  // The row's place is asked of the view, which lays out any rows it has not yet.
  const int rows = model->rowCount();
  const bool atEnd = rows == 0 || view->viewport()->rect().intersects(view->visualRect(model->index(rows - 1)));
  model->Sync();
  if (atEnd) view->scrollToBottom();
}

void TextRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  constexpr auto kMore = QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasCheckIndicator |
                         QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay;
  // The selected row (one at a time, mostly) is the style's: its text is
  // blended onto the selection in a way of its own.
  if ((opt.features & kMore) != QStyleOptionViewItem::HasDisplay || opt.text.isEmpty() ||
      (opt.state & (QStyle::State_Editing | QStyle::State_Selected))) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  const QWidget* widget = opt.widget;
  QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
  // The text's place as the style gives it: the row less a margin each side.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);

  QString text = opt.text;
  text.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QTextLayout layout(text, opt.font, painter->device());
  QTextOption textOption;
  textOption.setWrapMode(QTextOption::NoWrap);
  textOption.setTextDirection(opt.direction);
  textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
  layout.setTextOption(textOption);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  if (!line.isValid()) {
    layout.endLayout();
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  line.setLineWidth(textRect.width());
  line.setPosition(QPointF(0, 0));
  const bool oneLine = !layout.createLine().isValid();
  layout.endLayout();
  const double width = line.naturalTextWidth();
  if (!oneLine || width > textRect.width()) {  // elided or broken: the style's way
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }

  // Background, selection and focus frame by the style, with no text.
  opt.text.clear();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

  QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
  if (group == QPalette::Normal && !(opt.state & QStyle::State_Active)) group = QPalette::Inactive;
  painter->save();
  painter->setClipRect(opt.rect);
  painter->setPen(opt.palette.color(group, QPalette::Text));
  const QSize size(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(line.height())));
  const QRect place = QStyle::alignedRect(opt.direction, opt.displayAlignment, size, textRect);
  layout.draw(painter, place.topLeft());
  painter->restore();
}

RowNews::RowNews(const QWidget* view) : view_(view) { since_.start(); }

bool RowNews::Due(int rows) {
  if (view_ == nullptr) return true;
  // The rows a page holds: the text's line height is the least a row takes.
  const auto* area = qobject_cast<const QAbstractScrollArea*>(view_.data());
  const int height = area != nullptr ? area->viewport()->height() : view_->height();
  const int page = height / std::max(1, view_->fontMetrics().height()) + 1;
  if (rows > page && since_.elapsed() < kEveryMs) return false;
  since_.restart();
  return true;
}

}  // namespace quillet::app
