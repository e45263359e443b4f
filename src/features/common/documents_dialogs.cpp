/*
 * Builds the modal choices of the documents list: a date range, a party, and the orders to turn
 * into bills. Each coroutine fills its dialog, connects the buttons, waits for it to close and
 * returns what the handlers left behind. The answers live outside the widgets, in shared pointers
 * or the coroutine's own frame, and stay unset unless the user confirms. Small helpers at the top
 * give the dialogs the same buttons and calendars.
 */
#include "features/common/documents_dialogs.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>
#include <set>

#include "core/date_text.h"
#include "core/text.h"
#include "l10n/areas/common.h"
#include "l10n/date_texts.h"
#include "ui/flow_layout.h"
#include "ui/icon_glyph.h"
#include "ui/modal_dialog.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::documents {
namespace {

// Expects yyyy-MM-dd; other text gives an invalid date. isoOf is the way back.
QDate dateOf(const std::string& iso) { return QDate::fromString(ui::qtext(iso), Qt::ISODate); }
std::string isoOf(QDate date) { return date.toString(Qt::ISODate).toStdString(); }

QPushButton* dialogButton(const QString& text, const char* kind, const char* name, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  // Without a kind the property stays unset and the button keeps its default look.
  if (kind != nullptr) button->setProperty("kind", kind);
  return button;
}

// The closing buttons against the right edge, wrapping when narrow.
void addButtons(QVBoxLayout* column, QWidget* parent, std::initializer_list<QPushButton*> buttons) {
  auto* row = new QWidget(parent);
  auto* flow = new ui::FlowLayout(row, 8, ui::FlowRows::toRight);
  flow->setContentsMargins(0, 8, 0, 0);
  for (QPushButton* button : buttons) flow->addWidget(button);
  column->addWidget(row);
}

QCalendarWidget* calendar(const char* name, const l10n::CommonTexts& texts, QDate first, QDate last,
                          QWidget* parent) {
  auto* widget = new QCalendarWidget(parent);
  widget->setObjectName(name);
  // Month and day names follow the app's language, not the system's.
  widget->setLocale(QLocale(ui::qtext(texts.localeName())));
  widget->setDateRange(first, last);
  widget->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  widget->setGridVisible(false);
  return widget;
}

}  // namespace

QCoro::Task<std::optional<DayRange>> pickRange(QWidget* parent, const l10n::CommonTexts& texts,
                                               std::optional<DayRange> current, QDate today) {
  const QDate first(2000, 1, 1);
  const QDate last = today.addDays(365);
  // Without a range, 17 May gives 1 May to 17 May.
  const QDate start = current ? dateOf(current->start) : QDate(today.year(), today.month(), 1);
  const QDate end = current ? dateOf(current->end) : today;
  QVBoxLayout* column = nullptr;
  QPointer<QDialog> dialog = ui::modalDialog(parent, "date-range", ui::qtext(texts.customRange()), &column);
  auto* calendars = new QWidget(dialog);
  // Side by side when there is room, else one under the other.
  auto* flow = new ui::FlowLayout(calendars, 16, ui::FlowRows::fromLeft);
  flow->setContentsMargins(0, 0, 0, 0);
  const auto side = [&](const std::string& caption, const char* name, QDate shown) {
    auto* box = new QWidget(calendars);
    auto* inner = new QVBoxLayout(box);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(ui::plainLabel(caption, {.style = "labelLarge"}, box));
    auto* widget = calendar(name, texts, first, last, box);
    widget->setSelectedDate(shown);
    inner->addWidget(widget);
    flow->addWidget(box);
    return widget;
  };
  QCalendarWidget* from = side(texts.dateFrom(), "range-start", start);
  // The handlers that keep the order are not connected yet, so a reversed range has to be put
  // right here.
  QCalendarWidget* to = side(texts.dateTo(), "range-end", end < start ? start : end);
  column->addWidget(calendars);
  // The end never lies before the start, whichever of the two was picked last.
  QObject::connect(from, &QCalendarWidget::selectionChanged, dialog, [from, to] {
    // With 10 as the end, picking 20 as the start moves the end to 20. That change fires the other
    // handler, which finds the two equal and stops.
    if (to->selectedDate() < from->selectedDate()) to->setSelectedDate(from->selectedDate());
  });
  // Picking an end before the start puts the end back on the start; the start itself is never
  // moved.
  QObject::connect(to, &QCalendarWidget::selectionChanged, dialog, [from, to] {
    if (to->selectedDate() < from->selectedDate()) to->setSelectedDate(from->selectedDate());
  });
  auto* cancel = dialogButton(ui::qtext(texts.filesCancel()), "text", "range-cancel", dialog);
  auto* done = dialogButton(ui::qtext(texts.done()), nullptr, "range-done", dialog);
  addButtons(column, dialog, {cancel, done});
  auto chosen = std::make_shared<std::optional<DayRange>>();
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(done, &QPushButton::clicked, dialog, [dialog, from, to, chosen] {
    *chosen = DayRange::of(isoOf(from->selectedDate()), isoOf(to->selectedDate()));
    dialog->accept();
  });
  co_await ui::openUntilClosed(dialog);
  co_return *chosen;
}

QCoro::Task<std::optional<ChosenParty>> pickParty(QWidget* parent, const l10n::CommonTexts& texts,
                                                  std::vector<data::repositories::PartyBalance> parties,
                                                  bool suppliers) {
  QVBoxLayout* column = nullptr;
  QPointer<QDialog> dialog = ui::modalDialog(parent, "party-choice", ui::qtext(texts.chooseParty()), &column);
  dialog->resize(420, 480);
  auto* search = new QLineEdit(dialog);
  search->setObjectName("party-search");
  search->setPlaceholderText(ui::qtext(texts.search()));
  search->addAction(ui::glyphIcon("search", dialog->palette().color(QPalette::PlaceholderText)),
                    QLineEdit::LeadingPosition);
  column->addWidget(search);
  auto* list = new QListWidget(dialog);
  list->setObjectName("party-list");
  list->setUniformItemSizes(true);
  for (const auto& entry : parties) {
    const std::string& type = entry.party.type;
    // Only the opposite type is dropped, so a party whose type is neither of the two appears in
    // both lists.
    if (suppliers ? type == "customer" : type == "supplier") continue;
    auto* item = new QListWidgetItem(ui::qtext(entry.party.name), list);
    // The id travels with the item, so two parties of the same name stay apart.
    item->setData(Qt::UserRole, ui::qtext(entry.party.id));
  }
  column->addWidget(list, 1);
  auto* cancel = dialogButton(ui::qtext(texts.filesCancel()), "text", "party-cancel", dialog);
  addButtons(column, dialog, {cancel});
  QObject::connect(search, &QLineEdit::textChanged, list, [list](const QString& text) {
    const QString wanted = text.trimmed();
    // Rows are hidden rather than removed, so clearing the search brings them back. A blank search
    // matches every name.
    for (int row = 0; row < list->count(); ++row) {
      list->item(row)->setHidden(!list->item(row)->text().contains(wanted, Qt::CaseInsensitive));
    }
  });
  auto chosen = std::make_shared<std::optional<ChosenParty>>();
  const auto choose = [dialog, chosen](QListWidgetItem* item) {
    // The current item can be one the search has hidden, and Enter must not choose a party the
    // user cannot see.
    if (item == nullptr || item->isHidden()) return;
    *chosen = ChosenParty{item->data(Qt::UserRole).toString().toStdString(), item->text().toStdString()};
    dialog->accept();
  };
  // Activation covers the keyboard and the click signal a single click. Should both fire for one
  // item, they store the same answer.
  QObject::connect(list, &QListWidget::itemActivated, dialog, choose);
  QObject::connect(list, &QListWidget::itemClicked, dialog, choose);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  co_await ui::openUntilClosed(dialog);
  co_return *chosen;
}

QCoro::Task<std::optional<std::vector<std::string>>> chooseOrders(
    QWidget* parent, const l10n::CommonTexts& texts, const std::vector<data::repositories::BillSummary>& orders) {
  QVBoxLayout* column = nullptr;
  QPointer<QDialog> dialog = ui::modalDialog(parent, "orders-dialog", ui::qtext(texts.billsFromOrders()), &column);
  dialog->resize(480, 520);
  auto* scroll = new QScrollArea(dialog);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* entries = new QWidget(scroll);
  auto* rows = new QVBoxLayout(entries);
  rows->setContentsMargins(0, 0, 0, 0);
  // The set holds what is ticked now, while the vector beside it remembers the order given.
  auto chosen = std::make_shared<std::set<std::string>>();
  std::vector<std::string> ids;
  // Created before the ticks because their handlers relabel it; it gets its text once they all
  // exist.
  auto* make = dialogButton(QString(), nullptr, "make-bills", dialog);
  const auto relabel = [make, chosen, &texts] {
    make->setText(ui::qtext(texts.makeBills(static_cast<std::int64_t>(chosen->size()))));
    // With nothing ticked the button is off, so a confirmed answer holds at least one id.
    make->setEnabled(!chosen->empty());
  };
  const l10n::DateTexts dates(texts.localeName());
  for (const auto& order : orders) {
    ids.push_back(order.invoice.id);
    chosen->insert(order.invoice.id);
    auto* tick = new QCheckBox(entries);
    tick->setObjectName(ui::qtext("order-" + order.billNumber));
    // Ticked before its handler is connected; the id was already put in the set above, so box and
    // set start in step.
    tick->setChecked(true);
    tick->setText(ui::qtext(order.billNumber + " · " + order.partyName.value_or("") + "\n" +
                        dates.shown(order.invoice.invoiceDate)));
    // The handler copies the id and so does not depend on the order it came from.
    QObject::connect(tick, &QCheckBox::toggled, dialog, [chosen, id = order.invoice.id, relabel](bool on) {
      if (on) {
        chosen->insert(id);
      } else {
        chosen->erase(id);
      }
      relabel();
    });
    rows->addWidget(tick);
  }
  // Keeps a short list at the top of the scroll area.
  rows->addStretch(1);
  scroll->setWidget(entries);
  column->addWidget(scroll, 1);
  auto* cancel = dialogButton(ui::qtext(texts.filesCancel()), "text", "orders-cancel", dialog);
  addButtons(column, dialog, {cancel, make});
  // No tick has fired yet, so the first count has to be written here.
  relabel();
  bool accepted = false;
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(make, &QPushButton::clicked, dialog, [dialog, &accepted] {
    accepted = true;
    dialog->accept();
  });
  co_await ui::openUntilClosed(dialog);
  if (!accepted) co_return std::nullopt;
  std::vector<std::string> picked;
  // Goes through the vector because the set is sorted by id: orders b, c, a with c unticked give
  // b, a.
  for (const std::string& id : ids) {
    if (chosen->count(id) > 0) picked.push_back(id);
  }
  co_return picked;
}

}  // namespace tamvio::features::documents
