#pragma once
// The review list of a checked sheet as a list model: one uniform two-line
// item per row (problems first), so that a sheet of ten thousand rows
// scrolls as fast as ten. It shows the rows it is given and keeps pointers
// into them: reset it whenever they change.
#include <vector>

#include <QtCore/QAbstractListModel>
#include <QtGui/QColor>
#include <QtGui/QIcon>

#include "domain/import/import_row.h"
#include "domain/import/import_field.h"

namespace tamvio::l10n {
class ImportTexts;
}

namespace tamvio::features::import {

class ImportRowsModel : public QAbstractListModel {
  Q_OBJECT
public:
  struct Look {
    QIcon problem, fresh, existing;
    QColor muted;
  };

  explicit ImportRowsModel(QObject* parent = nullptr);

  void show(const l10n::ImportTexts* texts, domain::import::ImportKind kind,
            std::vector<const domain::import::ImportRow*> rows, bool updateExisting, Look look);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

private:
  const l10n::ImportTexts* texts_ = nullptr;
  domain::import::ImportKind kind_ = domain::import::ImportKind::products;
  std::vector<const domain::import::ImportRow*> rows_;
  bool updateExisting_ = false;
  Look look_;
};

}  // namespace tamvio::features::import
