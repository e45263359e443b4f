/*
 * Builds list rows as cards and opens two dialogs made of them: one for the reservations on an
 * item, one for the moves of a serial number. Both start from the same frame, fill its list, fit
 * their height and then suspend until the dialog is closed. The first shows the reservations it
 * was handed and stays as it is; the second listens to a live view and updates its rows in place.
 * A row that leads to a document closes its dialog before the router moves on. The object names
 * given to a row's labels are what later updates find them by.
 */
#include "features/items/product_sections.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "core/business_date.h"
#include "core/date_text.h"
#include "core/money.h"
#include "data/repositories/product_line.h"
#include "features/items/product_rules.h"
#include "l10n/areas/items.h"
#include "l10n/areas/display.h"
#include "ui/card.h"
#include "ui/dialog_frame.h"
#include "display/document_kind_words.h"
#include "ui/icon_glyph.h"
#include "ui/kept_rows.h"
#include "ui/modal_dialog.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/shown_text.h"

namespace tamvio::features::items {
namespace {

using data::repositories::ProductLine;
using ui::qtext;

constexpr int kReservationsWidth = 520;
constexpr int kSerialMovesWidth = 460;

// Only offers and orders hold stock besides the delivery slip, which is what any other type reads as.
QString reservationKind(const l10n::ItemsTexts& texts, const std::string& type) {
  using enum domain::documents::DocumentKind;
  // A type that isn't recognised becomes a delivery challan here, and a recognised one outside the
  // three below does so on the next line, so a name always comes out.
  auto kind = domain::documents::findDocumentKind(type).value_or(deliveryChallan);
  if (kind != quotation && kind != saleOrder && kind != proforma) kind = deliveryChallan;
  return qtext(display::documentKindName(l10n::DisplayTexts::of(texts), kind));
}

// A dialog with a list, 'Done' at the bottom; the list is made by `fill`.
QDialog* listDialog(QWidget* screen, const char* name, const QString& title, int width, QVBoxLayout** list,
                    const l10n::ItemsTexts& texts) {
  // The dialog deletes itself once closed, so callers must not touch the returned pointer after
  // waiting for it; the parent covers the case where the screen goes first.
  auto* dialog = new QDialog(screen);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QBoxLayout* buttons = nullptr;
  QVBoxLayout* column = ui::pickerFrame(dialog, name, title, width, &buttons);
  // Made without a parent because setWidget below hands it to the scroll area, which then owns it
  // and the rows in it.
  auto* holder = new QWidget;
  *list = new QVBoxLayout(holder);
  (*list)->setContentsMargins(0, 0, 0, 0);
  auto* scroll = ui::screenTallScroll(dialog, width);
  scroll->setWidget(holder);
  column->addWidget(scroll);
  auto* done = ui::pickerButton(qtext(texts.done()), nullptr, QString(name) + "-done", dialog);
  QObject::connect(done, &QPushButton::clicked, dialog, &QDialog::accept);
  buttons->addWidget(done);
  return dialog;
}

}  // namespace

// Puts the separator only between parts that have text: {"Order", "", "Asha"} gives "Order ·
// Asha", and no parts or only empty ones give an empty string.
std::string joinParts(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!out.empty()) out += " · ";
    out += part;
  }
  return out;
}

// Makes a row without a parent, for the caller to place in a layout. An empty `open` gives a plain
// card that can't be tapped. The subtitle and end labels exist only if their text is not empty at
// this point, which limits what setListRow can change later.
QWidget* listRow(const QString& icon, const char* tone, const std::string& title, const std::string& subtitle,
                 const std::string& end, const QString& name, std::function<void()> open) {
  ui::Card* row = open ? new ui::TapCard(std::move(open)) : new ui::Card;
  row->setObjectName(name);
  auto* line = new QHBoxLayout;
  line->addWidget(ui::iconLabel(icon, 24, tone, nullptr), 0, Qt::AlignTop);
  auto* words = new QVBoxLayout;
  auto* titleLabel = ui::plainLabel(title, {.style = "bodyLarge", .wraps = true});
  titleLabel->setObjectName(name + "-title");
  words->addWidget(titleLabel);
  if (!subtitle.empty()) {
    auto* below = ui::plainLabel(subtitle, {.style = "bodySmall", .tone = "muted", .wraps = true});
    below->setObjectName(name + "-subtitle");
    words->addWidget(below);
  }
  line->addLayout(words, 1);
  if (!end.empty()) {
    auto* endLabel = ui::plainLabel(end, {.style = "bodyMedium", .wraps = true});
    endLabel->setObjectName(name + "-end");
    line->addWidget(endLabel, 0, Qt::AlignTop);
  }
  row->content()->addLayout(line);
  return row;
}

// Finds the labels by the row's object name plus a suffix, so that name must stay as listRow set
// it. A label that was never made is skipped: a row built without a subtitle doesn't gain one
// here.
void setListRow(QWidget* row, const std::string& title, const std::string& subtitle, const std::string& end) {
  const QString name = row->objectName();
  if (auto* label = row->findChild<QLabel*>(name + "-title")) ui::setShownText(label, qtext(title));
  if (auto* label = row->findChild<QLabel*>(name + "-subtitle")) ui::setShownText(label, qtext(subtitle));
  if (auto* label = row->findChild<QLabel*>(name + "-end")) ui::setShownText(label, qtext(end));
}

// The item and the reservations are taken by value, so they live in the coroutine while it is
// suspended; the screen and the context are only referred to and must outlast the dialog.
QCoro::Task<void> reservationsDialog(QWidget* screen, app::PageContext& context, data::local::Item item,
                                     std::vector<data::repositories::Reservation> reservations) {
  const l10n::ItemsTexts& texts = context.texts();
  QVBoxLayout* list = nullptr;
  QDialog* dialog = listDialog(screen, "reservations-dialog", qtext(texts.reservedFor(item.name)), kReservationsWidth,
                               &list, texts);
  for (const data::repositories::Reservation& r : reservations) {
    const std::string title =
        joinParts({reservationKind(texts, r.type).toStdString(), r.number, r.party});
    // The document's id is copied into the tap action because `r` is gone by the time the row is
    // tapped.
    list->addWidget(listRow("bookmark", "", title, core::DateText::shown(r.date), ProductLine::stockText(item, r.qtyMilli),
                            "reserved-" + qtext(r.number), [dialog, &context, id = r.documentId] {
                              dialog->accept();
                              context.router().push("/bill/" + id);
                            }));
  }
  ui::fitHeight(dialog);
  co_await ui::openUntilClosed(dialog);
}

QCoro::Task<void> serialMovesDialog(QWidget* screen, app::PageContext& context, std::string itemId, std::string serial) {
  const l10n::ItemsTexts& texts = context.texts();
  QVBoxLayout* list = nullptr;
  QDialog* dialog = listDialog(screen, "serial-moves-dialog", qtext(serial), kSerialMovesWidth, &list, texts);
  const auto view = context.graph.views().serialHistory(app::SerialHistoryKey{.itemId = itemId, .search = serial});
  // A row is kept while its place, its direction and the bill it opens stay;
  // the rest of it is set in place.
  const auto keyOf = [](const SerialMoveLine& line) {
    // The icon and the tap action are fixed when a row is made, so what they depend on has to be
    // in the key: a line named "m1" going out on bill "b7" gives "m1-out-b7", and a changed bill
    // gives a new row instead of one that opens the old bill. Without a bill the key ends after
    // the direction.
    return line.name + (line.out ? "-out-" : "-in-") + line.billId.value_or(std::string());
  };
  // Shared because `fill` is copied into the listener, and both copies must work on the same set
  // of kept rows.
  auto rows = std::make_shared<ui::KeptRows<SerialMoveLine, std::string>>(
      list, keyOf,
      [dialog, &context](const SerialMoveLine& line) {
        std::function<void()> open;
        if (line.billId) {
          open = [dialog, &context, id = *line.billId] {
            dialog->accept();
            context.router().push("/bill/" + id);
          };
        }
        return listRow(line.out ? "north_east" : "south_west", "", line.title, {}, {}, qtext(line.name),
                       std::move(open));
      },
      [](QWidget* row, const SerialMoveLine& line) { setListRow(row, line.title, {}, {}); });
  const auto fill = [&context, dialog = QPointer<QDialog>(dialog), rows, view, serial] {
    // The listener can still be called once the dialog has deleted itself, and the rows' layout
    // goes with it, so this check comes before any use of `rows`. While the view has no value the
    // list is left as it is, and a later change fills it.
    if (!dialog || !view->value().hasValue()) return;
    rows->show(serialMoveLines(context.texts(), *view->value().value(), serial,
                               core::BusinessDate::today(context.clock)));
  };
  // Shows a value the view already holds, since the listener is only there for later changes; it
  // also puts those rows in before the height is fitted, which happens just once.
  fill();
  // Kept in a local so that the listening lasts through the wait below.
  const app::Listening live = view->changed.listen(fill);
  ui::fitHeight(dialog);
  co_await ui::openUntilClosed(dialog);
}

}  // namespace tamvio::features::items
