/*
 * Runs the modal dialogs around a saved bill: cancelling it with a reason, deleting it, and
 * looking through its earlier versions. Each is a coroutine that builds its widgets, waits until
 * the dialog closes and then gives its answer. The two destructive ones share a button row and a
 * flag that starts false and turns true only through the confirming button, so closing in any
 * other way changes nothing.
 */
#include "features/billview/bill_dialogs.h"

#include <memory>

#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "core/text.h"
#include "features/signin/sign_in_widgets.h"
#include "l10n/areas/billview.h"
#include "ui/icon_glyph.h"
#include "ui/modal_dialog.h"
#include "ui/plain_label.h"

namespace tamvio::features::billview {
namespace {

using signin::qtext;

// The dialog's buttons at its end: keep (closes with false) and the
// destructive one (filled in the error colour, closes with true).
QHBoxLayout* keepOrGo(QDialog* dialog, const l10n::BillviewTexts& texts, const std::string& go,
                      const char* goName, std::shared_ptr<bool> chosen) {
  // The row has no parent yet; the caller must add it to the dialog's column, which takes over the
  // layout and its buttons.
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* keep = signin::makeButton(qtext(texts.keepBill()), "text", "keep-bill");
  auto* confirm = signin::makeButton(qtext(go), "filled", goName);
  confirm->setProperty("tone", "error");
  // Needs no write to the flag, which is still false.
  QObject::connect(keep, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog, chosen] {
    *chosen = true;
    // Closing comes after the flag is set, because the caller reads the flag once the dialog has
    // closed.
    dialog->accept();
  });
  row->addWidget(keep);
  row->addWidget(confirm);
  return row;
}

}  // namespace

QCoro::Task<std::optional<std::string>> askCancelReason(QWidget* screen, const l10n::BillviewTexts& texts) {
  QVBoxLayout* column = nullptr;
  auto* dialog = ui::modalDialog(screen, "cancel-bill-dialog", qtext(texts.cancelBill()), &column);
  column->addWidget(ui::plainLabel(texts.cancelBill(), {.style = "titleLarge", .wraps = true}));
  column->addWidget(ui::plainLabel(texts.cancelConfirm(), {.wraps = true, .name = "cancel-bill-text"}));
  auto* reason = new QLineEdit;
  reason->setObjectName("cancel-reason");
  reason->setPlaceholderText(qtext(texts.cancelReason()));
  reason->setAccessibleName(qtext(texts.cancelReason()));
  column->addWidget(reason);
  auto chosen = std::make_shared<bool>(false);
  auto text = std::make_shared<std::string>();
  // The text is copied at the moment of acceptance, so nothing has to reach into the line edit
  // after the wait.
  QObject::connect(dialog, &QDialog::accepted, reason, [reason, text] { *text = reason->text().toStdString(); });
  column->addLayout(keepOrGo(dialog, texts, texts.cancelBill(), "cancel-bill-confirm", chosen));
  reason->setFocus();
  co_await ui::openUntilClosed(dialog);
  // None means the bill is kept, while a confirmed dialog with an empty field gives an empty
  // string. Callers must test for the value itself, not for its text, to know whether to cancel.
  if (!*chosen) co_return std::nullopt;
  co_return core::trim(*text);
}

QCoro::Task<bool> confirmDelete(QWidget* screen, const l10n::BillviewTexts& texts, const std::string& number,
                                bool filed) {
  QVBoxLayout* column = nullptr;
  const std::string title = texts.deleteBillTitle(number);
  auto* dialog = ui::modalDialog(screen, "delete-bill-dialog", qtext(title), &column);
  column->addWidget(ui::plainLabel(title, {.style = "titleLarge", .wraps = true}));
  column->addWidget(ui::plainLabel(texts.deleteBillHint(), {.wraps = true, .name = "delete-bill-hint"}));
  if (filed) {
    auto* warning = ui::plainLabel(texts.deleteBillFiled(), {.wraps = true, .name = "delete-bill-filed"});
    ui::setTone(warning, "error");
    column->addWidget(warning);
  }
  // Shared with the button handler, so its answer is still readable after the wait.
  auto chosen = std::make_shared<bool>(false);
  column->addLayout(keepOrGo(dialog, texts, texts.deleteBill(), "delete-bill-confirm", chosen));
  co_await ui::openUntilClosed(dialog);
  co_return *chosen;
}

QCoro::Task<void> showBillVersions(QWidget* screen, const l10n::BillviewTexts& texts,
                                   std::vector<VersionEntry> entries) {
  QVBoxLayout* column = nullptr;
  auto* dialog = ui::modalDialog(screen, "bill-versions-dialog", qtext(texts.earlierVersionsTitle()), &column);
  dialog->resize(560, 480);
  column->addWidget(ui::plainLabel(texts.earlierVersionsTitle(), {.style = "titleLarge", .wraps = true}));
  auto* list = new QTreeWidget;
  list->setObjectName("bill-versions-list");
  list->setColumnCount(2);
  list->setHeaderHidden(true);
  list->setRootIsDecorated(true);
  list->setWordWrap(true);
  // A tree stretches its last column by default. With that off, the names take the free width and
  // the amounts just what they need. The header is hidden but still sets these widths.
  list->header()->setStretchLastSection(false);
  list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  for (const VersionEntry& entry : entries) {
    // A version is a top-level item with title and subtitle in one cell, split by a line break;
    // its bill lines become children that open under it. Passing the parent to the constructor
    // also hands over ownership.
    auto* item = new QTreeWidgetItem(list, {qtext(entry.title + "\n" + entry.subtitle)});
    // A tag beside the shown text, such as "version-3" for version 3.
    item->setData(0, Qt::UserRole, QString("version-%1").arg(entry.version));
    for (const VersionLine& line : entry.lines) {
      auto* child = new QTreeWidgetItem(item, {qtext(line.name + "\n" + line.detail), qtext(line.amount)});
      child->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
  }
  column->addWidget(list, 1);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* done = signin::makeButton(qtext(texts.done()), "text", "bill-versions-done");
  QObject::connect(done, &QPushButton::clicked, dialog, &QDialog::accept);
  row->addWidget(done);
  column->addLayout(row);
  // Lets the arrow keys move through the versions at once.
  list->setFocus();
  co_await ui::openUntilClosed(dialog);
}

}  // namespace tamvio::features::billview
