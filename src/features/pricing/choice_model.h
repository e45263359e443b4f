#pragma once
// The choices of a chooser or a short list (customers, products, price
// lists) by id and name, as a model: set again only when they differ.
#include <string>
#include <utility>
#include <vector>

#include <QtCore/QAbstractListModel>

#include "ui/qt_text.h"

namespace tamvio::features::pricing {

// The customers or products a chooser offers, by id and name.
class ChoiceModel : public QAbstractListModel {
public:
  using QAbstractListModel::QAbstractListModel;
  void show(std::vector<std::pair<std::string, std::string>> choices) {
    if (choices == choices_) return;
    beginResetModel();
    choices_ = std::move(choices);
    endResetModel();
  }
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(choices_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto& choice = choices_[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole || role == Qt::EditRole) return ui::qtext(choice.second);
    if (role == Qt::UserRole) return ui::qtext(choice.first);
    return {};
  }
  int rowOf(const std::string& id) const {
    for (std::size_t i = 0; i < choices_.size(); ++i) {
      if (choices_[i].first == id) return static_cast<int>(i);
    }
    return -1;
  }

private:
  std::vector<std::pair<std::string, std::string>> choices_;
};

}  // namespace tamvio::features::pricing
