/*
 * Builds three modal dialogs as coroutines: each fills a column with widgets, opens the dialog and
 * resumes its caller once it has closed. The texts passed by reference are read before the first
 * wait, since a QCoro task starts running at once. After the wait only locals kept for the answer
 * are used.
 */
#include "features/bill/view/bill_dialogs.h"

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
#include "l10n/areas/bill_view.h"
#include "ui/buttons.h"
#include "ui/icon_glyph.h"
#include "ui/modal_dialog.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/question.h"

namespace tamvio::features::billview {

using ui::qtext;

QCoro::Task<std::optional<std::string>> askCancelReason(QWidget* screen, const l10n::BillViewTexts& texts) {
  QVBoxLayout* column = nullptr;
  auto* dialog = ui::modalDialog(screen, "cancel-bill-dialog", qtext(texts.cancelBill()), &column);
  column->addWidget(ui::plainLabel(texts.cancelBill(), {.style = "titleLarge", .wraps = true}));
  column->addWidget(ui::plainLabel(texts.cancelConfirm(), {.wraps = true, .name = "cancel-bill-text"}));
  auto* reason = new QLineEdit;
  reason->setObjectName("cancel-reason");
  reason->setPlaceholderText(qtext(texts.cancelReason()));
  reason->setAccessibleName(qtext(texts.cancelReason()));
  column->addWidget(reason);
  // The handler and the coroutine share this string. The reason is copied into it on acceptance,
  // so reading it after the wait does not rely on the line edit still being there.
  auto text = std::make_shared<std::string>();
  QObject::connect(dialog, &QDialog::accepted, reason, [reason, text] { *text = reason->text().toStdString(); });
  const ui::AnswerButtons buttons = ui::addAnswerButtons(dialog, column, qtext(texts.keepBill()), "keep-bill",
                                                         qtext(texts.cancelBill()), "cancel-bill-confirm", "error");
  // Enter in the reason cancels the bill, as the red button does.
  buttons.yes->setDefault(true);
  const auto chosen = ui::answerOf(dialog, buttons);
  reason->setFocus();
  co_await ui::openUntilClosed(dialog);
  // No value means the bill is kept, while an empty string means it is cancelled without a reason.
  // Callers must test the optional and not the text.
  if (!*chosen) co_return std::nullopt;
  co_return core::trim(*text);
}

QCoro::Task<bool> confirmDelete(QWidget* screen, const l10n::BillViewTexts& texts, const std::string& number,
                                bool filed) {
  ui::Question question{.key = "delete-bill-dialog",
                        .title = qtext(texts.deleteBillTitle(number)),
                        .no = qtext(texts.keepBill()),
                        .yes = qtext(texts.deleteBill()),
                        .lines = {{.text = qtext(texts.deleteBillHint()), .name = "delete-bill-hint"}},
                        .noName = "keep-bill",
                        .yesName = "delete-bill-confirm",
                        .yesTone = "error"};
  // Added after the hint, so the warning is the last line read before the buttons.
  if (filed)
    question.lines.push_back({.text = qtext(texts.deleteBillFiled()), .name = "delete-bill-filed", .tone = "error"});
  auto asking = ui::ask(screen, std::move(question));
  co_return co_await std::move(asking);
}

QCoro::Task<void> showBillVersions(QWidget* screen, const l10n::BillViewTexts& texts,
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
  // With the stretching of the last section off, the names take the spare width and the amounts
  // only what they need.
  list->header()->setStretchLastSection(false);
  list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  for (const VersionEntry& entry : entries) {
    // Giving the list as parent both adds the item and hands it over to the list. Title and
    // subtitle are two lines of the one cell.
    auto* item = new QTreeWidgetItem(list, {qtext(entry.title + "\n" + entry.subtitle)});
    // Marks the entry apart from its shown text: version 3 carries "version-3".
    item->setData(0, Qt::UserRole, QString("version-%1").arg(entry.version));
    for (const VersionLine& line : entry.lines) {
      auto* child = new QTreeWidgetItem(item, {qtext(line.name + "\n" + line.detail), qtext(line.amount)});
      child->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
  }
  column->addWidget(list, 1);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* done = ui::makeButton(qtext(texts.done()), "text", "bill-versions-done");
  // The result of this dialog is not read, so closing it in another way ends the same.
  QObject::connect(done, &QPushButton::clicked, dialog, &QDialog::accept);
  row->addWidget(done);
  column->addLayout(row);
  // With the focus here, the arrow keys move through the versions and open them at once.
  list->setFocus();
  co_await ui::openUntilClosed(dialog);
}

}  // namespace tamvio::features::billview
