/*
 * Shows the taxes settings and writes what is changed there. The live views and the repository
 * signal all lead to redraw(), which has taxesShown() work out the state and puts it into widgets
 * that are made once by build() and then kept. The same five sections move between a one-column
 * and a three-column arrangement as the width changes. A click runs a handler, often a coroutine
 * that waits for a dialog, and its write goes through guarded(), which tells failures and draws
 * the stored state again. gstBox_ tells whether the sections exist: it is null before the first
 * load and after a language change.
 */
#include "features/settings/setup/taxes_screen.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <functional>

#include "app/errors/error_hooks.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/providers/watched.h"
#include "app/root/page_context.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/settings_commands.h"
#include "domain/places/places.h"
#include "domain/tax/tax_groups.h"
#include "domain/tax/tax_switches.h"
#include "domain/tax/tds_tcs.h"
#include "features/common/pickers/tds_tcs_rate_dialog.h"
#include "features/settings/setup/tax_dialogs.h"
#include "features/settings/setup/tax_setup_rules.h"
#include "features/settings/setup/tds_tcs_switches.h"
#include "features/settings/settings_parts.h"
#include "l10n/areas/settings_setup.h"
#include "ui/busy_indicator.h"
#include "ui/busy_run.h"
#include "ui/buttons.h"
#include "ui/card.h"
#include "ui/dialog_frame.h"
#include "ui/focus_chain.h"
#include "ui/icon_glyph.h"
#include "ui/kept_rows.h"
#include "ui/message_bar.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/segmented_switch.h"

namespace tamvio::features::setup {

using data::local::TaxComponent;
using data::local::TaxRate;
using data::local::TdsTcsRate;
using domain::tax::TaxGroups;
using ui::qtext;

namespace {

QFrame* taxesDivider(QFrame::Shape shape) {
  auto* line = new QFrame;
  line->setFrameShape(shape);
  line->setProperty("role", "divider");
  return line;
}

// A row: the title over an optional subtitle on the left, the given widgets on the right.
QWidget* taxesRow(const QString& name, const QString& title, const QString& subtitle, std::vector<QWidget*> trailing,
             QLabel** titleLabel = nullptr, QLabel** subtitleLabel = nullptr) {
  auto* line = new QWidget;
  line->setObjectName(name);
  auto* across = new QHBoxLayout(line);
  across->setContentsMargins(0, 4, 0, 4);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  QLabel* head = ui::plainLabel(title, {.style = "bodyLarge", .wraps = true});
  head->setObjectName(name + "-title");
  texts->addWidget(head);
  if (titleLabel != nullptr) *titleLabel = head;
  // With an empty subtitle no label is made and subtitleLabel is left unwritten, so a caller that
  // fills the line later has to pass some text here.
  if (!subtitle.isEmpty()) {
    QLabel* under = ui::plainLabel(subtitle, {.style = "bodySmall", .tone = "muted", .wraps = true});
    under->setObjectName(name + "-subtitle");
    texts->addWidget(under);
    if (subtitleLabel != nullptr) *subtitleLabel = under;
  }
  across->addLayout(texts, 1);
  for (QWidget* widget : trailing) across->addWidget(widget, 0, Qt::AlignVCenter);
  return line;
}

QPushButton* iconAction(const QString& glyph, const QString& name, const QString& tip) {
  // The temporary byte array lives until the end of this statement, so the name's pointer is good
  // only during the call.
  QPushButton* button = ui::iconButton(glyph, name.toUtf8().constData());
  button->setToolTip(tip);
  button->setAccessibleName(tip);
  return button;
}

QPushButton* addButtonOf(const QString& text, const QString& name) {
  auto* button = ui::pickerButton(text, "text", name, nullptr);
  ui::setGlyphIcon(button, "add");
  return button;
}

// A section of the rate lists: heading with its add button, hint, divider.
void sectionHead(QVBoxLayout* column, const QString& name, const QString& title, QPushButton* add,
                 const QString& hint = {}) {
  auto* head = new QWidget;
  head->setObjectName(name);
  auto* across = new QHBoxLayout(head);
  across->setContentsMargins(0, 8, 0, 0);
  auto* text = ui::plainLabel(title, {.style = "titleMedium", .wraps = true});
  text->setObjectName(name + "-title");
  across->addWidget(text, 1);
  if (add != nullptr) across->addWidget(add);
  column->addWidget(head);
  if (!hint.isEmpty()) column->addWidget(ui::plainLabel(hint, {.style = "bodySmall", .tone = "muted", .wraps = true}));
  column->addWidget(taxesDivider(QFrame::HLine));
}

// The tone changes, and the label is styled again, only when it differs; "" is the label's own.
void toneIfChanged(QLabel* label, const char* tone) {
  // A label that never got a tone has no such property and reads as an empty string, so asking for
  // "" leaves it alone.
  if (label->property("tone").toString() != QLatin1String(tone)) ui::setTone(label, tone);
}

// A row of a rate list: the name over its line, the percentage (not for a
// group), and for a person who may edit the edit and on-off buttons. Named
// as the rows always were: the name, then "-title", "-subtitle", "-percent",
// "-edit" and "-toggle".
class TaxListRowWidget : public QWidget {
public:
  // Lays out the row but leaves the title, subtitle, percentage and on-off button blank; show()
  // has to follow before the row means anything. Only the edit button is complete here, as its
  // glyph and tip do not depend on the record.
  TaxListRowWidget(const l10n::SettingsSetupTexts& texts, const QString& name, const char* titleStyle,
                   bool withPercent, const std::string& editTip, std::function<void()> edit,
                   std::function<void()> toggle)
      : texts_(texts) {
    setObjectName(name);
    auto* across = new QHBoxLayout(this);
    across->setContentsMargins(0, 4, 0, 4);
    auto* words = new QVBoxLayout;
    words->setSpacing(0);
    title_ = ui::plainLabel(QString(), {.style = titleStyle, .wraps = true});
    title_->setObjectName(name + "-title");
    words->addWidget(title_);
    subtitle_ = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "muted", .wraps = true});
    subtitle_->setObjectName(name + "-subtitle");
    words->addWidget(subtitle_);
    across->addLayout(words, 1);
    if (withPercent) {
      // Stays null for a group, which is why show() tests it before use.
      percent_ = ui::plainLabel(QString(), {.style = "titleSmall"});
      percent_->setObjectName(name + "-percent");
      across->addWidget(percent_, 0, Qt::AlignVCenter);
    }
    edit_ = iconAction("edit", name + "-edit", qtext(editTip));
    across->addWidget(edit_, 0, Qt::AlignVCenter);
    toggle_ = iconAction(QString(), name + "-toggle", QString());
    across->addWidget(toggle_, 0, Qt::AlignVCenter);
    // The row itself is the context of both connections, so the callbacks go when the row is
    // deleted.
    QObject::connect(edit_, &QPushButton::clicked, this, std::move(edit));
    QObject::connect(toggle_, &QPushButton::clicked, this, std::move(toggle));
  }

  // Brings the row up to date with its record. It runs for kept rows on every redraw, so texts,
  // tones and tips are compared first and set only when they differ. The name hides
  // QWidget::show() for calls made through this class, so plain showing needs a QWidget pointer.
  void show(const TaxListRow& row, bool editable) {
    const auto text = [](QLabel* label, const std::string& shown) {
      if (label->text() != qtext(shown)) label->setText(qtext(shown));
    };
    text(title_, row.title);
    toneIfChanged(title_, row.active ? "" : "muted");
    text(subtitle_, row.subtitle);
    subtitle_->setVisible(!row.subtitle.empty());
    if (percent_ != nullptr) {
      text(percent_, row.percent);
      toneIfChanged(percent_, row.active ? "" : "muted");
    }
    const QString glyph = row.active ? "toggle_on" : "toggle_off";
    // The button's text is the glyph's name, so comparing the text tells whether the switch
    // picture is already right.
    if (toggle_->text() != glyph) toggle_->setText(glyph);
    const QString tip = qtext(row.active ? texts_.tgSwitchOff() : texts_.tgSwitchOn());
    if (toggle_->toolTip() != tip) {
      toggle_->setToolTip(tip);
      toggle_->setAccessibleName(tip);
    }
    edit_->setVisible(editable);
    toggle_->setVisible(editable);
  }
  QPushButton* edit() const { return edit_; }
  QPushButton* toggle() const { return toggle_; }

private:
  // Held by reference and read at each show(), so the texts must outlive the row.
  const l10n::SettingsSetupTexts& texts_;
  QLabel* title_;
  QLabel* subtitle_;
  QLabel* percent_ = nullptr;
  QPushButton* edit_;
  QPushButton* toggle_;
};

// What a list's live view holds, none while it has not read.
template <typename Row>
std::vector<Row> listOf(const std::shared_ptr<app::LiveView<std::vector<Row>>>& view) {
  // Gives a copy, so a caller can go on looping over it while its own write makes the view change.
  // A missing view and one without a value both give an empty list.
  return view && view->value().hasValue() ? *view->value().value() : std::vector<Row>{};
}

// Sets a switch to what is stored, without telling: the change is not the person's.
void checkQuietly(QCheckBox* box, bool on) {
  if (box->isChecked() == on) return;
  // toggled is connected to setSwitch(), so without the blocker every redraw that corrects a box
  // would write the value back to the store.
  const QSignalBlocker quiet(box);
  box->setChecked(on);
}

}  // namespace

TaxesScreen::TaxesScreen(app::PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  setObjectName("taxes-screen");
  new ui::MessageBarHost(this);
  auto* column = new QVBoxLayout(this);
  title_ = ui::plainLabel(QString(), {.style = "titleLarge", .wraps = true});
  title_->setObjectName("taxes-title");
  column->addWidget(title_);
  body_ = new QWidget(this);
  body_->setObjectName("taxes-body");
  // build() casts the body's layout back to QVBoxLayout, so the type chosen here has to stay.
  auto* outer = new QVBoxLayout(body_);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* waiting = new ui::BusyIndicator;
  waiting->setObjectName("taxes-loading");
  waiting_ = waiting;
  outer->addWidget(waiting_, 1, Qt::AlignCenter);
  column->addWidget(body_, 1);
  // The rights and the device's write permission come with the repository, and so do the views.
  repositoryListening_ = context_.graph.repositoryChanged.listen([this] {
    // First the views, then the drawing: redraw() reads the view pointers that watch() replaces.
    watch();
    redraw();
  });
  watch();
  redraw();
}

TaxesScreen::~TaxesScreen() = default;

// Fetches the four views afresh and listens to each. It runs again whenever the repository
// changes, so the members must not be taken as fixed for the page's life. Every listener calls the
// same full redraw(), so the views may arrive in any order.
void TaxesScreen::watch() {
  auto& views = context_.graph.views();
  business_ = app::watched<app::LiveView<std::optional<data::local::BusinessData>>>(
      [&] { return views.business(); }, businessListening_, [this] { redraw(); });
  components_ = app::watched<app::LiveView<std::vector<TaxComponent>>>(
      [&] { return views.taxComponents(); }, componentsListening_, [this] { redraw(); });
  groups_ = app::watched<app::LiveView<std::vector<TaxRate>>>([&] { return views.taxRates(); }, groupsListening_,
                                                                  [this] { redraw(); });
  tdsTcsRates_ = app::watched<app::LiveView<std::vector<TdsTcsRate>>>(
      [&] { return views.tdsTcsRates(); }, tdsTcsListening_, [this] { redraw(); });
}

// Asks for the rights anew at each redraw and keeps no answer, so a change of rights shows with
// the next drawing.
bool TaxesScreen::canEdit() const {
  const auto rights = context_.graph.rights();
  return std::find(rights.begin(), rights.end(), "settings") != rights.end();
}

// Runs a write and deals with whatever it throws, so callers need no try of their own. The action
// must do its work before it returns: a failure that comes later would escape the try. groupRateBp
// is only passed on for the text of a refused group.
void TaxesScreen::guarded(const std::function<void()>& action, std::int64_t groupRateBp) {
  try {
    action();
  } catch (...) {
    // Held as a pointer because taxRefusalText() rethrows it to learn its type, and showError()
    // may still need the same failure afterwards.
    const auto failure = std::current_exception();
    // A page that is out of view by now shows no message and is not redrawn here.
    if (!isVisible()) return;
    if (const auto message = taxRefusalText(context_.texts(), failure, groupRateBp)) {
      ui::showMessage(this, context_.texts(), qtext(*message));
    } else {
      ui::showError(this, context_.texts(), failure);
    }
    redraw();  // a switch that was turned shows what is stored again
  }
}

void TaxesScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (firstShown_) return;
  // Set before the timer is started, so showing the page again never queues a second run, even
  // when the first one fails.
  firstShown_ = true;
  // Once, after the first frame: the built-in rates of a business that has none.
  QTimer::singleShot(0, this, [this] {
    try {
      if (auto repository = context_.graph.repository()) repository->settings().ensureTaxParts();
    } catch (...) {
      ui::showError(this, context_.texts(), std::current_exception());
    }
  });
}

void TaxesScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Before the first build there is nothing to move, and build() measures the width itself. After
  // that only crossing kWideFrom moves the sections; other resizes are left to the layouts.
  if (gstBox_ != nullptr && (event->size().width() >= kWideFrom) != wide_) arrange();
}

void TaxesScreen::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::LanguageChange || gstBox_ == nullptr) return;
  // Every fixed text is in the old language: the sections are made again, once.
  rateRows_.reset();
  groupRows_.reset();
  parts_.clear();
  // Each section sits in one of these two, so deleting both takes all the sections along.
  for (QWidget* arrangement : {static_cast<QWidget*>(narrow_), wideRow_}) {
    body_->layout()->removeWidget(arrangement);
    // deleteLater() waits for the event loop, so the old arrangement is taken out of the layout
    // and hidden at once; otherwise it would stand beside the new one for a moment.
    arrangement->hide();
    arrangement->deleteLater();
  }
  narrow_ = nullptr;
  wideRow_ = nullptr;
  wideScrolls_.clear();
  wideColumns_.clear();
  // Makes redraw() build again. The other section pointers keep their old values until build()
  // overwrites them, so they may be used only after gstBox_ has been tested.
  gstBox_ = nullptr;
  redraw();
}

// Makes the five sections and both empty arrangements, then lets arrange() fill the one that fits.
// redraw() calls it with the business record loaded and the busy indicator already hidden, which
// arrange() relies on to show the result.
void TaxesScreen::build() {
  const auto scrollOf = [](QWidget* content) {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    return scroll;
  };
  // Hands back the layout and, through the reference, the widget that carries it; the caller
  // passes that widget to scrollOf(), whose scroll area then owns it.
  const auto columnOf = [](QWidget*& holder) {
    holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(16, 8, 16, 48);
    column->setSpacing(0);
    return column;
  };
  // The sections in the order they were always made, which is the keys' order.
  gstBox_ = gstSection();
  tdsTcsBox_ = tdsTcsSection();
  otherBox_ = otherTaxes();
  ratesBox_ = ratesSection();
  groupsBox_ = groupsSection();

  // One column: what stays between the sections; arrange() puts them in.
  QWidget* only = nullptr;
  narrowColumn_ = columnOf(only);
  // These four items, line, line, space and stretch, are counted by the fixed positions in
  // arrange(). Adding or removing one means changing those numbers too.
  narrowColumn_->addWidget(taxesDivider(QFrame::HLine));
  narrowColumn_->addWidget(taxesDivider(QFrame::HLine));
  narrowColumn_->addSpacing(16);
  narrowColumn_->addStretch(1);
  narrow_ = scrollOf(only);
  // Three columns with a line between each.
  wideRow_ = new QWidget;
  auto* three = new QHBoxLayout(wideRow_);
  three->setContentsMargins(0, 0, 0, 0);
  three->setSpacing(0);
  for (int at = 0; at < 3; ++at) {
    QWidget* holder = nullptr;
    QVBoxLayout* column = columnOf(holder);
    // Only the first column has this space, which parts the TDS section from the card below it, so
    // the card goes in at position 3 and not 2.
    if (at == 0) column->addSpacing(16);
    column->addStretch(1);
    wideColumns_.push_back(column);
    wideScrolls_.push_back(scrollOf(holder));
    if (at > 0) three->addWidget(taxesDivider(QFrame::VLine));
    three->addWidget(wideScrolls_.back(), 1);
  }
  auto* outer = static_cast<QVBoxLayout*>(body_->layout());
  outer->addWidget(wideRow_, 1);
  outer->addWidget(narrow_, 1);
  wide_ = width() >= kWideFrom;
  arrange();
}

// Moves the sections into the arrangement the width asks for. The widgets
// are the same ones, so what was typed and ticked stays, and so does the key
// focus, which a move to another parent would drop.
void TaxesScreen::arrange() {
  wide_ = width() >= kWideFrom;
  const QPointer<QWidget> focused = QApplication::focusWidget();
  const bool focusHere = focused != nullptr && body_->isAncestorOf(focused);
  // The arrangement being left: when the page is wide now, it was narrow. On the wide side the
  // first column stands for the scroll position, and the other two columns neither give nor
  // receive one.
  QScrollArea* before = wide_ ? narrow_ : wideScrolls_.front();
  const int scrolled = before->verticalScrollBar()->value();
  // Taking a widget out of a layout that does not hold it does nothing, so there is no need to
  // know where each section was. Afterwards every column is back to the fixed items from build(),
  // which the positions below count on.
  for (QWidget* section : {gstBox_, tdsTcsBox_, ratesBox_, groupsBox_, otherBox_}) {
    narrowColumn_->removeWidget(section);
    for (QVBoxLayout* column : wideColumns_) column->removeWidget(section);
  }
  if (wide_) {
    wideColumns_[0]->insertWidget(0, gstBox_);
    wideColumns_[0]->insertWidget(1, tdsTcsBox_);
    wideColumns_[0]->insertWidget(3, otherBox_);  // after the room under the TDS part
    wideColumns_[1]->insertWidget(0, ratesBox_);
    wideColumns_[2]->insertWidget(0, groupsBox_);
  } else {
    // The order of these calls matters, as each position counts what was put in before. Starting
    // from line, line, space, stretch, the first two calls give GST, TDS, line, line, space,
    // stretch. Rates at 3 land between the lines, groups at 5 after the second line, and the card
    // at 7 between the space and the stretch.
    narrowColumn_->insertWidget(0, gstBox_);
    narrowColumn_->insertWidget(1, tdsTcsBox_);
    narrowColumn_->insertWidget(3, ratesBox_);   // after the first line
    narrowColumn_->insertWidget(5, groupsBox_);  // after the second
    narrowColumn_->insertWidget(7, otherBox_);   // after the room
  }
  // Qt hides a widget that changes its parent, so each section is shown again here, in time for
  // the visibility test on the focus below.
  for (QWidget* section : {gstBox_, tdsTcsBox_, ratesBox_, groupsBox_, otherBox_}) section->show();
  // isHidden() looks at the indicator's own flag. isVisible() would also be false while the whole
  // page is not on screen, and would pass for loaded then.
  const bool loaded = waiting_->isHidden();
  narrow_->setVisible(loaded && !wide_);
  wideRow_->setVisible(loaded && wide_);
  QScrollArea* after = wide_ ? wideScrolls_.front() : narrow_;
  // Sizes the content first, because the scroll bar cuts a value to its current range and a range
  // from before the move could be too short.
  after->widget()->adjustSize();
  after->verticalScrollBar()->setValue(scrolled);
  // Focus is given back only if it was inside the body before the move. The pointer is tested
  // again because the widget may have gone or become unusable meanwhile.
  if (focusHere && focused && focused->isVisible() && focused->isEnabled()) focused->setFocus(Qt::OtherFocusReason);
}

// Brings the whole page in line with the stored state. It may be called at any time and any number
// of times: before the business is read it shows only the title and the busy indicator, and later
// calls change what differs and keep the widgets. Failed writes and a cancelled dialog use it to
// undo what a control shows.
void TaxesScreen::redraw() {
  const l10n::SettingsSetupTexts& texts = context_.texts();
  if (title_->text() != qtext(texts.tgTitle())) title_->setText(qtext(texts.tgTitle()));
  // Three things can be missing: the view itself, its first reading, and the business record
  // within that reading.
  const bool loaded = business_ && business_->value().hasValue() && business_->value().value()->has_value();
  waiting_->setVisible(!loaded);
  if (!loaded) {
    // Both are null until the first build, and again after a language change.
    if (narrow_ != nullptr) narrow_->hide();
    if (wideRow_ != nullptr) wideRow_->hide();
    return;
  }
  // Has to come after the indicator was hidden above, since arrange() takes that as the sign that
  // the page is loaded.
  if (gstBox_ == nullptr) build();
  narrow_->setVisible(!wide_);
  wideRow_->setVisible(wide_);
  const TaxesShown shown = taxesShown(texts, **business_->value().value(), listOf(components_), listOf(groups_),
                                      listOf(tdsTcsRates_), canEdit());
  // Kept as a member because the row lists' update callbacks read it. It must be set before any
  // list is shown below, or the rows would draw with the former right.
  editable_ = shown.editable;

  // Should this change be announced, chooseMode() ends at once, because the mode it gets is the
  // one already stored.
  if (mode_->value() != qtext(shown.gstMode)) mode_->setValue(qtext(shown.gstMode));
  mode_->setEnabled(shown.editable);
  compositionHint_->setVisible(shown.compositionHint);
  gstinRow_->setVisible(shown.gstinRow);
  if (shown.gstinRow) {
    if (gstinTitle_->text() != qtext(shown.gstinTitle)) gstinTitle_->setText(qtext(shown.gstinTitle));
    if (gstinSubtitle_->text() != qtext(shown.gstinSubtitle)) gstinSubtitle_->setText(qtext(shown.gstinSubtitle));
  }
  gstinChange_->setVisible(shown.editable);
  checkQuietly(hsn_, shown.hsnOn);
  hsn_->setEnabled(shown.hsnEnabled);
  hsnLock_->setVisible(shown.hsnLocked);
  hsnLockedLine_->setVisible(shown.hsnLocked);
  checkQuietly(place_, shown.placeOn);
  place_->setEnabled(shown.placeEnabled);

  // Collects the controls in the order the Tab key is to follow. Hidden buttons are added too, so
  // the chain does not depend on the right to edit.
  std::vector<QWidget*> keys{gstinChange_, hsn_, place_};
  const auto rowsOf = [&keys](Rows& list, const std::vector<TaxListRow>& rows) {
    // The list has to be shown first, as that is what gives a new record its widget; the lookup
    // below uses the result straight away. The cast holds because each list's factory makes
    // nothing but TaxListRowWidget.
    list.show(rows);
    std::vector<QWidget*> shownRows;
    for (const TaxListRow& row : rows) {
      auto* widget = static_cast<TaxListRowWidget*>(list.find(row.id));
      shownRows.push_back(widget);
      keys.push_back(widget->edit());
      keys.push_back(widget->toggle());
    }
    ui::stackInOrder(shownRows);
  };
  // Pairs widgets and state by position, as both sides list TDS before TCS. The loop stops at the
  // shorter of the two.
  for (std::size_t at = 0; at < parts_.size() && at < shown.tdsTcs.size(); ++at) {
    TdsTcsPart& part = parts_[at];
    const TdsTcsShown& state = shown.tdsTcs[at];
    checkQuietly(part.toggle, state.on);
    part.toggle->setEnabled(shown.editable);
    keys.push_back(part.toggle);
    // Hides the line for no rates and the add button along with the rows, so the empty rates of a
    // kind that is switched off never show as that line.
    part.rows->setVisible(state.on);
    part.empty->setVisible(state.rates.empty());
    rowsOf(*part.list, state.rates);
    part.add->setVisible(shown.editable);
    keys.push_back(part.add);
  }
  addRate_->setVisible(shown.editable);
  keys.push_back(addRate_);
  rowsOf(*rateRows_, shown.rates);
  addGroup_->setVisible(shown.editable);
  keys.push_back(addGroup_);
  rowsOf(*groupRows_, shown.groups);
  // Comes last, when the row buttons of all lists exist and have been collected.
  ui::chainFocus(keys);
}

// ---- GST

QWidget* TaxesScreen::gstSection() {
  const l10n::SettingsSetupTexts& texts = context_.texts();
  auto* section = new QWidget;
  auto* column = new QVBoxLayout(section);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(ui::plainLabel(texts.tgGstSettings(), {.style = "titleMedium", .wraps = true}));
  column->addWidget(taxesDivider(QFrame::HLine));
  column->addWidget(ui::plainLabel(texts.tgRegistration(), {.style = "titleSmall", .wraps = true}));
  // The first word of each pair is the stored gst_mode itself. It travels unchanged through
  // valueChanged into chooseMode() and from there into the business record.
  mode_ = new ui::SegmentedSwitch({{"none", qtext(texts.tgNotRegistered())},
                                   {"regular", qtext(texts.tgRegular())},
                                   {"composition", qtext(texts.tgComposition())}});
  mode_->setObjectName("gst-mode");
  column->addWidget(mode_);
  connect(mode_, &ui::SegmentedSwitch::valueChanged, this, [this](const QString& value) {
    // The handler may wait for a dialog, so it runs on by itself; a failure that gets past
    // guarded() ends in reportUnhandled.
    app::detached(chooseMode(value.toStdString()), ui::reportUnhandled);
  });
  compositionHint_ = ui::plainLabel(texts.tgCompositionHint(), {.style = "bodySmall", .tone = "muted", .wraps = true});
  compositionHint_->setObjectName("gst-composition-hint");
  column->addWidget(compositionHint_);
  // Made before its row because taxesRow() takes the finished widgets. redraw() hides the button,
  // not the row, for a person who may not edit.
  gstinChange_ = ui::pickerButton(qtext(texts.change()), "text", "gstin-change", nullptr);
  connect(gstinChange_, &QPushButton::clicked, this, [this] { app::detached(changeGstin(), ui::reportUnhandled); });
  // The row's texts are the registration's; " " makes the state's line.
  gstinRow_ = taxesRow("gstin-row", QString(), " ", {gstinChange_}, &gstinTitle_, &gstinSubtitle_);
  column->addWidget(gstinRow_);
  // HSN: always on and locked for a regular business.
  hsn_ = new QCheckBox;
  hsn_->setObjectName("tax-hsn");
  hsn_->setAccessibleName(qtext(texts.tgHsn()));
  hsnLock_ = ui::iconLabel("lock", 18, "muted", nullptr);
  // The subtitle label is caught in hsnLockedLine_ so that redraw() can show it, together with the
  // lock, for a regular business only.
  column->addWidget(
      taxesRow("tax-hsn-row", qtext(texts.tgHsn()), qtext(texts.tgHsnLocked()), {hsnLock_, hsn_}, nullptr, &hsnLockedLine_));
  connect(hsn_, &QCheckBox::toggled, this, [this](bool on) { setSwitch("hsn", on); });
  place_ = new QCheckBox;
  place_->setObjectName("tax-place-of-supply");
  place_->setAccessibleName(qtext(texts.tgPlaceOfSupply()));
  column->addWidget(
      taxesRow("tax-place-of-supply-row", qtext(texts.tgPlaceOfSupply()), qtext(texts.tgPlaceOfSupplyHint()), {place_}));
  connect(place_, &QCheckBox::toggled, this, [this](bool on) { setSwitch("place_of_supply", on); });
  return section;
}

// Writes one switch under its stored key: hsn, place_of_supply, tds or tcs. The key is the only
// one handed over, so the call says nothing about the other switches.
void TaxesScreen::setSwitch(const char* key, bool on) {
  guarded([&] { context_.graph.repository()->settings().saveTaxSettings({{key, on}}); });
}

// Changes the registration mode, asking for the GSTIN and state first where they are needed. The
// mode is taken by value because the coroutine can outlive the caller's string while the dialog is
// open.
QCoro::Task<void> TaxesScreen::chooseMode(std::string mode) {
  QPointer<TaxesScreen> guard(this);
  // Flattens two layers, not read yet and no record, into one optional. It is a copy, so a change
  // of the view during the dialog does not touch it.
  const auto business = business_->value().value().value_or(std::nullopt);
  if (!business || mode == business->gstMode) co_return;
  if (mode == "none") {
    guarded([&] { context_.graph.repository()->settings().updateBusiness({{"gst_mode", "none"}}); });
    co_return;
  }
  std::optional<std::pair<std::string, std::string>> registration;
  // Both must be there and not empty to skip the dialog. If one is missing the dialog opens with
  // whatever is known, and both values are then taken from its answer.
  if (business->gstin && !business->gstin->empty() && business->stateCode && !business->stateCode->empty()) {
    registration = std::pair{*business->gstin, *business->stateCode};
  } else {
    registration = co_await askGstin(this, context_.texts(), business->gstin, business->stateCode);
  }
  // The page may have been closed while the dialog was open, so this test must precede every use
  // of a member.
  if (!guard) co_return;
  if (!registration) {
    redraw();  // the segment chosen before stays
    co_return;
  }
  // Mode, GSTIN and state code go in one call, so the mode is not sent ahead of the registration
  // it needs.
  guarded([&] {
    context_.graph.repository()->settings().updateBusiness(
        {{"gst_mode", mode}, {"gstin", registration->first}, {"state_code", registration->second}});
  });
}

// Replaces the GSTIN and state and leaves the mode out of the change. Cancelling needs no redraw
// here, unlike in chooseMode(), because the click altered nothing on the page.
QCoro::Task<void> TaxesScreen::changeGstin() {
  QPointer<TaxesScreen> guard(this);
  const auto business = business_->value().value().value_or(std::nullopt);
  if (!business) co_return;
  const auto registration = co_await askGstin(this, context_.texts(), business->gstin, business->stateCode);
  if (!guard || !registration) co_return;
  guarded([&] {
    context_.graph.repository()->settings().updateBusiness(
        {{"gstin", registration->first}, {"state_code", registration->second}});
  });
}

// A fixed card without any state: redraw() never touches it, and its texts change only when the
// sections are made again.
QWidget* TaxesScreen::otherTaxes() {
  const l10n::SettingsSetupTexts& texts = context_.texts();
  auto* card = new ui::Card;
  card->setObjectName("other-taxes");
  auto* head = new QHBoxLayout;
  head->addWidget(ui::plainLabel(texts.tgOtherTaxes(), {.style = "titleMedium", .wraps = true}), 1);
  auto* chip = ui::plainLabel(texts.tgComingLater(), {.style = "labelSmall", .tone = "muted"});
  head->addWidget(chip);
  card->content()->addLayout(head);
  for (const std::string& text : {texts.tgCess(), texts.tgReverseCharge()}) {
    auto* line = new QHBoxLayout;
    line->addWidget(ui::iconLabel("schedule", 18, "muted", nullptr), 0, Qt::AlignTop);
    line->addWidget(ui::plainLabel(text, {.style = "bodyMedium", .tone = "muted", .wraps = true}), 1);
    card->content()->addLayout(line);
  }
  return card;
}

// ---- TDS and TCS

QWidget* TaxesScreen::tdsTcsSection() {
  const l10n::SettingsSetupTexts& texts = context_.texts();
  auto* section = new QWidget;
  auto* column = new QVBoxLayout(section);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addSpacing(16);
  column->addWidget(ui::plainLabel(texts.ttTitle(), {.style = "titleMedium", .wraps = true}));
  column->addWidget(taxesDivider(QFrame::HLine));
  struct Words {
    std::string kind;
    std::string title, hint, empty, add;
  };
  // Must keep the order of the entries taxesShown() makes, because redraw() pairs the two by
  // index.
  const std::vector<Words> words{
      {"tds", texts.ttTds(), texts.ttTdsHint(), texts.ttNoTdsRates(), texts.ttAddTdsRate()},
      {"tcs", texts.ttTcs(), texts.ttTcsHint(), texts.ttNoTcsRates(), texts.ttAddTcsRate()},
  };
  for (const Words& each : words) {
    const QString key = qtext(each.kind);
    TdsTcsPart part;
    part.kind = each.kind;
    part.toggle = new QCheckBox;
    part.toggle->setObjectName(key + "-switch");
    part.toggle->setAccessibleName(qtext(each.title));
    column->addWidget(taxesRow(key + "-switch-row", qtext(each.title), qtext(each.hint), {part.toggle}));
    // The kind is copied into the lambda, as the table is gone once this function returns.
    // setSwitch() wants a plain character pointer, so the word is mapped to a literal.
    connect(part.toggle, &QCheckBox::toggled, this,
            [this, kind = each.kind](bool on) { setSwitch(kind == "tds" ? "tds" : "tcs", on); });
    // One holder for the line, the rows and the button, so redraw() can hide the lot when the
    // switch is off.
    part.rows = new QWidget;
    auto* indented = new QVBoxLayout(part.rows);
    indented->setContentsMargins(24, 0, 0, 8);
    indented->setSpacing(0);
    part.empty = ui::plainLabel(each.empty, {.style = "bodySmall", .tone = "muted", .wraps = true});
    part.empty->setObjectName(key + "-empty");
    indented->addWidget(part.empty);
    part.add = addButtonOf(qtext(each.add), key + "-add");
    connect(part.add, &QPushButton::clicked, this, [this, kind = each.kind] {
      app::detached(editTdsTcsRate(kind, std::nullopt), ui::reportUnhandled);
    });
    indented->addWidget(part.add, 0, Qt::AlignLeft);
    // The rates go between the line for none and the add button.
    part.list = std::make_unique<Rows>(
        indented, [](const TaxListRow& row) { return row.id; },
        [this, key, kind = each.kind](const TaxListRow& row) -> QWidget* {
          // The callbacks hold the id and not the record, so a later click acts on the rate as it
          // is then.
          return new TaxListRowWidget(
              context_.texts(), key + "-rate-" + qtext(row.id), "bodyLarge", true, l10n::SettingsSetupTexts::of(context_.texts()).ttEditRate(),
              [this, kind, id = row.id] { editRate(kind, id); }, [this, kind, id = row.id] { toggleRate(kind, id); });
        },
        [this](QWidget* widget, const TaxListRow& row) {
          // Reads editable_ at each update, so a kept row follows a change in the right to edit
          // without being made again.
          static_cast<TaxListRowWidget*>(widget)->show(row, editable_);
        },
        1);
    column->addWidget(part.rows);
    // The lambdas above hold the page, the key and the kind but nothing of the part itself, so
    // moving it leaves them valid.
    parts_.push_back(std::move(part));
  }
  return section;
}

// Needs no guard as the other dialogs do, because nothing of the page is used after the wait. Both
// arguments are the coroutine's own copies.
QCoro::Task<void> TaxesScreen::editTdsTcsRate(std::string kind, std::optional<TdsTcsRate> rate) {
  // The shared dialog saves by itself and tells its own failures.
  co_await pickers::showTdsTcsRateDialog(this, context_, std::move(kind), std::move(rate));
}

// ---- Tax rates and tax groups

QWidget* TaxesScreen::ratesSection() {
  const l10n::SettingsSetupTexts& texts = context_.texts();
  auto* section = new QWidget;
  auto* column = new QVBoxLayout(section);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  addRate_ = addButtonOf(qtext(texts.tgAddRate()), "tax-rates-add");
  connect(addRate_, &QPushButton::clicked, this, [this] { app::detached(addComponent(), ui::reportUnhandled); });
  sectionHead(column, "tax-rates", qtext(texts.tgTaxRates()), addRate_);
  // The count taken here, heading and divider, makes 2, so the rows start right below the divider.
  // Anything added to the column above this call moves the start along with it.
  rateRows_ = std::make_unique<Rows>(
      column, [](const TaxListRow& row) { return row.id; },
      [this](const TaxListRow& row) -> QWidget* {
        return new TaxListRowWidget(
            context_.texts(), "tax-component-" + qtext(row.id), "bodyLarge", true, l10n::SettingsSetupTexts::of(context_.texts()).tgEditRate(),
            [this, id = row.id] { editRate("rate", id); }, [this, id = row.id] { toggleRate("rate", id); });
      },
      [this](QWidget* widget, const TaxListRow& row) { static_cast<TaxListRowWidget*>(widget)->show(row, editable_); },
      column->count());
  return section;
}

// A row's buttons find what the row shows now: the rows are kept while their records change.
void TaxesScreen::editRate(const std::string& list, const std::string& id) {
  // The word names the list to search: "rate" means the tax components and "group" the tax groups,
  // while any other word, in practice "tds" or "tcs", means the TDS and TCS rates. An id that has
  // left the list meanwhile opens nothing.
  if (list == "rate") {
    for (const TaxComponent& component : listOf(components_)) {
      // The coroutine gets its own copy of the record, since the list in this loop is a temporary
      // that is gone while the dialog is still open.
      if (component.id == id) app::detached(renameComponent(component), ui::reportUnhandled);
    }
  } else if (list == "group") {
    for (const TaxRate& group : listOf(groups_)) {
      if (group.id == id) app::detached(editGroup(group), ui::reportUnhandled);
    }
  } else {
    for (const TdsTcsRate& rate : listOf(tdsTcsRates_)) {
      // The kind comes from the record found, not from the word passed in.
      if (rate.id == id) app::detached(editTdsTcsRate(rate.kind, rate), ui::reportUnhandled);
    }
  }
}

// Turns an entry to the opposite of what the live view holds at the click, not of what the button
// showed when it was made. It names the lists as editRate() does, and an id no longer there writes
// nothing.
void TaxesScreen::toggleRate(const std::string& list, const std::string& id) {
  if (list == "rate") {
    for (const TaxComponent& component : listOf(components_)) {
      if (component.id != id) continue;
      guarded([&] {
        // The last argument is the label, none because the name is not being changed;
        // renameComponent() leaves out the active flag in the same way.
        context_.graph.repository()->settings().updateTaxComponent(component.id, !component.isActive, std::nullopt);
      });
    }
  } else if (list == "group") {
    for (const TaxRate& group : listOf(groups_)) {
      if (group.id != id) continue;
      // Only the active flag is filled in; label, parts and supply kind stay at their defaults.
      data::repositories::TaxGroupChange change;
      change.active = !group.isActive;
      guarded([&] { context_.graph.repository()->settings().updateTaxGroup(group.id, change); });
    }
  } else {
    for (const TdsTcsRate& rate : listOf(tdsTcsRates_)) {
      if (rate.id != id) continue;
      guarded([&] {
        // This call takes the complete rate, so kind, percentage and name are passed again from
        // the record and only the active flag is turned.
        context_.graph.repository()->settings().saveTdsTcsRate(rate.id, !rate.isActive, rate.kind, rate.rateMilliPct,
                                                               rate.name);
      });
    }
  }
}

QCoro::Task<void> TaxesScreen::addComponent() {
  QPointer<TaxesScreen> guard(this);
  const auto typed = co_await askTaxComponent(this, context_.texts());
  // The page is tested before the answer because the write below reaches the repository through
  // context_, a member. A cancelled dialog ends here too.
  if (!guard || !typed) co_return;
  guarded(
      [&] { context_.graph.repository()->settings().addTaxComponent(typed->kind, typed->label, typed->rateMilliPct); });
}

QCoro::Task<void> TaxesScreen::renameComponent(TaxComponent component) {
  QPointer<TaxesScreen> guard(this);
  const auto label = co_await askComponentLabel(this, context_.texts(), component.label);
  // Cancelled, emptied and unchanged names all end here, so none of them causes a write.
  if (!guard || !label || label->empty() || *label == component.label) co_return;
  guarded([&] { context_.graph.repository()->settings().updateTaxComponent(component.id, std::nullopt, *label); });
}

QWidget* TaxesScreen::groupsSection() {
  const l10n::SettingsSetupTexts& texts = context_.texts();
  auto* section = new QWidget;
  auto* column = new QVBoxLayout(section);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  addGroup_ = addButtonOf(qtext(texts.tgAddGroup()), "tax-groups-add");
  connect(addGroup_, &QPushButton::clicked, this, [this] { app::detached(editGroup(std::nullopt), ui::reportUnhandled); });
  sectionHead(column, "tax-groups", qtext(texts.tgTaxGroups()), addGroup_, qtext(texts.tgTaxGroupsHint()));
  // The hint adds an item to the head, so the count is 3 here where the rates section has 2:
  // heading, hint and divider.
  groupRows_ = std::make_unique<Rows>(
      column, [](const TaxListRow& row) { return row.id; },
      [this](const TaxListRow& row) -> QWidget* {
        // Groups have no percentage label; their rate is told in the subtitle that groupSubtitle()
        // puts together.
        return new TaxListRowWidget(
            context_.texts(), "tax-group-" + qtext(row.id), "titleSmall", false, l10n::SettingsSetupTexts::of(context_.texts()).tgEditGroup(),
            [this, id = row.id] { editRate("group", id); }, [this, id = row.id] { toggleRate("group", id); });
      },
      [this](QWidget* widget, const TaxListRow& row) { static_cast<TaxListRowWidget*>(widget)->show(row, editable_); },
      column->count());
  return section;
}

// Serves both adding and changing: without a group the answer becomes a new one, with a group it
// is written to that id. The group is held by value, so it stays as it was when the dialog opened.
QCoro::Task<void> TaxesScreen::editGroup(std::optional<TaxRate> group) {
  QPointer<TaxesScreen> guard(this);
  // A copy for the dialog to choose from, switched-off components included, because a group may
  // contain some. An unread view gives an empty list.
  const std::vector<TaxComponent> components =
      components_ && components_->value().hasValue() ? *components_->value().value() : std::vector<TaxComponent>{};
  const auto typed = co_await askTaxGroup(this, context_.texts(), components, group);
  if (!guard || !typed) co_return;
  guarded(
      [&] {
        auto repository = context_.graph.repository();
        if (!group) {
          // The rate is not passed, only the parts it follows from.
          repository->settings().addTaxGroup(typed->label, typed->partIds, typed->supplyKind);
          return;
        }
        data::repositories::TaxGroupChange change;
        change.label = typed->label;
        change.partIds = typed->partIds;
        change.supplyKind = typed->supplyKind;
        // An empty supplyKind alone cannot say whether it is to be removed or left as it is;
        // toggleRate() leaves it empty too and means no removal. The flag makes the difference, so
        // a group that goes from exempt to 18 percent loses its old kind.
        change.clearSupplyKind = !typed->supplyKind.has_value();
        repository->settings().updateTaxGroup(group->id, change);
      },
      typed->rateBp);
}

}  // namespace tamvio::features::setup
