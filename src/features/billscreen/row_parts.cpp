/*
 * Keeps a line edit and its bill row in step: typing goes into the row at once and sync() brings
 * the row's text back. Each edit ends by touching the host.
 */
#include "features/billscreen/row_parts.h"

#include "features/billpage/bill_draft.h"
#include "features/billpage/product_entry.h"
#include "features/billscreen/bill_page_host.h"

namespace tamvio::features::billpage {

// Stands in until product entry is built: typed text and free names only.
ProductCell::ProductCell(BillPageHost& host, BillRow& row, QWidget* parent)
    : QLineEdit(parent), host_(host), row_(row) {
  setText(QString::fromStdString(row_.productText));
  // textEdited fires for the user's typing only, so the setText calls here and in sync() never
  // write back into the row.
  connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
    typeProductText(row_, text.toStdString());
    host_.touch();
  });
  connect(this, &QLineEdit::returnPressed, this, [this] {
    // A row that already has an item keeps it.
    if (!row_.item) takeFreeName(row_, text().toStdString());
    host_.touch();
    if (entered) entered();
  });
}

void ProductCell::sync() {
  const auto shown = QString::fromStdString(row_.productText);
  if (!hasFocus() && text() != shown) setText(shown);
}

RowInfo::RowInfo(BillPageHost& host, BillRow& row, QWidget* parent) : QWidget(parent), host_(host), row_(row) {}

void RowInfo::sync() {}

QCoro::Task<void> chooseSerials(BillPageHost&, BillDraft&, BillRow&, QWidget*) { co_return; }

QCoro::Task<void> pickRecentPrice(BillPageHost&, BillRow&, QWidget*) { co_return; }

}  // namespace tamvio::features::billpage
