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
#include "ui/icon_glyph.h"

namespace tamvio::features {

namespace {

constexpr const char* kOpenGroups = "menu_open_groups";
constexpr const char* kProductsOpen = "menu_products_open";

QString rgba(QRgb colour) { return ui::theme::cssColour(colour); }

void clearLayout(QVBoxLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      // Out of the menu at once; deleted later, as a row may be the one being clicked.
      widget->hide();
      widget->setParent(nullptr);
      widget->deleteLater();
    }
    delete item;
  }
}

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
  redraw();
}

void SideMenu::readPreferences() {
  if (const auto stored = source_.preferences.value(kOpenGroups)) {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(*stored));
    for (const auto& id : document.array()) {
      if (id.isString()) addOpen(id.toString().toStdString());
    }
    return;
  }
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
    redraw();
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
  scroll->viewport()->setAutoFillBackground(false);
  list_->setAutoFillBackground(false);
  column_->addWidget(scroll, 1);

  column_->addWidget(divider(this));
  auto* bottom = new QWidget(this);
  bottomLayout_ = new QVBoxLayout(bottom);
  bottomLayout_->setContentsMargins(0, 0, 0, 0);
  column_->addWidget(bottom);
}

void SideMenu::setLocation(const std::string& path, bool canBill) {
  location_ = path;
  canBill_ = canBill;
  redraw();
}

void SideMenu::refresh() { redraw(); }

void SideMenu::setColours(std::optional<ui::theme::SidebarColors> colours) {
  source_.colours = colours;
  applyColours();
  update();
}

bool SideMenu::isOpen(const std::string& id) const {
  return std::find(openGroups_.begin(), openGroups_.end(), id) != openGroups_.end();
}

void SideMenu::addOpen(const std::string& id) {
  if (!isOpen(id)) openGroups_.push_back(id);
}

void SideMenu::toggle(const std::string& groupId) {
  if (isOpen(groupId)) {
    openGroups_.erase(std::find(openGroups_.begin(), openGroups_.end(), groupId));
  } else {
    openGroups_.push_back(groupId);
  }
  redraw();
  QJsonArray ids;
  for (const auto& id : openGroups_) ids.append(QString::fromStdString(id));
  source_.preferences.setValue(kOpenGroups, QJsonDocument(ids).toJson(QJsonDocument::Compact).toStdString());
}

void SideMenu::queryEdited() {
  query_ = menuQuery(search_->text().toStdString());
  redraw();
}

void SideMenu::clearQuery() {
  search_->clear();
  query_.clear();
}

bool SideMenu::eventFilter(QObject* watched, QEvent* event) {
  if (watched == search_ && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
    // Esc in the field empties the search; it does not go back a page.
    if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !search_->text().isEmpty()) {
      event->accept();
      if (event->type() == QEvent::KeyPress) {
        clearQuery();
        redraw();
      }
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void SideMenu::open(const NavDestination& entry) {
  if (!query_.empty()) {
    clearQuery();
    redraw();
  }
  if (entry.inSettings) {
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

QWidget* SideMenu::entryRow(const NavDestination& entry, bool selected, bool inGroup) {
  QPushButton* row = iconRow(inGroup ? QString() : qtext(entry.icon), qtext(entry.label), QString(), 0, list_);
  row->setObjectName(qtext(pathKey(entry.inSettings ? "find" : "nav", entry.path)));
  setRowSelected(row, selected);
  connect(row, &QPushButton::clicked, this, [this, entry] { open(entry); });
  return row;
}

QWidget* SideMenu::headingRow(const NavGroup& group, bool open, bool selected) {
  const l10n::ShellTexts& t = source_.texts();
  QPushButton* row = iconRow(qtext(group.icon), qtext(group.title.value_or("")), open ? "expand_less" : "expand_more",
                             0, list_);
  row->setObjectName(qtext("nav-group-" + *group.id));
  if (auto* expand = row->findChild<QLabel*>("row-trailing")) {
    expand->setAccessibleName(qtext(open ? t.menuShowLess() : t.actShowMore()));
  }
  row->setProperty("heading", true);
  setRowSelected(row, selected);
  const std::string id = *group.id;
  connect(row, &QPushButton::clicked, this, [this, id] { toggle(id); });
  return row;
}

void SideMenu::addRow(QWidget* row) {
  listLayout_->addWidget(row);
  row->show();  // at once, not when the layout gets to it
}

void SideMenu::redraw() {
  const l10n::ShellTexts& t = source_.texts();
  // The row that has the focus is made anew: the focus goes to its new self.
  QWidget* focus = QApplication::focusWidget();
  const QString focused =
      focus != nullptr && isAncestorOf(focus) && qobject_cast<QPushButton*>(focus) != nullptr && focus != newBill_
          ? focus->objectName()
          : QString();
  newBill_->setVisible(canBill_);
  gap_->setVisible(!canBill_);
  setRowLabel(newBill_, qtext(t.newBill() + "  " + shortcutLabel("N")));
  search_->setPlaceholderText(qtext(t.findMenu()));
  search_->setAccessibleName(search_->placeholderText());
  ui::tipWhenHintCut(search_);
  clear_->setVisible(!search_->text().isEmpty());
  clear_->setToolTip(qtext(t.clear()));
  clear_->setAccessibleName(clear_->toolTip());

  clearLayout(listLayout_);
  clearLayout(bottomLayout_);
  const auto groups = source_.groups();
  const NavDestination bottom = settingsDestination(t);
  const std::string section = home::sideMenuSection(location_);

  if (query_.empty()) {
    const NavGroup* current = nullptr;
    for (const auto& group : groups) {
      if (!group.id) continue;
      const bool has = std::any_of(group.entries.begin(), group.entries.end(),
                                   [&](const NavDestination& entry) { return entry.path == section; });
      if (has) {
        current = &group;
        break;
      }
    }
    if (section != lastSection_) {
      lastSection_ = section;
      if (current != nullptr) addOpen(*current->id);
    }
    for (const auto& group : groups) {
      if (group.entries.empty()) continue;
      if (!group.id || group.entries.size() == 1) {
        for (const auto& entry : group.entries) addRow(entryRow(entry, entry.path == section, false));
        continue;
      }
      const bool open = isOpen(*group.id);
      addRow(headingRow(group, open, !open && current == &group));
      if (!open) continue;
      for (const auto& entry : group.entries) addRow(entryRow(entry, entry.path == section, true));
    }
  } else {
    int found = 0;
    for (const auto& group : groups) {
      for (const auto& entry : group.entries) {
        if (!entry.matches(query_)) continue;
        addRow(entryRow(entry, false, false));
        ++found;
      }
    }
    if (bottom.matches(query_)) {
      addRow(entryRow(bottom, false, false));
      ++found;
    }
    bool heading = false;
    for (const auto& entry : source_.settings()) {
      if (!entry.matches(query_)) continue;
      if (!heading) {
        auto* title = new QLabel(qtext(t.settings()), list_);
        title->setObjectName("menu-search-settings");
        title->setProperty("sideHeading", true);
        title->setContentsMargins(12, 12, 12, 4);
        addRow(title);
        heading = true;
      }
      addRow(entryRow(entry, false, false));
      ++found;
    }
    if (found == 0) {
      auto* none = new QLabel(qtext(t.noResults()), list_);
      none->setObjectName("menu-search-none");
      none->setTextFormat(Qt::PlainText);
      none->setContentsMargins(12, 12, 12, 12);
      addRow(none);
    }
  }
  listLayout_->addStretch(1);
  QWidget* settingsRow = entryRow(bottom, query_.empty() && bottom.path == section, false);
  bottomLayout_->addWidget(settingsRow);
  settingsRow->show();
  if (!focused.isEmpty()) {
    if (auto* again = findChild<QPushButton*>(focused)) again->setFocus(Qt::OtherFocusReason);
  }
}

std::vector<QWidget*> SideMenu::tabStops() const {
  std::vector<QWidget*> stops{newBill_, search_, clear_};
  for (QLayout* layout : {static_cast<QLayout*>(listLayout_), static_cast<QLayout*>(bottomLayout_)}) {
    for (int i = 0; i < layout->count(); ++i) {
      if (QWidget* row = layout->itemAt(i)->widget()) stops.push_back(row);
    }
  }
  std::erase_if(stops, [this](QWidget* stop) {
    return !stop->isVisibleTo(this) || !stop->isEnabled() || !(stop->focusPolicy() & Qt::TabFocus);
  });
  return stops;
}

// The rows are made anew on every redraw, so the window's Tab chain does not
// follow them: within the menu, Tab and Shift+Tab go in the menu's order; past
// either end the frame around it takes over.
bool SideMenu::focusNextPrevChild(bool next) {
  const std::vector<QWidget*> stops = tabStops();
  const auto at = std::find(stops.begin(), stops.end(), QApplication::focusWidget());
  if (at != stops.end()) {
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
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor::fromRgba(source_.colours->menuTop));
    gradient.setColorAt(1, QColor::fromRgba(source_.colours->menuBottom));
    painter.fillRect(rect(), gradient);
  } else {
    painter.fillRect(rect(), palette().color(QPalette::Window));
  }
}

}  // namespace tamvio::features
