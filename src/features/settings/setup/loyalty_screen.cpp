/*
 * Shows and saves the loyalty settings on a page that follows the business record. The constructor
 * builds the controls and ends in businessChanged(), which subscribes to the record and calls
 * fill(); later repository changes take the same path, and record changes call fill() alone.
 * settings_ is the page's own copy and is empty until a record has loaded: fill() sets it and the
 * switch edits its `on` flag. save() runs check(), builds the stored value with
 * LoyaltyForm::toStore and takes it over after the write.
 */
#include "features/settings/setup/loyalty_screen.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/providers/watched.h"
#include "app/root/page_context.h"
#include "core/business_date.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/settings_commands.h"
#include "features/settings/setup/loyalty_form.h"
#include "l10n/areas/settings_setup.h"
#include "ui/busy_indicator.h"
#include "ui/dialog_frame.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/narrow.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::setup {

using ui::qtext;

namespace {

}  // namespace

LoyaltyScreen::LoyaltyScreen(app::PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  setObjectName("loyalty-screen");
  const l10n::SettingsSetupTexts& texts = context_.texts();
  new ui::MessageBarHost(this);
  auto* column = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  bar->addWidget(ui::plainLabel(texts.loyaltyTitle(), {.style = "titleLarge", .wraps = true}), 1);
  save_ = ui::pickerButton(qtext(texts.save()), nullptr, "loyalty-save", this);
  ui::setGlyphIcon(save_, "check");
  bar->addWidget(save_);
  column->addLayout(bar);
  connect(save_, &QPushButton::clicked, this, [this] { save(); });
  loading_ = new ui::BusyIndicator;
  loading_->setObjectName("loyalty-loading");
  column->addWidget(loading_, 0, Qt::AlignCenter);

  form_ = new QWidget;
  form_->setObjectName("loyalty-form");
  auto* rows = new QVBoxLayout(form_);
  auto* switchRow = new QHBoxLayout;
  auto* words = new QVBoxLayout;
  words->setSpacing(0);
  words->addWidget(ui::plainLabel(texts.loyaltyOn(), {.style = "bodyLarge", .wraps = true}));
  words->addWidget(ui::plainLabel(texts.loyaltyOnHint(), {.style = "bodySmall", .tone = "muted", .wraps = true}));
  switchRow->addLayout(words, 1);
  on_ = new QCheckBox;
  on_->setObjectName("loyalty-on");
  on_->setAccessibleName(qtext(texts.loyaltyOn()));
  switchRow->addWidget(on_);
  rows->addLayout(switchRow);
  boxes_ = new QWidget;
  auto* boxColumn = new QVBoxLayout(boxes_);
  boxColumn->setContentsMargins(0, 8, 0, 0);
  // Adds one titled box with a hidden error line to boxColumn and returns the edit. The error
  // label is handed back through the reference, so spendError_ and its siblings are set here for
  // check() to show.
  const auto box = [&](const std::string& title, const char* name, bool rupee, QLabel*& error) {
    boxColumn->addWidget(ui::plainLabel(title, {.style = "labelMedium", .tone = "muted", .wraps = true}));
    auto* line = new QHBoxLayout;
    if (rupee) line->addWidget(ui::plainLabel(QStringLiteral("₹ "), {.style = "bodyLarge", .wraps = true}));
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setAccessibleName(qtext(title));
    edit->setInputMethodHints(rupee ? Qt::ImhFormattedNumbersOnly : Qt::ImhDigitsOnly);
    line->addWidget(edit, 1);
    boxColumn->addLayout(line);
    error = ui::plainLabel(texts.invalidAmount(), {.style = "bodySmall", .tone = "error", .wraps = true});
    error->setObjectName(QString(name) + "-error");
    error->hide();
    boxColumn->addWidget(error);
    // textEdited fires on typing but not on setText, so an error disappears once the user changes
    // the box.
    connect(edit, &QLineEdit::textEdited, error, &QWidget::hide);
    return edit;
  };
  spend_ = box(texts.loyaltySpendPerPoint(), "loyalty-spend", true, spendError_);
  value_ = box(texts.loyaltyPointValue(), "loyalty-value", true, valueError_);
  minimum_ = box(texts.loyaltyMinPoints(), "loyalty-min", false, minimumError_);
  boxColumn->addWidget(ui::plainLabel(texts.loyaltyNote(), {.style = "bodySmall", .tone = "muted", .wraps = true}));
  rows->addWidget(boxes_);
  rows->addStretch(1);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(new ui::Narrow(form_));
  column->addWidget(scroll, 1);
  scroll_ = scroll;
  connect(on_, &QCheckBox::toggled, this, [this](bool on) {
    if (settings_) settings_->on = on;  // the page's copy only: nothing is stored before Save
    showBoxes();
  });
  repositoryListening_ = context_.graph.repositoryChanged.listen([this] { businessChanged(); });
  // Comes last because fill() touches the controls built above. The listener covers later changes,
  // this call the first load.
  businessChanged();
}

LoyaltyScreen::~LoyaltyScreen() = default;

// Reads the rights anew each time. fill() is what applies the answer to the controls, so they show
// a change of rights at the next fill().
bool LoyaltyScreen::mayEdit() const {
  const auto rights = context_.graph.rights();
  return std::find(rights.begin(), rights.end(), "settings") != rights.end();
}

void LoyaltyScreen::businessChanged() {
  business_ = app::watched<app::LiveView<std::optional<data::local::BusinessData>>>(
      [&] { return context_.graph.views().business(); }, businessListening_, [this] { fill(); });
  // Shows the current state at once: the form if the view already has a record, otherwise the busy
  // indicator.
  fill();
}

// Visibility and editing rights are updated on each call, while the boxes are filled only as long
// as settings_ is empty, so typing is not overwritten.
void LoyaltyScreen::fill() {
  // Tested from the outside in: a view exists, it has a value, and that value holds a record. Each
  // later test relies on the one before.
  const bool loaded = business_ && business_->value().hasValue() && business_->value().value()->has_value();
  loading_->setVisible(!loaded);
  scroll_->setVisible(loaded);
  const bool edit = mayEdit();
  save_->setEnabled(loaded && edit);
  for (QWidget* control : {static_cast<QWidget*>(on_), static_cast<QWidget*>(spend_), static_cast<QWidget*>(value_),
                           static_cast<QWidget*>(minimum_)}) {
    control->setEnabled(edit);
  }
  if (!loaded || settings_) return;
  // Read once: later changes of the record leave the boxes alone.
  try {
    settings_ = domain::loyalty::LoyaltySettings::parse((*business_->value().value())->loyaltySettings);
  } catch (const std::exception&) {
    settings_ = domain::loyalty::LoyaltySettings{};
  }
  spend_->setText(qtext(LoyaltyForm::rupees(settings_->spendPerPointPaise)));
  value_->setText(qtext(LoyaltyForm::rupees(settings_->pointValuePaise)));
  minimum_->setText(QString::number(settings_->minPoints));
  // Without the blocker setChecked could run the toggled handler in the middle of filling.
  // showBoxes() is called directly instead, which also covers a tick that did not change and so
  // would send no signal.
  const QSignalBlocker quiet(on_);
  on_->setChecked(settings_->on);
  showBoxes();
}

void LoyaltyScreen::showBoxes() { boxes_->setVisible(settings_ && settings_->on); }

bool LoyaltyScreen::check() {
  if (!settings_ || !settings_->on) return true;  // hidden boxes are not checked
  const bool spend = LoyaltyForm::spendOk(spend_->text().toStdString());
  const bool value = LoyaltyForm::valueOk(value_->text().toStdString());
  const bool minimum = LoyaltyForm::minPoints(minimum_->text().toStdString()).has_value();
  // All three results are worked out before this, so every wrong box shows its error at once, not
  // just the first.
  spendError_->setVisible(!spend);
  valueError_->setVisible(!value);
  minimumError_->setVisible(!minimum);
  return spend && value && minimum;
}

void LoyaltyScreen::save() {
  if (!settings_ || !check()) return;
  const l10n::SettingsSetupTexts& texts = context_.texts();
  const auto stored = LoyaltyForm::toStore(*settings_, spend_->text().toStdString(), value_->text().toStdString(),
                                           minimum_->text().toStdString(), core::BusinessDate::today(context_.clock));
  try {
    context_.graph.repository()->settings().saveLoyalty(stored);
  } catch (...) {
    ui::showError(this, texts, std::current_exception());
    return;
  }
  // Takes over the `since` date that toStore may have set, so a later Save keeps it. After a
  // failed write this is not reached and the page's copy gets no new date.
  settings_ = stored;
  ui::showMessage(this, texts, qtext(texts.loyaltySaved()));
}

}  // namespace tamvio::features::setup
