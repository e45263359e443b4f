#pragma once
// A long list of parties as a list model over the positions shown, and the
// delegate that draws each row: the name over the phone, and at the right the
// balance as the balance text shows it (green what the party owes, red what
// the shop owes, "Settled" at zero), left out without the right to see
// balances. Nothing is made per row, so 10^4 parties cost one index each.
#include <functional>
#include <string>
#include <vector>

#include <QtCore/QAbstractListModel>
#include <QtWidgets/QStyledItemDelegate>

#include "data/repositories/party_balance_rows.h"

namespace tamvio::l10n {
class CommonTexts;
}

namespace tamvio::features {

struct PartyRowsSource {
  const std::vector<data::repositories::PartyBalance>* parties = nullptr;
  std::function<const l10n::CommonTexts&()> texts;
  std::function<bool()> seesBalances;
};

class PartyRowsModel : public QAbstractListModel {
  Q_OBJECT
public:
  enum Role {
    idRole = Qt::UserRole + 1,
    phoneRole,
    amountRole,   // the balance without its sign; empty when settled or not shown
    captionRole,  // "You'll get", "You'll give", "Settled"; empty when not shown
    toneRole,     // 1 the party owes, -1 the shop owes, 0 settled
  };

  explicit PartyRowsModel(PartyRowsSource source, QObject* parent = nullptr);

  // The parties shown, as positions in the source's list; another list
  // resets the model, the same one only redraws (a balance changed).
  void show(std::vector<int> shown);
  const data::repositories::PartyBalance& partyAt(int row) const;
  // The row of the party, -1 when not shown.
  int rowOf(const std::string& partyId) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

private:
  PartyRowsSource source_;
  std::vector<int> shown_;
};

class PartyRowDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace tamvio::features
