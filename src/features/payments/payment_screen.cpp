/*
 * Shows one payment with its fields and the bills it settled, and offers its receipt, cancelling
 * and deletion. The constructor listens to the payment, the money accounts and the repository, and
 * all three lead to redraw. redraw keeps a copy of the payment in shown_, from which the rights,
 * the receipt PDF and its file name are taken, and empties it on an error or a missing payment.
 * Actions run as detached coroutines whose failures go to reportOn, and a cancel or delete asks a
 * question first.
 */
#include "features/payments/payment_screen.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "app/errors/error_hooks.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "data/documents/document_pdfs.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/money_commands.h"
#include "data/session/active_business.h"
#include "features/common/sharing/bill_printing.h"
#include "features/common/sharing/pdf_preview.h"
#include "features/common/sharing/save_or_share.h"
#include "features/payments/payments_rules.h"
#include "l10n/app_localizations.h"
#include "l10n/areas/common_sharing.h"
#include "l10n/areas/payments.h"
#include "platform/platform_services.h"
#include "ui/app_bar.h"
#include "ui/async_view.h"
#include "ui/buttons.h"
#include "ui/card.h"
#include "ui/dialog_frame.h"
#include "ui/empty_state.h"
#include "ui/focus_chain.h"
#include "ui/icon_glyph.h"
#include "ui/kept_rows.h"
#include "ui/message_bar.h"
#include "ui/narrow.h"
#include "ui/page_list.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/question.h"
#include "ui/shown_text.h"

namespace tamvio::features::money {

using ui::qtext;
using ui::setShownText;

namespace {

// A failure of a detached action reaches the screen's message bar while it is shown.
std::function<void(std::exception_ptr)> reportOn(QWidget* screen, app::PageContext& context) {
  // Holds the screen weakly, so a failure that comes after it closed is dropped; the context is
  // held by reference and must outlive the action.
  return [screen = QPointer<QWidget>(screen), &context](std::exception_ptr failure) {
    if (screen) ui::showError(screen, context.texts(), failure);
  };
}

// A labelled value of the payment, kept by its name.
class FieldLine : public QWidget {
public:
  // Takes only the name from the field: "mode" would name the value label "mode" and the caption
  // "mode-label". The texts are set by showField.
  explicit FieldLine(const PaymentField& field) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    label_ = ui::plainLabel(QString(), {.style = "bodyMedium", .tone = "muted", .wraps = true});
    label_->setObjectName(qtext(field.name + "-label"));
    row->addWidget(label_, 1);
    value_ = ui::plainLabel(QString(), {.style = "bodyLarge", .wraps = true});
    value_->setObjectName(qtext(field.name));
    value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(value_, 2);
  }
  // The object names stay as built, which is right because rows are matched by field name.
  void showField(const PaymentField& field) {
    setShownText(label_, qtext(field.label));
    setShownText(value_, qtext(field.value));
  }

private:
  QLabel* label_;
  QLabel* value_;
};

const SettledRow& settledRowOf(const QModelIndex& index) {
  return static_cast<const ui::LookRowsModel<SettledRow>*>(index.model())->rowAt(index);
}

// A settled bill: its number as a button that opens it, the amount set against it.
class SettledLook : public ui::RowLook {
public:
  SettledLook() {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    bill_ = ui::makeButton(QString(), "text", "");
    bill_->setProperty("part", "settled-");
    ui::setGlyphIcon(bill_, "receipt");
    row->addWidget(bill_, 0, Qt::AlignLeft | Qt::AlignVCenter);
    row->addStretch(1);
    amount_ = ui::plainLabel(QString(), {.style = "bodyLarge"});
    amount_->setProperty("part", "settled-amount-");
    row->addWidget(amount_, 0, Qt::AlignVCenter);
  }
  void showRow(const QModelIndex& index) override {
    const SettledRow& row = settledRowOf(index);
    setShownText(bill_, qtext(row.number));
    setShownText(amount_, qtext(row.amount));
  }

private:
  QPushButton* bill_;
  QLabel* amount_;
};

}  // namespace

// The bills a payment settled; a press on a bill's number opens it.
class SettledList : public ui::PageList {
public:
  // The handler captures this while the base is being built, before model_ exists; it must go on
  // reading model_ only when a row is pressed.
  explicit SettledList(std::function<void(const std::string& billId)> open)
      : ui::PageList([this, open = std::move(open)](const QModelIndex& index, const QString&) {
          open(model_.rowAt(index).key);
        }),
        model_(this) {
    addLook(0, new SettledLook);
    setModel(&model_);
    setFocusPolicy(Qt::StrongFocus);
  }
  void show(std::vector<SettledRow> rows) { model_.show(std::move(rows)); }

private:
  ui::LookRowsModel<SettledRow> model_;
};

PaymentScreen::PaymentScreen(app::PageContext& context, std::string id, QWidget* parent)
    : QWidget(parent), context_(context), id_(std::move(id)) {
  setObjectName("payment-screen");
  new ui::MessageBarHost(this);
  const l10n::PaymentsTexts& texts = context_.texts();
  actions_ = new QWidget;
  auto* actionRow = new QHBoxLayout(actions_);
  actionRow->setContentsMargins(0, 0, 0, 0);
  const struct {
    const char* glyph;
    const char* name;
    std::string tip;
    void (PaymentScreen::*action)();
  } buttons[] = {{"visibility", "receipt-preview", texts.bpPreview(), &PaymentScreen::preview},
                 {"print", "receipt-print", texts.print(), &PaymentScreen::print},
                 {"share", "receipt-share", texts.shareReceipt(), &PaymentScreen::share}};
  for (const auto& button : buttons) {
    QPushButton* made = ui::iconButton(button.glyph, button.name);
    ui::setShownTip(made, qtext(button.tip));
    // The action pointer is copied into the lambda, as the table is a local that is gone when the
    // constructor ends.
    connect(made, &QPushButton::clicked, this, [this, action = button.action] { (this->*action)(); });
    actionRow->addWidget(made);
  }
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(ui::appBar(qtext(texts.actPayment()), [this] {
    if (!context_.router().back()) context_.router().go("/");
  }, actions_));
  body_ = new ui::AsyncView(texts);
  body_->setObjectName("payment-body");
  column->addWidget(body_, 1);
  // If either view throws, the page keeps its bar, hides the receipt buttons and shows the
  // failure. No listener is set in that case, so redraw can rely on both views being there.
  try {
    view_ = context_.graph.views().payment(id_);
    accounts_ = context_.graph.views().moneyAccounts();
  } catch (...) {
    actions_->hide();
    body_->showError(std::current_exception());
    return;
  }
  listening_ = view_->changed.listen([this] { redraw(); });
  // The accounts feed into paymentPage, so a change in them can alter the shown page though the
  // payment is the same.
  accountsListening_ = accounts_->changed.listen([this] { redraw(); });
  // Rights and the device's writing follow the repository.
  repositoryListening_ = context_.graph.repositoryChanged.listen([this] { redraw(); });
  redraw();
}

PaymentScreen::~PaymentScreen() = default;

bool PaymentScreen::mayChange() const {
  // Without a shown payment there is no direction to test the rights against, so the answer is no.
  // A missing active business counts as not writable.
  if (!shown_) return false;
  const auto business = context_.graph.activeBusiness();
  return mayChangeMoney(shown_->payment.direction, business != nullptr && business->canWrite,
                        context_.graph.editRights());
}

// Builds the whole body with empty texts for redraw to fill. It must return the scroll area
// itself, because redraw casts the result to QScrollArea unchecked.
QWidget* PaymentScreen::makeContent() {
  const l10n::PaymentsTexts& texts = context_.texts();
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(16, 8, 16, 24);
  column->setSpacing(12);

  auto* card = new ui::Card;
  card->setObjectName("payment-card");
  status_ = ui::plainLabel(QString(), {.style = "labelLarge", .tone = "error", .name = "payment-status"});
  card->content()->addWidget(status_);
  heading_ = ui::plainLabel(QString(), {.style = "bodyMedium", .tone = "muted", .name = "payment-heading"});
  card->content()->addWidget(heading_);
  amount_ = ui::plainLabel(QString(), {.style = "headlineSmall", .name = "payment-amount"});
  card->content()->addWidget(amount_);
  party_ = ui::plainLabel(QString(), {.style = "titleMedium", .wraps = true, .name = "payment-party"});
  card->content()->addWidget(party_);
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  card->content()->addWidget(line);
  auto* fieldsBox = new QWidget;
  auto* fieldsColumn = new QVBoxLayout(fieldsBox);
  fieldsColumn->setContentsMargins(0, 0, 0, 0);
  fieldsColumn->setSpacing(2);
  // Rows are matched by field name, so a field that stays keeps its widget and only has its texts
  // set. The holder works on this content's column, so each new content needs a new one.
  fields_ = std::make_unique<ui::KeptRows<PaymentField, std::string>>(
      fieldsColumn, [](const PaymentField& field) { return field.name; },
      [](const PaymentField& field) -> QWidget* { return new FieldLine(field); },
      [](QWidget* widget, const PaymentField& field) { static_cast<FieldLine*>(widget)->showField(field); });
  card->content()->addWidget(fieldsBox);
  madeBy_ = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "muted", .name = "payment-made-by"});
  card->content()->addWidget(madeBy_);
  column->addWidget(card);

  settledBox_ = new QWidget;
  auto* settledColumn = new QVBoxLayout(settledBox_);
  settledColumn->setContentsMargins(0, 0, 0, 0);
  settledColumn->addWidget(
      ui::plainLabel(texts.againstBills(), {.style = "titleMedium", .wraps = true, .name = "payment-settled-heading"}));
  settled_ = new SettledList([this](const std::string& billId) {
    if (!billId.empty()) context_.router().push("/bill/" + billId);
  });
  settled_->setObjectName("payment-settled");
  settledColumn->addWidget(settled_);
  column->addWidget(settledBox_);

  auto* changes = new QHBoxLayout;
  cancel_ = ui::makeButton(qtext(texts.cancelPayment()), "text", "cancel-payment");
  cancel_->setProperty("tone", "error");
  ui::setGlyphIcon(cancel_, "block");
  delete_ = ui::makeButton(qtext(texts.delete_()), "text", "delete-payment");
  delete_->setProperty("tone", "error");
  ui::setGlyphIcon(delete_, "delete");
  changes->addWidget(cancel_);
  changes->addWidget(delete_);
  changes->addStretch(1);
  column->addLayout(changes);
  column->addStretch(1);
  connect(cancel_, &QPushButton::clicked, this, [this] { app::detached(cancelNow(), reportOn(this, context_)); });
  connect(delete_, &QPushButton::clicked, this, [this] { app::detached(deleteNow(), reportOn(this, context_)); });

  auto* scroll = new QScrollArea;
  scroll->setObjectName("payment-scroll");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(new ui::Narrow(content, 640));
  return scroll;
}

void PaymentScreen::redraw() {
  const l10n::PaymentsTexts& texts = context_.texts();
  const auto& value = view_->value();
  if (value.error()) {
    content_ = nullptr;
    // Emptied so that the receipt buttons and mayChange cannot act on a payment that is no longer
    // shown.
    shown_.reset();
    actions_->hide();
    return body_->showError(value.error());
  }
  // The first content waits for a value that has finished loading. Afterwards a value still
  // loading is drawn as it comes, and with no value the old content stays but the receipt buttons
  // go.
  if (!value.hasValue() || (value.loading() && content_ == nullptr)) {
    actions_->hide();
    if (content_ == nullptr) body_->showLoading();
    return;
  }
  // A copy, because receipts and file names are made from it later, outside this call. It must be
  // set before paymentPage below, as mayChange reads it.
  shown_ = *value.value();
  // The view answered without a payment. The empty state is built once and reused while the body
  // still shows it.
  if (!shown_) {
    content_ = nullptr;
    actions_->hide();
    if (missing_ == nullptr || body_->shown() != missing_) {
      missing_ = new ui::EmptyState(qtext(texts.somethingWrong()), "inbox");
      missing_->setObjectName("payment-missing");
      body_->showData(missing_);
    }
    return;
  }
  actions_->show();
  if (content_ == nullptr || body_->shown() != content_) {
    content_ = static_cast<QScrollArea*>(makeContent());
    body_->showData(content_);
  }
  // paymentPage turns the payment, the accounts known so far and the user's rights into ready
  // texts and flags, so this screen only applies its answer on what may be cancelled or deleted.
  const PaymentPage page = paymentPage(texts, *shown_, app::currentOf(accounts_), mayChange());
  ui::showNote(status_, page.status);
  setShownText(heading_, qtext(page.heading));
  setShownText(amount_, qtext(page.amount));
  setShownText(party_, qtext(page.party));
  fields_->show(page.fields);
  ui::showNote(madeBy_, page.madeBy);
  ui::setShown(settledBox_, !page.settled.empty());
  settled_->show(page.settled);
  ui::setShown(cancel_, page.mayCancel);
  ui::setShown(delete_, page.mayDelete);
  ui::chainFocus({settled_, cancel_, delete_});
}

// Lays the receipt out on the calling thread from shown_ as it is now; with no payment the bytes
// are empty. Layout errors are thrown to the caller.
QByteArray PaymentScreen::receiptPdf() const {
  if (!shown_) return {};
  const std::string pdf = data::documents::DocumentPdfs::receipt(context_.graph.printFonts(), *shown_);
  return QByteArray(pdf.data(), static_cast<qsizetype>(pdf.size()));
}

void PaymentScreen::preview() {
  if (shown_) app::detached(previewNow(), reportOn(this, context_));
}

void PaymentScreen::print() {
  if (!shown_) return;
  const QString job = platform::cleanFileName(qtext(receiptFileName(shown_->payment)));
  // Passes a function, so the receipt is laid out when it is called, from the payment shown at
  // that moment.
  app::detached(sharing::printOrSave(this, context_, [this] { return receiptPdf(); }, job,
                                     sharing::printPageFor(sharing::BillFormat::a4)),
                reportOn(this, context_));
}

void PaymentScreen::share() {
  if (shown_) app::detached(shareNow(), reportOn(this, context_));
}

QCoro::Task<void> PaymentScreen::previewNow() {
  // Taken before the wait: the screen can close during the preview, and no member may be used
  // afterwards until this has been checked.
  const QPointer<PaymentScreen> guard(this);
  const l10n::PaymentsTexts& texts = context_.texts();
  sharing::PreviewActions<std::string> actions = sharing::closeShareAndPrint(context_, "receipt-preview");
  // The bytes of the payment as it stands when the preview opens.
  sharing::PdfBytes bytes = [pdf = receiptPdf()] { return pdf; };
  QCoro::Task<std::optional<std::string>> showing = sharing::showPdfPreview<std::string>(
      this, context_, std::move(actions), "receipt-preview-pdf", std::move(bytes),
      qtext(shown_->payment.direction == "out" ? texts.paidOut() : texts.received()));
  const std::optional<std::string> chosen = co_await showing;
  if (!guard || !chosen) co_return;
  // These go through the buttons' own handlers, which test shown_ again and lay out a new receipt;
  // if the payment changed during the preview, what is printed or shared is the newer state.
  if (*chosen == "print") print();
  if (*chosen == "share") share();
}

// Must be started with a payment in shown_, which share checks; the file name is taken from it.
QCoro::Task<void> PaymentScreen::shareNow() {
  QByteArray bytes;
  // A layout failure is shown here and ends the action; failures of saving or sharing itself go to
  // reportOn.
  try {
    bytes = receiptPdf();
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
    co_return;
  }
  // The date comes from any device: it is cleaned before it names a file.
  const QString name = platform::cleanFileName(qtext(receiptFileName(shown_->payment)));
  QCoro::Task<void> sharing = sharing::saveOrShare(this, context_, std::move(bytes), "application/pdf", name);
  co_await sharing;
}

// Common path of cancelling and deleting: ask, make sure the screen still exists, then make the
// change. change may capture the screen, since it is called only after the guard is checked.
QCoro::Task<void> PaymentScreen::changeAfterAsking(ui::Question question, std::function<void()> change,
                                                   std::optional<std::string> done) {
  const QPointer<PaymentScreen> guard(this);
  auto asking = ui::ask(this, std::move(question));
  const bool yes = co_await std::move(asking);
  if (!guard || !yes) co_return;
  const l10n::PaymentsTexts& texts = context_.texts();
  try {
    change();
    // Cancelling passes no closing message and deleting passes one. It stands after change inside
    // the try, so a change that throws skips it and does not report success.
    if (done) ui::showMessage(this, texts, qtext(*done));
  } catch (...) {
    // Caught here, so reportOn does not see it and the failure is not shown twice.
    ui::showError(this, texts, std::current_exception());
  }
}

QCoro::Task<void> PaymentScreen::cancelNow() {
  const l10n::PaymentsTexts& texts = context_.texts();
  ui::Question question{.key = "cancel-payment-dialog",
                        .title = qtext(texts.cancelPayment()),
                        .text = qtext(texts.cancelPaymentConfirm()),
                        .no = qtext(texts.keepPayment()),
                        .yes = qtext(texts.cancelPayment()),
                        .noName = "keep-payment",
                        .yesName = "confirm-cancel-payment",
                        .yesTone = "error"};
  // A named task, not temporaries inside the awaited call: GCC 12 destroys those twice.
  QCoro::Task<void> changing = changeAfterAsking(
      std::move(question), [this] { context_.graph.repository()->money().cancelPayment(id_); }, std::nullopt);
  co_await std::move(changing);
}

QCoro::Task<void> PaymentScreen::deleteNow() {
  const l10n::PaymentsTexts& texts = context_.texts();
  ui::Question question{.key = "delete-payment-dialog",
                        .title = qtext(texts.deletePaymentTitle()),
                        .text = qtext(texts.deletePaymentHint()),
                        .no = qtext(texts.keepPayment()),
                        .yes = qtext(texts.delete_()),
                        .noName = "keep-payment",
                        .yesName = "confirm-delete-payment",
                        .yesTone = "error"};
  // Held in a named variable for the same reason as in cancelNow. On success the user sees the
  // deleted message; the page itself follows the payment view.
  QCoro::Task<void> changing = changeAfterAsking(
      std::move(question), [this] { context_.graph.repository()->money().deletePayment(id_); },
      texts.paymentDeleted());
  co_await std::move(changing);
}

}  // namespace tamvio::features::money
