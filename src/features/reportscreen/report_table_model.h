#pragma once
// One table of a report for a QTableView: the headers, then the first 300
// of the rows a search leaves, each cell as its shown text, numbers right
// aligned when the column's first-row cell is a number. The model shares the
// document it was made from; a search changes only which rows it shows.
#include <QtCore/QAbstractTableModel>

#include <memory>

#include "domain/reports/report_doc.h"
#include "features/reportscreen/report_filter_rules.h"

namespace tamvio::features::reportscreen {

class ReportTableModel : public QAbstractTableModel {
  Q_OBJECT
public:
  // The bill id of a row of a table with bills (none for other tables).
  static constexpr int billIdRole = Qt::UserRole + 1;

  // `texts`: the section's search texts (searchTexts), made beside the document.
  ReportTableModel(std::shared_ptr<const domain::reports::ReportDoc> doc, std::size_t section,
                   std::shared_ptr<const RowTexts> texts, QObject* parent = nullptr);

  // Shows the rows the search leaves (the first 300); gives how many match.
  std::size_t search(std::string_view text);
  std::size_t matching() const { return matching_.size(); }
  bool opensBills() const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  const domain::reports::ReportSection& section() const { return doc_->sections[index_]; }

  std::shared_ptr<const domain::reports::ReportDoc> doc_;
  std::size_t index_;
  std::shared_ptr<const RowTexts> texts_;
  std::vector<std::size_t> matching_;
  std::vector<bool> numeric_;
};

}  // namespace tamvio::features::reportscreen
