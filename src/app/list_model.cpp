#include "app/list_model.h"

#include <algorithm>
#include <climits>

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

LinesModel::LinesModel(const std::vector<std::string>* lines, QObject* parent)
    : TextRowsModel(parent), lines_(lines) {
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

PlayersModel::PlayersModel(const PlayerList* players, QObject* parent)
    : TextRowsModel(parent), players_(players) {
  shown_ = Clamp(players->size());
}

void PlayersModel::Sync() {
  if (Clamp(players_->size()) != shown_) Reset();
}

void PlayersModel::Reset() { ResetTo(Clamp(players_->size())); }

}  // namespace quillet::app
