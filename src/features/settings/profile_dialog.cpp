/*
 * Builds the business profile dialog, checks what was typed and stores only what differs. The
 * business is turned into a ProfileInput that fills the widgets, and each press of save reads them
 * back into a new one; checkProfile() decides whether it may be stored, and profileChanges() works
 * out the update against the business as it was on opening. The state and the extra detail rows
 * live in shared objects beside the widgets, because the handlers that change them and the one
 * that saves them must see the same values.
 */
#include "features/settings/profile_dialog.h"

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <functional>
#include <memory>

#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "core/picture/picture.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/settings_commands.h"
#include "domain/places/places.h"
#include "features/common/place_form.h"
#include "features/settings/profile_rules.h"
#include "features/settings/tile_row.h"
#include "features/common/more_details_editor.h"
#include "l10n/areas/settings.h"
#include "platform/platform_services.h"
#include "ui/dialog_frame.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/modal_dialog.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/state_picker.h"

namespace tamvio::features::settings {
namespace {

using ui::qtext;

constexpr int kDialogWidth = 480;
// A picture file larger than this is not read at all: no logo needs it.
constexpr qint64 kMostPictureFileBytes = 32 * 1024 * 1024;

QString optionalLabel(const l10n::SettingsTexts& t, const std::string& label) {
  return qtext(label + " " + t.optional());
}

// A picture of the profile: shown fitted in 120 x 56, chosen from a file
// through the picture shrinker, or removed. `changed` gets the new picture.
class PictureField : public QWidget {
public:
  // The field takes its own copy of the picture, so choosing or removing one changes nothing in
  // the business until the dialog is saved.
  PictureField(const char* name, const QString& label, std::optional<std::string> picture,
               app::PageContext& context, QWidget* parent)
      : QWidget(parent), context_(context), picture_(std::move(picture)) {
    setObjectName(name);
    const l10n::SettingsTexts& t = context.texts();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->addWidget(ui::plainLabel(label, {.style = "labelMedium", .tone = "muted", .wraps = true}, this));
    auto* row = new QHBoxLayout;
    shown_ = new QLabel(this);
    shown_->setObjectName(QString(name) + "-shown");
    shown_->setFixedSize(120, 56);
    shown_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(shown_);
    choose_ = ui::pickerButton(qtext(t.psChoosePicture()), "outlined", QString(name) + "-choose", this);
    row->addWidget(choose_);
    remove_ = new QPushButton(this);
    remove_->setObjectName(QString(name) + "-remove");
    remove_->setProperty("kind", "text");
    remove_->setIcon(ui::glyphIcon("close", palette().color(QPalette::ButtonText)));
    remove_->setToolTip(qtext(t.remove()));
    remove_->setAccessibleName(qtext(t.remove()));
    row->addWidget(remove_);
    row->addStretch(1);
    column->addLayout(row);
    connect(choose_, &QPushButton::clicked, this, [this] { choose(); });
    connect(remove_, &QPushButton::clicked, this, [this] {
      picture_.reset();
      show();
    });
    show();
  }

  // Read by the dialog at each save; empty means there is no picture, either from the start or
  // after a removal.
  const std::optional<std::string>& picture() const { return picture_; }

private:
  // Hides QWidget::show() within this class: a call here redraws the picture and its remove
  // button, and does not make the field itself visible. It must run after each change of picture_.
  void show() {
    shown_->clear();
    remove_->setVisible(picture_.has_value());
    shown_->setVisible(picture_.has_value());
    if (!picture_) return;
    if (const auto image = core::storedPicture(*picture_)) {
      // The picture is scaled to the largest size that fits with its proportions kept: 400 x 200
      // becomes 112 x 56, as the height is the tighter limit. Smaller pictures are enlarged in the
      // same way.
      shown_->setPixmap(QPixmap::fromImage(image->scaled(120, 56, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    } else {
      // A stored picture that cannot be decoded shows a glyph, which the icon font draws from this
      // name. The remove button stays visible, so such a picture can still be taken off.
      shown_->setFont(ui::iconFont(32));
      shown_->setText("broken_image");
    }
  }

  // The old picture stays until a new one has been read and shrunk, so a dismissed file dialog or
  // a failed file loses nothing.
  void choose() {
    const l10n::SettingsTexts& t = context_.texts();
    const auto path =
        context_.services.openFile(window(), {platform::FileFilter{"Pictures", {"*.png", "*.jpg", "*.jpeg"}}});
    if (!path) return;
    std::optional<std::string> shrunk;
    QFile file(*path);
    // The size is tested before readAll(), so an oversized file never gets into memory. It ends in
    // the same message as a file that cannot be opened or is no usable picture, as shrunk stays
    // empty in each case.
    if (file.open(QIODevice::ReadOnly) && file.size() <= kMostPictureFileBytes) {
      const QByteArray bytes = file.readAll();
      // The view only points into bytes, which therefore has to live until the call returns.
      shrunk = core::shrinkPicture(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    }
    if (!shrunk) {
      ui::showMessage(window(), t, qtext(t.psPictureNotRead()));
      return;
    }
    picture_ = std::move(shrunk);
    show();
  }

  app::PageContext& context_;
  std::optional<std::string> picture_;
  QLabel* shown_;
  QPushButton* choose_;
  QPushButton* remove_;
};

// Adds captioned inputs to one column. The owner is given apart from the column because the bank
// columns are filled before they are attached to any widget and could not supply a parent
// themselves.
struct Fields {
  QVBoxLayout* column;
  QWidget* owner;

  // A `most` of 0 sets no limit here. The label is repeated as the accessible name because the
  // caption above is a separate widget.
  QLineEdit* line(const char* name, const QString& label, const std::string& start, int most = 0,
                  const QString& hint = {}) {
    column->addWidget(ui::plainLabel(label, {.style = "labelMedium", .tone = "muted", .wraps = true}, owner));
    auto* edit = new QLineEdit(qtext(start), owner);
    edit->setObjectName(name);
    edit->setAccessibleName(label);
    edit->setPlaceholderText(hint);
    if (most > 0) edit->setMaxLength(most);
    column->addWidget(edit);
    return edit;
  }
  QPlainTextEdit* lines(const char* name, const QString& label, const std::string& start, int rows,
                        const QString& hint = {}) {
    column->addWidget(ui::plainLabel(label, {.style = "labelMedium", .tone = "muted", .wraps = true}, owner));
    auto* edit = new QPlainTextEdit(qtext(start), owner);
    edit->setObjectName(name);
    edit->setAccessibleName(label);
    edit->setPlaceholderText(hint);
    // Tab moves on to the next field and is not typed into the text, so the form can be walked
    // through by keyboard.
    edit->setTabChangesFocus(true);
    // Room for the given rows and 16 pixels more: a line spacing of 20 and 3 rows give 76.
    edit->setFixedHeight(edit->fontMetrics().lineSpacing() * rows + 16);
    column->addWidget(edit);
    return edit;
  }
  // An error line that starts hidden and so takes no room in the column; the save handler fills it
  // through ui::showNote().
  QLabel* note(const char* name) {
    auto* label = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "error", .wraps = true}, owner);
    label->setObjectName(name);
    label->hide();
    column->addWidget(label);
    return label;
  }
};

}  // namespace

// The business is taken by value, since the coroutine waits while the dialog is open and the
// caller's object may be gone by then. The context is only referred to and must outlive the
// dialog: it is used once more after the wait.
QCoro::Task<void> editBusinessProfile(QWidget* parent, app::PageContext& context, data::local::BusinessData business) {
  const l10n::SettingsTexts& t = context.texts();
  godowns::PlaceForm form = godowns::placeForm(parent, "profile-dialog", qtext(t.businessProfile()), kDialogWidth);
  QDialog* dialog = form.dialog;
  const ProfileInput start = profileInputOf(business);

  auto* scroll = ui::screenTallScroll(dialog, kDialogWidth);
  scroll->setObjectName("profile-scroll");
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 8, 0);
  column->setSpacing(4);
  Fields f{column, body};

  auto* name = f.line("profile-name", qtext(t.businessName()), start.name);
  QLabel* nameError = f.note("profile-name-error");
  auto* billName = f.line("profile-bill-name", optionalLabel(t, t.profileBillName()), start.billName, 255,
                          qtext(t.profileBillNameHint()));
  auto* tagline =
      f.line("profile-tagline", optionalLabel(t, t.psTagline()), start.tagline, 120, qtext(t.psTaglineHint()));
  auto* logo = new PictureField("profile-logo", optionalLabel(t, t.psLogo()), start.logo, context, body);
  column->addWidget(logo);
  auto* address = f.lines("profile-address", optionalLabel(t, t.fgAddress()), start.address, 2);
  auto* pincode = f.line("profile-pincode", optionalLabel(t, t.pincode()), start.pincode, 6);
  pincode->setInputMethodHints(Qt::ImhDigitsOnly);
  QLabel* pincodeError = f.note("profile-pincode-error");
  auto* phone = f.line("profile-phone", optionalLabel(t, t.phone()), start.phone);
  phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
  auto* email = f.line("profile-email", optionalLabel(t, t.psEmail()), start.email);
  email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
  QLabel* emailError = f.note("profile-email-error");
  auto* upi = f.line("profile-upi", qtext(t.upiId()), start.upi, 0, "sharmakirana@upi");
  // The rows live as long as the dialog's save button needs them.
  auto details = std::make_shared<setup::MoreDetailsRows>(
      business.moreDetails ? std::optional<std::string_view>(*business.moreDetails) : std::nullopt);
  // The editor is given the shared rows themselves, and the save handler reads them from
  // `details`. That handler's copy of the pointer keeps them alive.
  auto* more = new setup::MoreDetailsEditor(t, *details, qtext(t.moreDetailsHint()), body);
  more->setObjectName("profile-more-details");
  column->addWidget(more);
  auto* terms = f.lines("profile-terms", qtext(t.billTerms()), start.terms, 3, qtext(t.billTermsHint()));
  auto* termsCount = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "muted", .wraps = true}, body);
  termsCount->setObjectName("profile-terms-count");
  termsCount->setAlignment(Qt::AlignRight);
  column->addWidget(termsCount);
  // Runs on each change. Typing 1003 characters leaves the first 1000 and the count "1000/1000".
  // The signals are blocked while the text is replaced, or setPlainText() would call this again,
  // and the cursor is put at the end because replacing the text sends it to the start.
  const auto countTerms = [terms, termsCount] {
    // At most 1000 characters; what is typed past them is taken off.
    QString text = terms->toPlainText();
    if (text.size() > 1000) {
      text.truncate(1000);
      const QSignalBlocker quiet(terms);
      terms->setPlainText(text);
      terms->moveCursor(QTextCursor::End);
    }
    termsCount->setText(QString("%1/1000").arg(text.size()));
  };
  QObject::connect(terms, &QPlainTextEdit::textChanged, dialog, countTerms);
  // Called once by hand, as the stored text was set before the connection and would otherwise show
  // no count.
  countTerms();
  auto* bankHeading = ui::plainLabel(t.psBankDetails(), {.style = "titleSmall", .wraps = true}, body);
  bankHeading->setObjectName("profile-bank-heading");
  column->addSpacing(8);
  column->addWidget(bankHeading);
  auto* bankName = f.line("profile-bank-name", qtext(t.psBankName()), start.bankName, 100);
  // Account and IFSC stand side by side, each in a column of its own so that an error appears
  // under the field it is about. The stretch at the foot of each keeps both inputs level when only
  // one has an error.
  auto* bankRow = new QHBoxLayout;
  auto* accountColumn = new QVBoxLayout;
  auto* ifscColumn = new QVBoxLayout;
  Fields accountFields{accountColumn, body};
  Fields ifscFields{ifscColumn, body};
  auto* account = accountFields.line("profile-bank-account", qtext(t.psBankAccount()), start.bankAccount, 20);
  QLabel* accountError = accountFields.note("profile-bank-account-error");
  accountColumn->addStretch(1);
  auto* ifsc = ifscFields.line("profile-ifsc", "IFSC", start.ifsc, 11);
  godowns::typeInCapitals(ifsc);
  QLabel* ifscError = ifscFields.note("profile-ifsc-error");
  ifscColumn->addStretch(1);
  // A layout cannot be given a fixed width, so the IFSC column sits in a widget of 160 and the
  // account column takes the rest of the row.
  auto* ifscHolder = new QWidget(body);
  ifscHolder->setFixedWidth(160);
  ifscHolder->setLayout(ifscColumn);
  ifscColumn->setContentsMargins(0, 0, 0, 0);
  bankRow->addLayout(accountColumn, 1);
  bankRow->addWidget(ifscHolder, 0, Qt::AlignTop);
  column->addLayout(bankRow);
  auto* signature =
      new PictureField("profile-signature", optionalLabel(t, t.psSignature()), start.signature, context, body);
  column->addWidget(signature);

  // Starts as the stored state. Only the picker's callback writes to it, so with any GST mode
  // other than "none" the save reads back the same state it began with.
  auto state = std::make_shared<std::optional<std::string>>(start.stateCode);
  if (business.gstMode == "none") {
    column->addWidget(ui::plainLabel(t.state(), {.style = "labelMedium", .tone = "muted", .wraps = true}, body));
    auto* picker = new ui::StatePicker(t, *state, true,
                                       [state](std::optional<std::string> code) { *state = std::move(code); }, body);
    picker->setObjectName("profile-state");
    picker->field()->setObjectName("profile-state-choice");
    picker->field()->setAccessibleName(qtext(t.state()));
    column->addWidget(picker);
  } else {
    // The state follows the GSTIN here: shown, not chosen.
    const std::string stateText = domain::places::stateName(start.stateCode.value_or(""));
    // A GSTIN that is missing or empty is shown as "-".
    auto* shown = new QLineEdit(qtext(stateText + "  ·  " + t.gstin() + ": " +
                                      (business.gstin && !business.gstin->empty() ? *business.gstin : "-")),
                                body);
    shown->setObjectName("profile-state-shown");
    shown->setReadOnly(true);
    shown->setAccessibleName(qtext(t.state()));
    column->addWidget(ui::plainLabel(t.state(), {.style = "labelMedium", .tone = "muted", .wraps = true}, body));
    column->addWidget(shown);
  }
  auto* taxes = new TileRow("percent", qtext(t.tgProfileGst()), QString(), body);
  taxes->setObjectName("profile-taxes-link");
  taxes->showForward();
  column->addWidget(taxes);
  // The scroll area takes ownership of the body here, and with it of the fields built above.
  scroll->setWidget(body);
  form.column->addWidget(scroll);
  godowns::finish(form, t);

  // Captures the widget pointers and the shared state, not their contents, so each call gives the
  // form as it stands at that moment.
  const auto input = [=] {
    ProfileInput now;
    now.name = name->text().toStdString();
    now.billName = billName->text().toStdString();
    now.tagline = tagline->text().toStdString();
    now.address = address->toPlainText().toStdString();
    now.pincode = pincode->text().toStdString();
    now.phone = phone->text().toStdString();
    now.email = email->text().toStdString();
    now.upi = upi->text().toStdString();
    now.terms = terms->toPlainText().toStdString();
    now.bankName = bankName->text().toStdString();
    now.bankAccount = account->text().toStdString();
    now.ifsc = ifsc->text().toStdString();
    now.logo = logo->picture();
    now.signature = signature->picture();
    now.stateCode = *state;
    return now;
  };
  // Set by the tax link and read after the dialog has closed. The link rejects the dialog, so
  // edits not yet saved are dropped.
  auto openTaxes = std::make_shared<bool>(false);
  QObject::connect(taxes, &QPushButton::clicked, dialog, [dialog, openTaxes] {
    *openTaxes = true;
    dialog->reject();
  });
  // The lambda holds its own copies of the business and the shared pointers, and compares with
  // that business however often save is pressed.
  QObject::connect(form.save, &QPushButton::clicked, dialog, [=, &context] {
    const ProfileInput now = input();
    const ProfileErrors errors = checkProfile(context.texts(), now);
    // All notes are updated before anything returns, so every failing field is marked at once and
    // a corrected one loses its old message.
    ui::showNote(nameError, errors.name);
    ui::showNote(pincodeError, errors.pincode);
    ui::showNote(emailError, errors.email);
    ui::showNote(accountError, errors.bankAccount);
    ui::showNote(ifscError, errors.ifsc);
    // Called on its own line because inside the condition below a field error would skip it, and
    // the detail rows would not show their errors along with the others.
    const bool detailsFine = more->validate();
    if (errors.any() || !detailsFine) return;
    const core::JsonObject changes = profileChanges(business, now, *details);
    try {
      // Saving an untouched form writes nothing and just closes it.
      if (!changes.empty()) context.graph.repository()->settings().updateBusiness(changes);
      // Reached only when the update did not throw. After a failure the dialog stays open with
      // everything typed still in place.
      dialog->accept();
    } catch (...) {
      ui::showError(dialog, context.texts(), std::current_exception());
    }
  });
  name->setFocus();
  co_await ui::openUntilClosed(dialog);
  // The page is opened only now, once the modal dialog is out of its way.
  if (*openTaxes) context.router().push("/settings/taxes");
}

}  // namespace tamvio::features::settings
