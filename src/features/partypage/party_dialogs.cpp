/*
 * Runs two dialogs as coroutines: each builds its widgets, connects the buttons, then waits in
 * ui::openUntilClosed until the dialog is gone. The period sheet hands back the pick its buttons
 * left in a shared slot. The prices dialog follows a live view: each change runs redraw, which
 * turns the prices into PriceRow values through priceLines and gives them to the model that
 * PriceLook draws from. The button handlers run while the coroutine is suspended, so what they
 * share is held by copy, shared pointer or QPointer.
 */
#include "features/partypage/party_dialogs.h"

#include <memory>

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/route_table.h"
#include "app/errors/error_hooks.h"
#include "app/router/router.h"
#include "core/business_date.h"
#include "features/common/sharing/save_or_share.h"
#include "l10n/app_localizations.h"
#include "l10n/areas/partypage.h"
#include "platform/platform_services.h"
#include "ui/bottom_sheet.h"
#include "ui/buttons.h"
#include "ui/message_bar.h"
#include "ui/focus_chain.h"
#include "ui/look_list.h"
#include "ui/look_rows_model.h"
#include "ui/modal_dialog.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/shown_text.h"

namespace tamvio::features::partypage {
namespace {

using ui::qtext;

// The sheet shows its buttons in this order. A new period has to be added here as well as in
// periodName, periodLabel and periodDays.
constexpr StatementPeriod kPeriods[] = {StatementPeriod::thisMonth, StatementPeriod::lastMonth,
                                        StatementPeriod::thisFinancialYear, StatementPeriod::allTime,
                                        StatementPeriod::chosen};

// A price of the list as a row of the drawn list.
struct PriceRow {
  // Matches the number PriceLook is added under in showPrices; redraw sets it to 0 for each row.
  int kind = 0;
  std::string key;
  PriceLine line;
  friend bool operator==(const PriceRow&, const PriceRow&) = default;
};

// The item over its unit and date, the price at the end.
class PriceLook : public ui::RowLook {
public:
  // The labels start empty and get their words from showRow. The left column takes the spare width
  // (stretch 1), so a long item name wraps there while the price keeps its own width.
  PriceLook() {
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(4, 6, 4, 6);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    item_ = ui::plainLabel(QString(), {.style = "bodyLarge", .wraps = true});
    words->addWidget(item_);
    detail_ = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "muted", .wraps = true});
    words->addWidget(detail_);
    line->addLayout(words, 1);
    price_ = ui::plainLabel(QString(), {.style = "bodyLarge"});
    line->addWidget(price_, 0, Qt::AlignVCenter);
    // Each part's name ends with the row's key, which the list adds.
    item_->setProperty("part", "price-item-");
    detail_->setProperty("part", "price-detail-");
    price_->setProperty("part", "price-");
  }
  // The cast is unchecked: this look may only be used on a list whose model is a LookRowsModel of
  // PriceRow, as showPrices sets up.
  void showRow(const QModelIndex& index) override {
    const PriceRow& row = static_cast<const ui::LookRowsModel<PriceRow>*>(index.model())->rowAt(index);
    ui::setShownText(item_, qtext(row.line.item));
    ui::setShownText(detail_, qtext(row.line.detail));
    // A price with neither unit nor bill date has an empty detail, and hiding the label keeps a
    // blank line out of the row.
    ui::setShown(detail_, !row.line.detail.empty());
    ui::setShownText(price_, qtext(row.line.price));
    // Lays the labels out now for the new texts; otherwise Qt would do it only on a later event,
    // leaving the old row's geometry until then.
    layout()->activate();
  }

private:
  QLabel* item_;
  QLabel* detail_;
  QLabel* price_;
};

}  // namespace

QCoro::Task<std::optional<StatementPeriod>> askPeriod(QWidget* page, const l10n::PartypageTexts& texts) {
  auto* sheet = new ui::BottomSheet(page->window());
  sheet->setObjectName("party-period-sheet");
  sheet->setAttribute(Qt::WA_DeleteOnClose);
  auto* title = ui::plainLabel(texts.shareStatement(), {.style = "titleMedium", .wraps = true});
  title->setObjectName("party-period-title");
  sheet->content()->addWidget(title);
  // The pick lives outside the sheet, shared by the handlers and this coroutine, because the sheet
  // deletes itself on closing. It stays empty when the sheet is dismissed, and that is the answer
  // returned.
  auto chosen = std::make_shared<std::optional<StatementPeriod>>();
  std::vector<QWidget*> order;
  for (const StatementPeriod period : kPeriods) {
    auto* row = ui::makeButton(qtext(periodLabel(texts, period)), "text", nullptr);
    row->setObjectName(qtext("period-" + std::string(periodName(period))));
    row->setStyleSheet("text-align: left;");
    QObject::connect(row, &QPushButton::clicked, sheet, [sheet, chosen, period] {
      *chosen = period;
      // Closing comes after the pick is stored, since the close is what lets the waiting coroutine
      // go on and read it.
      sheet->accept();
    });
    sheet->content()->addWidget(row);
    order.push_back(row);
  }
  ui::chainFocus(order);
  order.front()->setFocus();
  co_await ui::openUntilClosed(sheet);
  co_return *chosen;
}

// The party is taken by value so that it lasts across the wait, whatever becomes of the caller's
// own; the context is only referred to and must outlive the dialog.
QCoro::Task<void> showPrices(QWidget* page, app::PageContext& context, data::local::Party party) {
  const l10n::PartypageTexts& texts = context.texts();
  QVBoxLayout* column = nullptr;
  // The QPointer turns null once the dialog is destroyed, which is what redraw tests before it
  // touches the widgets.
  QPointer<QDialog> dialog = ui::modalDialog(page, "party-prices-dialog",
                                             qtext(texts.pricesTab() + ": " + party.name), &column);
  dialog->resize(480, 520);
  auto* heading = ui::plainLabel(texts.ppLastPricesHeading(), {.style = "titleMedium", .wraps = true});
  heading->setObjectName("party-prices-heading");
  column->addWidget(heading);
  auto* empty = ui::plainLabel(texts.noPricesYet(), {.style = "bodyMedium", .tone = "muted", .wraps = true});
  empty->setObjectName("party-prices-empty");
  column->addWidget(empty);
  auto* failed = ui::plainLabel(texts.somethingWrong(), {.style = "bodyMedium", .tone = "error", .wraps = true});
  failed->setObjectName("party-prices-error");
  failed->hide();
  column->addWidget(failed);
  auto* list = new ui::LookList([](const QModelIndex&, const QString&) {}, dialog);
  list->setObjectName("party-prices");
  list->setFocusPolicy(Qt::NoFocus);  // rows of words only
  list->setMinimumHeight(240);
  list->addLook(0, new PriceLook);
  auto* model = new ui::LookRowsModel<PriceRow>(list);
  list->setModel(model);
  column->addWidget(list, 1);

  auto* buttons = new QHBoxLayout;
  auto* share = ui::makeButton(qtext(texts.shareCsv()), "outlined", "party-prices-csv");
  auto* setPrices = ui::makeButton(qtext(texts.ppSetPrices()), "outlined", "party-prices-set");
  // One path serves both the check that decides whether the button shows and the push when it is
  // clicked, so the two can't drift apart.
  const std::string pricesPath = "/items/party-prices?party=" + party.id;
  setPrices->setVisible(app::isOffered(pricesPath));
  auto* close = ui::makeButton(qtext(texts.close()), nullptr, "party-prices-close");
  buttons->addWidget(share);
  buttons->addWidget(setPrices);
  buttons->addStretch(1);
  buttons->addWidget(close);
  column->addLayout(buttons);
  ui::chainFocus({share, setPrices, close});

  // The second part is true for a plain supplier only, so a party of type "both" gets the prices
  // from its bills.
  auto view = context.graph.views().partyLastPrices({party.id, supplierSide(party.type)});
  // The view outlives a dialog closed with its page: nothing is drawn into one that is gone.
  const auto redraw = [view, dialog, model, list, empty, failed, share] {
    if (dialog == nullptr) return;
    const auto& value = view->value();
    const auto* prices = value.hasValue() ? &*value.value() : nullptr;
    failed->setVisible(value.error() != nullptr);
    // Covers both no value yet and an empty list: either way the list is hidden and sharing is
    // off. The "no prices" words need a value that is empty, so they don't show while the view is
    // still loading.
    const bool none = prices == nullptr || prices->empty();
    ui::setShown(empty, prices != nullptr && prices->empty());
    list->setVisible(!none);
    share->setEnabled(!none);
    std::vector<PriceRow> rows;
    if (prices != nullptr) {
      // The key is copied before the line is moved, which holds because braces evaluate from left
      // to right.
      for (PriceLine& line : priceLines(*prices)) rows.push_back({0, line.key, std::move(line)});
    }
    model->show(std::move(rows));
  };
  // Held in the coroutine's frame, so it stays in place until the dialog has closed.
  app::Listening listening = view->changed.listen(redraw);
  // Draws what the view already holds, without waiting for its next change.
  redraw();

  QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(setPrices, &QPushButton::clicked, dialog, [&context, dialog, pricesPath] {
    // The dialog closes before the router moves on, so the prices page doesn't open behind it.
    dialog->accept();
    context.router().push(pricesPath);
  });
  // Exports the prices the view holds at the click, not the rows as drawn; without a value the
  // click does nothing.
  QObject::connect(share, &QPushButton::clicked, dialog, [&context, dialog, view, party, page] {
    const auto* prices = app::valueNow(view);
    if (prices == nullptr) return;
    QByteArray bytes;
    try {
      const auto english = l10n::lookupAppLocalizations("en");
      const std::string csv =
          lastPricesDoc(*english, party, *prices, core::BusinessDate::today(context.clock)).toCsv();
      // Copies the text, as csv ends with the try block while the bytes are still needed for
      // sharing.
      bytes = QByteArray(csv.data(), static_cast<qsizetype>(csv.size()));
    } catch (...) {
      ui::showError(dialog, context.texts(), std::current_exception());
      return;
    }
    // The name comes from any device: cleaned before it names a file.
    const QString name = platform::cleanFileName(qtext(pricesCsvName(party)));
    // The handler doesn't wait for the sharing to end. A late failure is shown over the page, as
    // the dialog may be closed by then, while a failure to build the CSV shows over the dialog.
    app::detached(sharing::saveOrShare(page, context, bytes, "text/csv", name), [page, &context](std::exception_ptr failure) {
      ui::showError(page, context.texts(), failure);
    });
  });
  close->setFocus();
  co_await ui::openUntilClosed(dialog);
}

}  // namespace tamvio::features::partypage
