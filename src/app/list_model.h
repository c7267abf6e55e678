// The two lists of the main window as views over the state's own containers:
// the rows are the state's strings, decoded for display only when a row is
// painted, so a list of millions of lines costs no copy.
#pragma once

#include <string>
#include <vector>

#include <QAbstractListModel>

#include "shell/lists.h"

namespace quillet::app {

// Lines in the order they were added (the result list, report lists).
class LinesModel : public QAbstractListModel {
  Q_OBJECT
 public:
  explicit LinesModel(const std::vector<std::string>* lines, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // The views show the first `rows` lines (after a reset, none).
  int shownRows() const { return shown_; }
  // Forget what was shown: the views show no rows until the next Sync.
  void Reset();
  // Tell the views about lines added since the last call. When the container
  // shrank, the views start over.
  void Sync();

 private:
  const std::vector<std::string>* lines_;
  int shown_ = 0;
};

// The player list, sorted by the list itself; its selection lives in the list.
class PlayersModel : public QAbstractListModel {
  Q_OBJECT
 public:
  explicit PlayersModel(const PlayerList* players, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // The list changed (a name added at its sorted place, or emptied): the views
  // start over when the size differs from what they show.
  void Sync();
  void Reset();

 private:
  const PlayerList* players_;
  int shown_ = 0;
};

}  // namespace quillet::app
