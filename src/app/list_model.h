// The two lists of the main window as views over the state's own containers:
// the rows are the state's strings, decoded for display only when a row is
// painted, so a list of millions of lines costs no copy.
#pragma once

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QPointer>
#include <QStyledItemDelegate>
#include <string>
#include <vector>

#include "text/player_list.h"

class QAbstractItemView;

namespace quillet::app {

// A list of texts held elsewhere: rows are read and decoded only when shown.
class TextRowsModel : public QAbstractListModel {
  Q_OBJECT
 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // The views show the first shownRows() texts.
  int shownRows() const { return shown_; }
  // The views start over, showing the first `rows` texts.
  void ResetTo(int rows);

 protected:
  virtual std::size_t TextCount() const = 0;
  virtual const std::string& TextAt(std::size_t i) const = 0;
  int shown_ = 0;
};

// Lines in the order they were added (the result list, report lists).
class LinesModel : public TextRowsModel {
  Q_OBJECT
 public:
  explicit LinesModel(const std::vector<std::string>* lines, QObject* parent = nullptr);

  // Forget what was shown: the views show no rows until the next Sync.
  void Reset() { ResetTo(0); }
  // Tell the views about lines added since the last call. When the container
  // shrank, the views start over.
  void Sync();

 protected:
  std::size_t TextCount() const override { return lines_->size(); }
  const std::string& TextAt(std::size_t i) const override { return (*lines_)[i]; }

 private:
  const std::vector<std::string>* lines_;
};

// The player list, sorted by the list itself; its selection lives in the list.
class PlayersModel : public TextRowsModel {
  Q_OBJECT
 public:
  explicit PlayersModel(const PlayerList* players, QObject* parent = nullptr);

  // The list changed (a name added at its sorted place, or emptied): the views
  // start over when the size differs from what they show.
  void Sync();
  void Reset();
  // The name at `row` was just added to the list: the views make room for it,
  // keeping their selection and their place.
  void Inserted(int row);

 protected:
  std::size_t TextCount() const override { return players_->size(); }
  const std::string& TextAt(std::size_t i) const override { return players_->at(i); }

 private:
  const PlayerList* players_;
};

// Tells `view` of the lines added to `model`'s list; a view that showed its
// last row scrolls on to the new last row, one scrolled up stays where it is.
void SyncFollowingEnd(QAbstractItemView* view, LinesModel* model);

// Paints a row of plain text as QStyledItemDelegate does, with the text laid
// out once: the style's own painting lays each row's text out three or four
// times (its size, its place, its elision, its drawing), which is most of
// the cost of painting a page of a list. A selected row, a row whose text is
// wider than the row and one with more than text are left to the style.
class TextRowDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Paces the news of rows a scan adds to a list while it runs. A QListView
// lays out all its rows again and repaints its page at every news of new
// rows, so news at every pump would cost the rows times the pumps. While the
// view's page is not yet full every pump tells it (the first lines show as
// they come); once it is, the view hears of new rows at most every
// kEveryMs (the scroll bar follows), and the scan's end tells it the rest.
class RowNews {
 public:
  static constexpr qint64 kEveryMs = 250;

  explicit RowNews(const QWidget* view);
  // True when the view should hear of the new rows now; then the caller tells
  // it, and the pace starts over. `rows` is what the view shows now (the
  // model's row count).
  bool Due(int rows);

 private:
  QPointer<const QWidget> view_;
  QElapsedTimer since_;
};

}  // namespace quillet::app
