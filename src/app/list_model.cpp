#include "app/list_model.h"

#include <algorithm>
#include <climits>

#include "app/text_codec.h"

namespace quillet::app {
namespace {

// A view holds at most INT_MAX rows; longer lists show their first INT_MAX.
int Clamp(std::size_t n) { return static_cast<int>(std::min<std::size_t>(n, INT_MAX)); }

}  // namespace

LinesModel::LinesModel(const std::vector<std::string>* lines, QObject* parent)
    : QAbstractListModel(parent), lines_(lines), shown_(Clamp(lines->size())) {}

int LinesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shown_; }

QVariant LinesModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  const auto row = static_cast<std::size_t>(index.row());
  if (row >= lines_->size()) return {};
  return DisplayText((*lines_)[row]);
}

void LinesModel::Reset() {
  beginResetModel();
  shown_ = 0;
  endResetModel();
}

void LinesModel::Sync() {
  const int now = Clamp(lines_->size());
  if (now == shown_) return;
  if (now < shown_) {
    beginResetModel();
    shown_ = now;
    endResetModel();
    return;
  }
  beginInsertRows(QModelIndex(), shown_, now - 1);
  shown_ = now;
  endInsertRows();
}

PlayersModel::PlayersModel(const PlayerList* players, QObject* parent)
    : QAbstractListModel(parent), players_(players), shown_(Clamp(players->size())) {}

int PlayersModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shown_; }

QVariant PlayersModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  const auto row = static_cast<std::size_t>(index.row());
  if (row >= players_->size()) return {};
  return DisplayText(players_->at(row));
}

void PlayersModel::Sync() {
  if (Clamp(players_->size()) != shown_) Reset();
}

void PlayersModel::Reset() {
  beginResetModel();
  shown_ = Clamp(players_->size());
  endResetModel();
}

}  // namespace quillet::app
