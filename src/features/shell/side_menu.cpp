/*
 * Lays out a fixed frame of widgets around a list of rows that sideMenuState works out and
 * ui::KeptRows turns into widgets. Typing, navigation and toggling change a few stored inputs (the
 * location, the search text, the open groups) and then call showRows, which fetches texts and
 * groups again, computes a new state_ and syncs the widgets to it. A click brings back only a
 * row's key, which pressed looks up in that same state_ to choose between toggling a group and
 * opening a page. The constructor's order matters: showRows needs both the stored open groups and
 * the widgets made by buildFixedParts.
 */
#include "features/shell/side_menu.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/theme/brand_mark.h"
#include "ui/theme/focus_ring.h"
#include "features/shell/home/menu_section.h"
#include "features/shell/frame_rights.h"
#include "features/shell/shell_widgets.h"
#include "l10n/areas/shell.h"
#include "platform/preferences.h"
#include "ui/elided_label.h"
#include "ui/kept_rows.h"
#include "ui/icon_glyph.h"

namespace tamvio::features {

namespace {

// Holds a compact JSON array of group ids in the order they were opened, for example
// ["sale","products"].
constexpr const char* kOpenGroups = "menu_open_groups";
// Read only while the list above has no stored value; nothing here writes it.
constexpr const char* kProductsOpen = "menu_products_open";

QString rgba(QRgb colour) { return ui::theme::cssColour(colour); }

// No frame is drawn: the line is the widget's own 1-pixel height, filled by the side-divider rule
// in applyColours.
QFrame* divider(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setObjectName("side-divider");
  line->setFixedHeight(1);
  line->setFrameShape(QFrame::NoFrame);
  return line;
}

}  // namespace

SideMenu::SideMenu(SideMenuSource source, QWidget* parent) : QWidget(parent), source_(std::move(source)) {
  setObjectName("side-menu");
  setFixedWidth(kWidth);
  readPreferences();
  buildFixedParts();
  applyColours();
  showRows();
}

// Defined here because the unique_ptr to KeptRows needs the complete type to delete it, and
// ui/kept_rows.h is included in this file.
SideMenu::~SideMenu() = default;

// A stored list wins even when it is empty: "[]" opens no default group, so closing everything
// lasts. Text that does not parse gives an empty array and so the same result. Elements that are
// not strings are passed over, and addOpen drops duplicates.
void SideMenu::readPreferences() {
  if (const auto stored = source_.preferences.value(kOpenGroups)) {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(*stored));
    for (const auto& id : document.array()) {
      if (id.isString()) addOpen(id.toString().toStdString());
    }
    return;
  }
  // A missing value compares unequal to "true", so with neither preference stored only "sale"
  // starts open.
  if (source_.preferences.value(kProductsOpen) == "true") addOpen("products");
  addOpen("sale");
}

void SideMenu::buildFixedParts() {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(8, 16, 8, 8);
  column_->setSpacing(8);
  auto* logo = new ui::theme::BrandLogo(46, true, this);
  logo->setObjectName("side-logo");
  column_->addWidget(logo, 0, Qt::AlignLeft);
  logoSlot_ = logo;

  const l10n::ShellTexts& t = source_.texts();
  auto* newBill = iconRow("add", qtext(t.newBill() + "  " + shortcutLabel("N")), QString(), 0, this);
  newBill->setObjectName("side-new-bill");
  newBill->setProperty("sideAction", true);
  newBill->setProperty("focusRadius", 12);
  newBill->setMinimumHeight(48);
  connect(newBill, &QPushButton::clicked, this, [this] { source_.push("/bill/new"); });
  column_->addWidget(newBill);
  newBill_ = newBill;
  // Stands in for the new-bill button: showRows shows one of the two and hides the other,
  // according to canBill_.
  gap_ = new QWidget(this);
  gap_->setFixedHeight(16);
  column_->addWidget(gap_);

  auto* searchRow = new QWidget(this);
  searchRow->setObjectName("side-search");
  auto* searchLayout = new QHBoxLayout(searchRow);
  searchLayout->setContentsMargins(8, 0, 4, 0);
  searchLayout->setSpacing(4);
  searchLayout->addWidget(ui::iconLabel("search", 18, QString(), searchRow));
  search_ = new QLineEdit(searchRow);
  search_->setObjectName("menu-search");
  search_->setFrame(false);
  // The filter lets the menu see Esc before the field handles it.
  search_->installEventFilter(this);
  searchLayout->addWidget(search_, 1);
  clear_ = new QToolButton(searchRow);
  clear_->setObjectName("menu-search-clear");
  clear_->setText("close");
  clear_->setFont(ui::iconFont(18));
  clear_->setAutoRaise(true);
  clear_->setVisible(false);
  searchLayout->addWidget(clear_);
  // The field has no frame of its own: the box around it shows its focus.
  searchRow->setProperty("focusRadius", 10);
  new ui::theme::FocusRing(searchRow, search_);
  column_->addWidget(searchRow);
  connect(search_, &QLineEdit::textEdited, this, [this] { queryEdited(); });
  connect(search_, &QLineEdit::returnPressed, this, [this] { openFirst(); });
  connect(clear_, &QToolButton::clicked, this, [this] {
    clearQuery();
    showRows();
  });

  auto* scroll = new QScrollArea(this);
  scroll->setObjectName("side-scroll");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_ = new QWidget;
  list_->setObjectName("side-list");
  listLayout_ = new QVBoxLayout(list_);
  listLayout_->setContentsMargins(0, 0, 0, 0);
  listLayout_->setSpacing(2);
  scroll->setWidget(list_);
  // Must come after setWidget, which turns the list's autoFillBackground on; left on, the list
  // would paint over the menu's gradient.
  scroll->viewport()->setAutoFillBackground(false);
  list_->setAutoFillBackground(false);
  column_->addWidget(scroll, 1);
  // Takes the spare height of a short list. It is a layout item without a widget, which tabStops
  // has to pass over.
  listLayout_->addStretch(1);
  // The key decides which widget a row keeps. makeRow therefore sets only what stays the same for
  // a key (the kind, the object name, the click), and syncRow sets what can change. A key must not
  // change its kind, because syncRow does not rebuild the widget.
  rows_ = std::make_unique<ui::KeptRows<SideMenuRow, std::string>>(
      listLayout_, [](const SideMenuRow& row) { return row.key; },
      [this](const SideMenuRow& row) { return makeRow(row, list_); },
      [this](QWidget* widget, const SideMenuRow& row) { syncRow(widget, row); });

  column_->addWidget(divider(this));
  auto* bottom = new QWidget(this);
  bottomLayout_ = new QVBoxLayout(bottom);
  bottomLayout_->setContentsMargins(0, 0, 0, 0);
  column_->addWidget(bottom);
  // The key is enough here, as the constructor's showRows fills in the icon and label from
  // state_.bottom. It has to equal the key entryRow gives that entry, otherwise pressed would find
  // no row for the click.
  SideMenuRow settingsRow;
  settingsRow.key = pathKey("nav", settingsDestination(t).path);
  bottomEntry_ = makeRow(settingsRow, bottom);
  bottomLayout_->addWidget(bottomEntry_);
}

void SideMenu::setLocation(const std::string& path, bool canBill) {
  location_ = path;
  canBill_ = canBill;
  showRows();
}

void SideMenu::refresh() { showRows(); }

void SideMenu::setColours(std::optional<ui::theme::SidebarColors> colours) {
  source_.colours = colours;
  applyColours();
  // The background is painted by paintEvent from source_.colours, not by the style sheet, so it
  // gets its own repaint.
  update();
}

bool SideMenu::isOpen(const std::string& id) const {
  return std::find(openGroups_.begin(), openGroups_.end(), id) != openGroups_.end();
}

// Keeps the list free of duplicates, which toggle relies on when it erases a single match. Nothing
// is saved here; a group opened this way reaches the preference with the next toggle, which writes
// the whole list.
void SideMenu::addOpen(const std::string& id) {
  if (!isOpen(id)) openGroups_.push_back(id);
}

// With ["sale"] open, toggling "products" stores ["sale","products"]; toggling "sale" after that
// stores ["products"].
void SideMenu::toggle(const std::string& groupId) {
  if (isOpen(groupId)) {
    openGroups_.erase(std::find(openGroups_.begin(), openGroups_.end(), groupId));
  } else {
    openGroups_.push_back(groupId);
  }
  showRows();
  QJsonArray ids;
  for (const auto& id : openGroups_) ids.append(QString::fromStdString(id));
  source_.preferences.setValue(kOpenGroups, QJsonDocument(ids).toJson(QJsonDocument::Compact).toStdString());
}

// Text of spaces alone is trimmed to an empty query, so the grouped list stays, while the clear
// button still appears because showRows tests the raw text.
void SideMenu::queryEdited() {
  query_ = menuQuery(search_->text().toStdString());
  showRows();
}

// Clearing in code does not emit textEdited, so queryEdited does not run: query_ is emptied by
// hand, and callers must call showRows afterwards.
void SideMenu::clearQuery() {
  search_->clear();
  query_.clear();
}

bool SideMenu::eventFilter(QObject* watched, QEvent* event) {
  // Qt first offers a key as ShortcutOverride; accepting that claims Esc from window shortcuts and
  // has it delivered as a KeyPress. The text is cleared only at the KeyPress: cleared earlier, the
  // field would already be empty when the press came, and the press would be passed on. With an
  // empty field Esc is left alone.
  if (watched == search_ && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
    // Esc in the field empties the search; it does not go back a page.
    if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !search_->text().isEmpty()) {
      event->accept();
      if (event->type() == QEvent::KeyPress) {
        clearQuery();
        showRows();
      }
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Ends a search before navigating, so the menu is back to its groups. `entry` must not refer into
// state_, because showRows replaces it while the entry is still needed.
void SideMenu::open(const NavDestination& entry) {
  if (!query_.empty()) {
    clearQuery();
    showRows();
  }
  if (entry.inSettings) {
    // A path such as "/settings?x" is the settings page itself with a query, so one go is enough.
    // A path such as "/settings/x" first goes to "/settings" and is then pushed on top of it.
    if (entry.path.starts_with("/settings?")) {
      source_.go(entry.path);
    } else {
      source_.go("/settings");
      source_.push(entry.path);
    }
    return;
  }
  source_.go(entry.path);
}

// Enter opens the first match shown. The search order here (groups, the bottom entry, then
// settings) has to stay the same as in sideMenuState, or Enter would open a different row from the
// top one. Without a query or a match nothing happens.
void SideMenu::openFirst() {
  if (query_.empty()) return;
  const l10n::ShellTexts& t = source_.texts();
  for (const auto& group : source_.groups()) {
    for (const auto& entry : group.entries) {
      if (entry.matches(query_)) return open(entry);
    }
  }
  if (const auto bottom = settingsDestination(t); bottom.matches(query_)) return open(bottom);
  for (const auto& entry : source_.settings()) {
    if (entry.matches(query_)) return open(entry);
  }
}

QWidget* SideMenu::makeRow(const SideMenuRow& row, QWidget* parent) {
  QWidget* made = nullptr;
  if (row.kind == SideMenuRow::Kind::entry || row.kind == SideMenuRow::Kind::heading) {
    const bool heading = row.kind == SideMenuRow::Kind::heading;
    // Only headings get a trailing icon; syncRow looks for it by name and skips rows that have
    // none.
    QPushButton* button =
        iconRow(qtext(row.icon), qtext(row.label), heading ? qtext(row.trailing) : QString(), 0, parent);
    if (heading) button->setProperty("heading", true);
    connect(button, &QPushButton::clicked, this, [this, key = row.key] { pressed(key); });
    made = button;
  } else {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    if (row.kind == SideMenuRow::Kind::settingsTitle) {
      label->setProperty("sideHeading", true);
      label->setContentsMargins(12, 12, 12, 4);
    } else {
      label->setContentsMargins(12, 12, 12, 12);
    }
    made = label;
  }
  made->setObjectName(qtext(row.key));
  return made;
}

void SideMenu::syncRow(QWidget* widget, const SideMenuRow& row) {
  auto* button = qobject_cast<QPushButton*>(widget);
  if (button == nullptr) {
    // The cast holds because makeRow makes either a QPushButton or a QLabel.
    auto* label = static_cast<QLabel*>(widget);
    if (label->text() != qtext(row.label)) label->setText(qtext(row.label));
    return;
  }
  if (auto* icon = button->findChild<QLabel*>("row-icon"); icon && icon->text() != qtext(row.icon)) {
    icon->setText(qtext(row.icon));
  }
  // The visible label may be cut with "…", so the whole text is compared through the accessible
  // name. This relies on setRowLabel keeping the full label there; the new-bill button is compared
  // the same way.
  if (button->accessibleName() != qtext(row.label)) setRowLabel(button, qtext(row.label));
  if (auto* mark = button->findChild<QLabel*>("row-trailing")) {
    if (mark->text() != qtext(row.trailing)) mark->setText(qtext(row.trailing));
    if (mark->accessibleName() != qtext(row.trailingName)) mark->setAccessibleName(qtext(row.trailingName));
  }
  // A property that was never set reads as false, the same as not selected. The isValid test makes
  // the first sync set it explicitly even then; later syncs write only on a change.
  if (button->property("selected").toBool() != row.selected || !button->property("selected").isValid()) {
    setRowSelected(button, row.selected);
  }
}

// A kept row acts on what it shows now, not on what it showed when it was made.
void SideMenu::pressed(const std::string& key) {
  const auto at = std::find_if(state_.rows.begin(), state_.rows.end(),
                               [&](const SideMenuRow& row) { return row.key == key; });
  // The bottom entry is not among the listed rows, so its key is checked separately. While
  // searching it can also be listed as a match under the same key, and both lead to the same
  // destination. A key found in neither place is ignored.
  if (at == state_.rows.end() && state_.bottom.key != key) return;
  const SideMenuRow row = at != state_.rows.end() ? *at : state_.bottom;  // a copy: acting shows the rows again
  if (row.kind == SideMenuRow::Kind::heading) return toggle(row.groupId);
  if (row.kind == SideMenuRow::Kind::entry) open(row.entry);
}

void SideMenu::showRows() {
  const l10n::ShellTexts& t = source_.texts();
  newBill_->setVisible(canBill_);
  gap_->setVisible(!canBill_);
  if (const QString label = qtext(t.newBill() + "  " + shortcutLabel("N")); newBill_->accessibleName() != label) {
    setRowLabel(newBill_, label);
  }
  if (search_->placeholderText() != qtext(t.findMenu())) {
    search_->setPlaceholderText(qtext(t.findMenu()));
    search_->setAccessibleName(search_->placeholderText());
  }
  ui::tipWhenHintCut(search_);
  clear_->setVisible(!search_->text().isEmpty());
  if (clear_->toolTip() != qtext(t.clear())) {
    clear_->setToolTip(qtext(t.clear()));
    clear_->setAccessibleName(clear_->toolTip());
  }

  const auto groups = source_.groups();
  const std::string section = home::sideMenuSection(location_);
  // Opens the group of a section once, on arriving there. If the person closes that group and
  // stays in the section, later calls leave it closed; going to another section and back opens it
  // again. lastSection_ starts empty, so the first call counts as an arrival. During a search it
  // is left unchanged, so the group opens when the search ends.
  if (query_.empty() && section != lastSection_) {
    lastSection_ = section;
    if (const auto current = sectionGroup(groups, section)) addOpen(*current);
  }
  // The settings are fetched only for a search, since sideMenuState does not read them otherwise.
  state_ = sideMenuState(t, groups, query_.empty() ? std::vector<NavDestination>{} : source_.settings(), section,
                         query_, openGroups_);
  rows_->show(state_.rows);
  // The bottom entry sits in its own layout outside rows_, so it has to be synced separately.
  syncRow(bottomEntry_, state_.bottom);
}

std::vector<QWidget*> SideMenu::tabStops() const {
  std::vector<QWidget*> stops{newBill_, search_, clear_};
  for (QLayout* layout : {static_cast<QLayout*>(listLayout_), static_cast<QLayout*>(bottomLayout_)}) {
    for (int i = 0; i < layout->count(); ++i) {
      if (QWidget* row = layout->itemAt(i)->widget()) stops.push_back(row);
    }
  }
  // isVisibleTo asks whether a widget is hidden within the menu, so the answer does not depend on
  // the menu itself being shown, and rows scrolled out of view still count. The title and "nothing
  // found" rows drop out because a QLabel takes no focus by default.
  std::erase_if(stops, [this](QWidget* stop) {
    return !stop->isVisibleTo(this) || !stop->isEnabled() || !(stop->focusPolicy() & Qt::TabFocus);
  });
  return stops;
}

// Rows come, go and move as groups open and the search narrows, so the
// window's Tab chain (the order they were made in) does not follow them:
// within the menu, Tab and Shift+Tab go in the menu's order; past either end
// the frame around it takes over.
bool SideMenu::focusNextPrevChild(bool next) {
  const std::vector<QWidget*> stops = tabStops();
  const auto at = std::find(stops.begin(), stops.end(), QApplication::focusWidget());
  if (at != stops.end()) {
    // With three stops and the focus on the second, Tab goes to at + 1, the third, and Shift+Tab
    // to the one before `at`, the first. On the last stop Tab reaches end() and on the first
    // Shift+Tab is at begin(), so both fall through to QWidget, as does focus on a widget that is
    // not a stop.
    const auto to = next ? at + 1 : at;
    if (next ? to != stops.end() : to != stops.begin()) {
      (next ? *to : *(to - 1))->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
  }
  return QWidget::focusNextPrevChild(next);
}

void SideMenu::applyColours() {
  QColor top, bottomColour;
  QString text, muted, selectedFill, highlight, actionFill, onAction;
  if (source_.colours) {
    const auto& c = *source_.colours;
    text = rgba(c.menuText);
    muted = rgba(c.menuMuted);
    selectedFill = rgba(c.selectedFill);
    highlight = rgba(c.menuHighlight);
    actionFill = rgba(c.actionFill);
    onAction = rgba(c.onAction);
  } else {
    const QPalette p = palette();
    text = p.color(QPalette::WindowText).name();
    muted = p.color(QPalette::PlaceholderText).name();
    selectedFill = p.color(QPalette::Highlight).name();
    highlight = p.color(QPalette::HighlightedText).name();
    actionFill = p.color(QPalette::Button).name();
    onAction = p.color(QPalette::ButtonText).name();
  }
  // The colours fill %1 to %6 in the order of the arg call, so the two must change together.
  // Between rules of equal weight the later one wins: the selected and sideAction rules stand
  // after shellRow, whose transparent background would otherwise replace theirs.
  setStyleSheet(QString(R"(
    #side-menu QLabel { color: %1; background: transparent; }
    #side-menu QLabel[sideHeading="true"] { color: %2; font-weight: 600; }
    #side-menu QPushButton[shellRow="true"] { background: transparent; border: none; border-radius: 8px; text-align: left; padding: 0; min-height: 40px; }
    #side-menu QPushButton[shellRow="true"]:hover { background: rgba(255, 255, 255, 0.08); }
    #side-menu QPushButton[selected="true"] { background: %3; }
    #side-menu QLabel[selected="true"] { color: %4; font-weight: 600; }
    #side-menu QPushButton[heading="true"] QLabel#row-label { font-weight: 600; }
    #side-menu QPushButton[sideAction="true"] { background: %5; border-radius: 12px; }
    #side-menu QPushButton[sideAction="true"] QLabel { color: %6; font-weight: 600; }
    #side-menu #side-search { background: rgba(255, 255, 255, 0.10); border-radius: 10px; }
    #side-menu QLineEdit { background: transparent; border: none; color: %1; padding: 8px 0; }
    #side-menu QToolButton { color: %1; background: transparent; border: none; }
    #side-menu QScrollArea, #side-menu #side-list { background: transparent; border: none; }
    #side-menu #side-divider { background: %2; }
    #side-menu QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }
    #side-menu QScrollBar::handle:vertical { background: %2; border-radius: 3px; min-height: 24px; }
    #side-menu QScrollBar::add-line:vertical, #side-menu QScrollBar::sub-line:vertical { height: 0; }
    #side-menu QScrollBar::add-page:vertical, #side-menu QScrollBar::sub-page:vertical { background: transparent; }
  )")
                    .arg(text, muted, selectedFill, highlight, actionFill, onAction));
}

void SideMenu::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (source_.colours) {
    // Runs over the current height, so the bottom colour stays at the lower edge when the menu is
    // resized.
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor::fromRgba(source_.colours->menuTop));
    gradient.setColorAt(1, QColor::fromRgba(source_.colours->menuBottom));
    painter.fillRect(rect(), gradient);
  } else {
    painter.fillRect(rect(), palette().color(QPalette::Window));
  }
}

}  // namespace tamvio::features
