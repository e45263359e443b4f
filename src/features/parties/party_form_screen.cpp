/*
 * Lets the user add a party or edit a stored one, and leaves through the router. The constructor
 * and load() fill fields_ from the given name or the stored party, keep a copy in started_ and
 * build the widgets. The switches and pickers write into fields_ as they change, while the text
 * boxes are read only by readFields(), which save() and leave() call first. save() checks the
 * fields and then adds the party or updates the columns that differ from loaded_; leave() asks
 * before typed changes are dropped.
 */
#include "features/parties/party_form_screen.h"

#include <algorithm>

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "app/errors/error_hooks.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/party_commands.h"
#include "data/repositories/party_reads.h"
#include "data/repositories/queries.h"
#include "l10n/areas/parties.h"
#include "ui/leave_guard.h"
#include "ui/icon_glyph.h"
#include "ui/app_bar.h"
#include "ui/async_view.h"
#include "ui/busy_run.h"
#include "ui/buttons.h"
#include "ui/dialog_frame.h"
#include "ui/message_bar.h"
#include "ui/page_column.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/question.h"
#include "ui/segmented_switch.h"
#include "ui/state_picker.h"

namespace tamvio::features::parties {
namespace {

using ui::qtext;

// Counted in UTF-16 units of the QString. The box accepts more; cut() drops the rest when the text
// is read.
constexpr int kAddressLimit = 500;

QLabel* errorLabel(const char* name) {
  auto* label = ui::plainLabel(QString(), {.style = "bodySmall", .wraps = true});
  label->setObjectName(name);
  ui::setTone(label, "error");
  label->hide();
  return label;
}

QLineEdit* lineEdit(const char* name, const std::string& text) {
  auto* edit = new QLineEdit;
  edit->setObjectName(name);
  edit->setText(qtext(text));
  return edit;
}

// An address box of two lines that Tab leaves, as the bill page's are.
QPlainTextEdit* addressBox(const char* name, const std::string& text) {
  auto* box = new QPlainTextEdit;
  box->setObjectName(name);
  box->setTabChangesFocus(true);
  box->setPlainText(qtext(text));
  const int line = box->fontMetrics().lineSpacing();
  // The frame and the document margin lie above and below the text, hence twice. With a line
  // spacing of 16, a frame of 1 and a margin of 4, the height is 2 * 16 + 2 * (1 + 4) = 42.
  const int frame = 2 * (box->frameWidth() + static_cast<int>(box->document()->documentMargin()));
  box->setFixedHeight(2 * line + frame);
  return box;
}

std::string cut(const QPlainTextEdit* box) { return box->toPlainText().left(kAddressLimit).toStdString(); }

QLabel* caption(const std::string& text, const char* name) {
  return ui::plainLabel(text, {.style = "labelLarge", .wraps = true, .name = name});
}

}  // namespace

PartyFormScreen::PartyFormScreen(app::PageContext& context, std::optional<std::string> id,
                                 std::optional<std::string> name, QWidget* parent)
    : QWidget(parent), context_(context), id_(std::move(id)) {
  setObjectName("party-form-screen");
  new ui::MessageBarHost(this);
  const l10n::PartiesTexts& texts = context_.texts();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(ui::appBar(qtext(id_ ? texts.editParty() : texts.addParty()),
                               [this] { app::detached(leave(), ui::reportUnhandled); }));
  body_ = new ui::AsyncView(texts);
  body_->setObjectName("party-form-body");
  column->addWidget(body_, 1);
  if (!id_) fields_ = newPartyFields(name);
  load();
}

// Tells a leave() still waiting for its answer that the screen is gone; that coroutine holds its
// own copy of alive_.
PartyFormScreen::~PartyFormScreen() { *alive_ = false; }

// Builds the form once fields_ is complete. A failed read shows the error and an unknown id
// returns early; in both cases no form is made, which save() and readFields() detect by a null
// name_.
void PartyFormScreen::load() {
  if (id_) {
    try {
      // Read once: the form does not follow later changes of the party.
      loaded_ = app::runOnce(context_.graph.queries().parties().party(*id_));
    } catch (...) {
      body_->showError(std::current_exception());
      return;
    }
    if (!loaded_) return;  // no such party: the progress indicator stays
    fields_ = fieldsOf(*loaded_);
  }
  // The state that leave() compares with. Taken before the widgets exist, so nothing they do on
  // being filled can enter it.
  started_ = fields_;
  auto* scroll = new QScrollArea;
  scroll->setObjectName("party-form-scroll");
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(makeForm());
  body_->showData(scroll);
  // The focus is set from the event loop, after the constructor has returned and the page can be
  // placed in its window. name_ as context and the QPointer both cover a field deleted before
  // that.
  QTimer::singleShot(0, name_, [name = QPointer<QLineEdit>(name_)] {
    if (name) name->setFocus();
  });
}

QWidget* PartyFormScreen::makeForm() {
  const l10n::PartiesTexts& texts = context_.texts();
  const std::string optional = " " + texts.optional();
  auto* form = new QWidget;
  form->setObjectName("party-form");
  QVBoxLayout* column = ui::pageColumn(form, 640);

  column->addWidget(caption(texts.partyName(), "party-name-label"));
  name_ = lineEdit("party-name", fields_.name);
  column->addWidget(name_);
  nameError_ = errorLabel("party-name-error");
  column->addWidget(nameError_);

  column->addWidget(caption(texts.phone() + optional, "party-phone-label"));
  phone_ = lineEdit("party-phone", fields_.phone);
  phone_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
  column->addWidget(phone_);

  column->addWidget(caption(texts.colType(), "party-type-label"));
  type_ = new ui::SegmentedSwitch({{"customer", qtext(texts.ppCustomer())},
                                   {"supplier", qtext(texts.bpSupplier())},
                                   {"both", qtext(texts.partyTypeBoth())}});
  type_->setObjectName("party-type");
  type_->setValue(qtext(fields_.type));
  // The switches and the price list get their value from fields_ before their change signal is
  // connected, so filling the form writes nothing back.
  connect(type_, &ui::SegmentedSwitch::valueChanged, this,
          [this](const QString& value) { fields_.type = value.toStdString(); });
  column->addWidget(type_, 0, Qt::AlignLeft);

  column->addWidget(caption(texts.gstin() + optional, "party-gstin-label"));
  gstin_ = lineEdit("party-gstin", fields_.gstin);
  gstin_->setMaxLength(15);
  column->addWidget(gstin_);
  gstinError_ = errorLabel("party-gstin-error");
  column->addWidget(gstinError_);

  // The picker carries its own "State" label.
  state_ = new ui::StatePicker(texts, fields_.stateCode, true,
                               [this](std::optional<std::string> code) { fields_.stateCode = std::move(code); });
  state_->setObjectName("party-state-picker");
  state_->field()->setObjectName("party-state");
  column->addWidget(state_);

  column->addWidget(caption(texts.billingAddress() + optional, "party-address-label"));
  address_ = addressBox("party-address", fields_.address);
  column->addWidget(address_);
  auto* pinRow = new QHBoxLayout;
  auto* pinColumn = new QVBoxLayout;
  pinColumn->addWidget(caption(texts.pincode() + optional, "party-pincode-label"));
  pincode_ = lineEdit("party-pincode", fields_.pincode);
  pincode_->setMaxLength(6);
  pincode_->setInputMethodHints(Qt::ImhDigitsOnly);
  pinColumn->addWidget(pincode_);
  pincodeError_ = errorLabel("party-pincode-error");
  pinColumn->addWidget(pincodeError_);
  pinRow->addLayout(pinColumn);
  pinRow->addStretch(1);
  column->addLayout(pinRow);

  column->addWidget(caption(texts.partyShippingAddress() + optional, "party-shipping-label"));
  shipping_ = addressBox("party-shipping-address", fields_.shippingAddress);
  column->addWidget(shipping_);
  column->addWidget(caption(texts.gstAddress() + optional, "party-gst-address-label"));
  gstAddress_ = addressBox("party-gst-address", fields_.gstAddress);
  column->addWidget(gstAddress_);

  column->addWidget(caption(texts.creditLimit() + optional, "party-credit-limit-label"));
  creditLimit_ = lineEdit("party-credit-limit", fields_.creditLimit);
  creditLimit_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  column->addWidget(creditLimit_);
  auto* limitHint = ui::plainLabel(texts.creditLimitHint(), {.style = "bodySmall", .tone = "muted", .wraps = true});
  limitHint->setObjectName("party-credit-limit-hint");
  column->addWidget(limitHint);
  creditLimitError_ = errorLabel("party-credit-limit-error");
  column->addWidget(creditLimitError_);

  // A customer's bills start at their price list's prices.
  if (context_.graph.views().partyPricesOn()) {
    column->addWidget(caption(texts.priceListForCustomer(), "party-price-list-label"));
    priceList_ = new QComboBox;
    priceList_->setObjectName("party-price-list");
    priceList_->setAccessibleName(qtext(texts.priceListForCustomer()));
    // The first row carries empty data and stands for no list; the change handler turns that data
    // into none.
    priceList_->addItem(qtext(texts.priceListNoList()), QString());
    const auto lists = app::runOnce(context_.graph.queries().parties().priceLists());
    for (const auto& list : lists) priceList_->addItem(qtext(list.name), qtext(list.id));
    // A list deleted since it was given shows as none; it stays stored unless another is chosen.
    priceList_->setCurrentIndex(std::max(0, priceList_->findData(qtext(fields_.priceListId.value_or("")))));
    // Connected after the current row is set. Otherwise the fall back to row 0 for a list that is
    // gone would clear priceListId, and saving would erase the stored one.
    connect(priceList_, &QComboBox::currentIndexChanged, this, [this](int index) {
      const std::string id = priceList_->itemData(index).toString().toStdString();
      fields_.priceListId = id.empty() ? std::nullopt : std::optional(id);
    });
    column->addWidget(priceList_, 0, Qt::AlignLeft);
  }

  // The old balance is taken only when the party is made.
  if (!id_) {
    // Only a new party has these widgets, so code that also runs for an edit tests opening_ and
    // openingError_ for null.
    column->addWidget(caption(texts.openingBalance() + optional, "party-opening-label"));
    openingSide_ = new ui::SegmentedSwitch({{"get", qtext(texts.openingGet())}, {"give", qtext(texts.openingGive())}});
    openingSide_->setObjectName("party-opening-side");
    // "give" is the shop owing the party: newPartyOf then turns the amount negative.
    openingSide_->setValue(fields_.openingWeOwe ? "give" : "get");
    connect(openingSide_, &ui::SegmentedSwitch::valueChanged, this,
            [this](const QString& value) { fields_.openingWeOwe = value == "give"; });
    column->addWidget(openingSide_, 0, Qt::AlignLeft);
    opening_ = lineEdit("party-opening", fields_.opening);
    opening_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    column->addWidget(opening_);
    openingError_ = errorLabel("party-opening-error");
    column->addWidget(openingError_);
  }

  saveButton_ = ui::makeButton(qtext(texts.save()), nullptr, "save-party");
  connect(saveButton_, &QPushButton::clicked, this, [this] { save(); });
  column->addWidget(saveButton_);
  column->addStretch(1);
  for (QLineEdit* edit : {name_, phone_, gstin_, pincode_, creditLimit_, opening_}) {
    if (edit != nullptr) connect(edit, &QLineEdit::returnPressed, this, [this] { save(); });
  }
  return form;
}

void PartyFormScreen::readFields() {
  if (name_ == nullptr) return;
  fields_.name = name_->text().toStdString();
  fields_.phone = phone_->text().toStdString();
  fields_.gstin = gstin_->text().toStdString();
  fields_.address = cut(address_);
  fields_.shippingAddress = cut(shipping_);
  fields_.gstAddress = cut(gstAddress_);
  fields_.pincode = pincode_->text().toStdString();
  fields_.creditLimit = creditLimit_->text().toStdString();
  if (opening_ != nullptr) fields_.opening = opening_->text().toStdString();
}

void PartyFormScreen::save() {
  // saving_ turns away a second call while one is under way, and a null name_ means there is no
  // form to save.
  if (saving_ || name_ == nullptr) return;
  const l10n::PartiesTexts& texts = context_.texts();
  readFields();
  const PartyFormErrors errors = checkFields(texts, fields_);
  // Each note is set at every attempt, with none too, so that a text from an earlier attempt does
  // not stay beside a corrected field.
  ui::showNote(nameError_, errors.name);
  ui::showNote(gstinError_, errors.gstin);
  ui::showNote(pincodeError_, errors.pincode);
  ui::showNote(creditLimitError_, errors.creditLimit);
  if (openingError_ != nullptr) ui::showNote(openingError_, errors.opening);
  if (errors.any()) return;
  saving_ = true;
  saveButton_->setEnabled(false);
  std::string newId;
  try {
    auto& commands = context_.graph.repository()->parties();
    if (loaded_) {
      // Compared with the party as read when the form opened. Only columns that differ are sent,
      // so a change made elsewhere meanwhile to another column is not overwritten; with no
      // difference nothing is written and the form still closes.
      const core::JsonObject changes = changedColumns(fields_, *loaded_);
      if (!changes.empty()) commands.updateParty(loaded_->id, changes);
    } else {
      const NewParty party = newPartyOf(fields_);
      newId = commands.addParty(party.name, party.phone, party.options);
    }
  } catch (...) {
    // After a failure the form stays open with the typed values and can be saved again; started_
    // is unchanged, so leaving still asks about them.
    saving_ = false;
    saveButton_->setEnabled(true);
    ui::showError(this, texts, std::current_exception());
    return;
  }
  saving_ = false;
  saveButton_->setEnabled(true);
  started_ = fields_;  // saved: nothing is left to ask about
  if (!loaded_) {
    app::Router& router = context_.router();
    // Opened from another page, the form hands the new id back. As the only page on the stack it
    // has no page to hand it to and falls through to goBack().
    if (router.stack().size() > 1) return router.handBack(newId);
  }
  goBack();
}

QCoro::Task<void> PartyFormScreen::leave() {
  // Escape or the back button can come again while the question is open; only one question is
  // asked at a time.
  if (asking_) co_return;
  readFields();
  // Compares the text as typed, so even an added space counts as a change. Without a form there is
  // nothing to lose.
  if (name_ == nullptr || fields_ == started_) {
    goBack();
    co_return;
  }
  // Copied into the coroutine's frame, because alive_ itself goes with the screen.
  const auto alive = alive_;
  const l10n::PartiesTexts& texts = context_.texts();
  asking_ = true;
  auto asking = ui::askLeaving(this, {.key = "party-leave",
                                      .title = qtext(texts.leavePartyTitle()),
                                      .body = qtext(texts.leavePartyBody()),
                                      .keep = qtext(texts.keepEditing()),
                                      .leave = qtext(texts.leave())});
  const bool yes = co_await std::move(asking);
  // The screen may have been deleted during the wait, so no member may be touched before this
  // test.
  if (!*alive) co_return;
  asking_ = false;
  if (yes) goBack();
}

void PartyFormScreen::goBack() {
  // When back() gives false the parties list is opened, so the form is left either way.
  if (!context_.router().back()) context_.router().go("/parties");
}

// Escape is the form's own, so that typed changes are asked about: the
// frame's shortcut would go back without asking.
bool PartyFormScreen::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    // Accepting the override makes Qt deliver Escape as an ordinary key press, which keyPressEvent
    // turns into leave(); otherwise a shortcut on Escape would take the key.
    event->accept();
    return true;
  }
  return QWidget::event(event);
}

void PartyFormScreen::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    app::detached(leave(), ui::reportUnhandled);
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace tamvio::features::parties
