/*
 * Shows a scrolling menu: a business card, one card per section and a last card of fixed commands.
 * The constructor builds the fixed cards, then listens to the session and the active business;
 * each change runs refresh, which works out a PhoneMenuState and writes it into the existing
 * widgets. Sections and their entries are matched by key, so rows are updated in place instead of
 * being built again. Taps go out through the callbacks in source_.
 */
#include "features/shell/phone_menu.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <array>

#include "app/providers/provider_graph.h"
#include "features/common/nav_groups.h"
#include "features/shell/phone_menu_rules.h"
#include "features/shell/shell_widgets.h"
#include "l10n/areas/shell.h"
#include "ui/card.h"
#include "ui/focus_chain.h"
#include "ui/icon_glyph.h"
#include "ui/kept_rows.h"

namespace tamvio::features {

namespace {

// The key becomes the object name, by which a row can be found whatever its language.
QPushButton* menuRow(const QString& icon, const QString& label, const QString& key, QWidget* parent) {
  QPushButton* row = iconRow(icon, label, "chevron_right", 0, parent);
  row->setObjectName(key);
  row->setMinimumHeight(52);
  return row;
}

// Skips equal text, so a refresh that changes nothing causes no new layout or painting.
void setText(QLabel* label, const QString& text) {
  if (label->text() != text) label->setText(text);
}

// The label is compared through the row's accessible name, so that name has to stay equal to the
// label shown. A row without a "row-icon" child keeps its icon as it is.
void setRow(QPushButton* row, const QString& icon, const QString& label) {
  if (auto* glyph = row->findChild<QLabel*>("row-icon")) setText(glyph, icon);
  if (row->accessibleName() != label) setRowLabel(row, label);
}

// One menu group: its heading and its entries, kept by their keys.
class SectionCard : public ui::Card {
public:
  // KeptRows gets three functions: the key of an entry, how to make its row and how to update one.
  // The click handler holds the path from the time the row was made, and the update touches only
  // icon and label, so an entry's key must stand for one path.
  SectionCard(std::function<void(const std::string& path)> go, QWidget* parent) : ui::Card(parent) {
    head_ = new QLabel(this);
    head_->setTextFormat(Qt::PlainText);
    head_->setObjectName("menu-section-title");
    ui::setTextStyle(head_, "titleSmall");
    ui::setTone(head_, "primary");
    content()->addWidget(head_);
    entries_ = std::make_unique<ui::KeptRows<PhoneMenuEntry, std::string>>(
        content(), [](const PhoneMenuEntry& entry) { return entry.key; },
        [this, go = std::move(go)](const PhoneMenuEntry& entry) {
          QPushButton* row = menuRow(qtext(entry.icon), qtext(entry.label), qtext(entry.key), this);
          connect(row, &QPushButton::clicked, this, [go, path = entry.path] { go(path); });
          return row;
        },
        [](QWidget* row, const PhoneMenuEntry& entry) {
          setRow(static_cast<QPushButton*>(row), qtext(entry.icon), qtext(entry.label));
        },
        1);
  }

  void show(const PhoneMenuSection& section) {
    setText(head_, qtext(section.heading));
    entries_->show(section.entries);
  }

private:
  QLabel* head_ = nullptr;
  std::unique_ptr<ui::KeptRows<PhoneMenuEntry, std::string>> entries_;
};

}  // namespace

// Matches the whole path: "/items" is a root, "/items/new" is not. "/menu" is not in the list
// either, so it would be pushed.
bool isTabRoot(std::string_view path) {
  constexpr std::array<std::string_view, 5> roots{"/", "/parties", "/items", "/reports", "/dashboard"};
  for (const auto root : roots) {
    if (path == root) return true;
  }
  return false;
}

PhoneMenu::PhoneMenu(PhoneMenuSource source, QWidget* parent) : QWidget(parent), source_(std::move(source)) {
  setObjectName("page-PhoneMenu");
  setStyleSheet(
      "QPushButton[shellRow=\"true\"] { background: transparent; border: none; border-radius: 8px; padding: 0; }"
      " QPushButton[shellRow=\"true\"]:hover { background: palette(midlight); }"
      " QPushButton[shellRow=\"true\"] QLabel { color: palette(window-text); background: transparent; }"
      " QPushButton#menu-switch-business { background: transparent; border: none; font-weight: 600; padding: 4px 0; }");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* inner = new QWidget;
  cards_ = new QVBoxLayout(inner);
  cards_->setContentsMargins(16, 16, 16, 24);
  cards_->setSpacing(8);
  scroll->setWidget(inner);
  outer->addWidget(scroll);
  // The business card must come first in the layout, as the sections are placed from position 1
  // on.
  makeBusinessCard(inner);
  // A tab's first page is gone to, as a tap on its tab would do; any other page is pushed on top,
  // so that going back returns to the menu.
  const auto go = [this](const std::string& path) {
    if (isTabRoot(path)) source_.go(path);
    else source_.push(path);
  };
  // The sections go between the business card and the last card.
  sections_ = std::make_unique<ui::KeptRows<PhoneMenuSection, std::string>>(
      cards_, [](const PhoneMenuSection& section) { return section.key; },
      [inner, go](const PhoneMenuSection&) { return new SectionCard(go, inner); },
      [](QWidget* card, const PhoneMenuSection& section) { static_cast<SectionCard*>(card)->show(section); }, 1);
  makeLastCard(inner);
  cards_->addStretch(1);
  // Both are needed: the user shown comes from the session, the name and sections from the
  // business and its rights. The listenings are kept as members, so they last as long as the menu.
  sessionListening_ = source_.graph.session().changed.listen([this] { refresh(); });
  businessListening_ = source_.graph.businessChanged.listen([this] { refresh(); });
  // The listeners report only later changes; this first call fills in the names, the sections and
  // the lock's label.
  refresh();
}

// Defined here because destroying the kept rows needs their full type, which this file includes.
PhoneMenu::~PhoneMenu() = default;

void PhoneMenu::makeBusinessCard(QWidget* parent) {
  auto* businessCard = new ui::Card(parent);
  businessCard->setObjectName("menu-business");
  businessCard->setStyleSheet(
      "#menu-business { background: palette(highlight); border: none; }"
      " #menu-business QLabel, #menu-business QPushButton { color: palette(highlighted-text); background: transparent; }");
  auto* avatar = ui::iconLabel("storefront", 28, QString(), businessCard);
  businessCard->content()->addWidget(avatar);
  title_ = new QLabel(businessCard);
  title_->setTextFormat(Qt::PlainText);
  title_->setWordWrap(true);
  // Limits a long wrapped name to two lines of the label's current font plus 28 pixels: with a
  // line spacing of 16 that is 16 * 2 + 28 = 60. The measure is taken before the title style is
  // set.
  title_->setMaximumHeight(title_->fontMetrics().lineSpacing() * 2 + 28);
  ui::setTextStyle(title_, "titleLarge");
  title_->setObjectName("menu-business-name");
  businessCard->content()->addWidget(title_);
  user_ = new QLabel(businessCard);
  user_->setTextFormat(Qt::PlainText);
  user_->setObjectName("menu-user");
  auto* faded = new QGraphicsOpacityEffect(user_);
  faded->setOpacity(0.85);
  user_->setGraphicsEffect(faded);
  businessCard->content()->addWidget(user_);
  switch_ = new QPushButton(businessCard);
  switch_->setObjectName("menu-switch-business");
  switch_->setProperty("kind", "text");
  // The callback is optional; without it the button stays visible and a tap does nothing. Sync and
  // lock below are guarded in the same way.
  connect(switch_, &QPushButton::clicked, this, [this] {
    if (source_.switchBusiness) source_.switchBusiness(this);
  });
  businessCard->content()->addWidget(switch_, 0, Qt::AlignLeft);
  cards_->addWidget(businessCard);
}

// These rows are made once and never replaced, so their handlers can be connected here; refresh
// renews their texts when the language changes.
void PhoneMenu::makeLastCard(QWidget* parent) {
  const l10n::ShellTexts& t = source_.texts();
  auto* last = new ui::Card(parent);
  settings_ = menuRow("settings", qtext(t.settings()), "menu-settings", last);
  connect(settings_, &QPushButton::clicked, this, [this] { source_.push("/settings"); });
  last->content()->addWidget(settings_);
  backup_ = menuRow("backup", qtext(t.backupTitle()), "menu-backup", last);
  connect(backup_, &QPushButton::clicked, this, [this] { source_.push("/settings/backup"); });
  last->content()->addWidget(backup_);
  sync_ = menuRow("sync", qtext(t.syncNow()), "menu-sync", last);
  connect(sync_, &QPushButton::clicked, this, [this] {
    if (source_.syncNow) source_.syncNow();
  });
  last->content()->addWidget(sync_);
  // Starts without a label because its wording depends on the state, which refresh works out.
  lock_ = menuRow("lock", QString(), "lock", last);
  connect(lock_, &QPushButton::clicked, this, [this] {
    if (source_.lock) source_.lock();
  });
  last->content()->addWidget(lock_);
  cards_->addWidget(last);
}

// Everything shown is derived again from the graph, so it does not matter which listener called or
// how often.
void PhoneMenu::refresh() {
  const l10n::ShellTexts& t = source_.texts();
  app::ProviderGraph& graph = source_.graph;
  const auto business = graph.activeBusiness();
  const auto& session = graph.session().state().value();
  // Two tests before the user is read: the session's value may not be there yet, and when it is,
  // it may hold no session. Either way there is no user.
  const auto user = session && *session ? (*session)->activeUser : nullptr;
  // A missing business is passed as an empty name, the same as a blank one, which leaves the
  // wording to phoneMenuState.
  const PhoneMenuState state = phoneMenuState(
      t, navGroups(graph, t), graph.rights(), business ? qtext(business->name).trimmed().toStdString() : std::string(),
      user ? std::optional(std::pair(user->name, user->phone)) : std::nullopt);

  setText(title_, qtext(state.businessName));
  // Hidden rather than only emptied, so that no blank line is left in the card when nobody is
  // signed in.
  user_->setVisible(state.user.has_value());
  setText(user_, qtext(state.user.value_or("")));
  if (switch_->text() != qtext(t.switchBusiness())) switch_->setText(qtext(t.switchBusiness()));
  sections_->show(state.sections);
  setRow(settings_, "settings", qtext(t.settings()));
  setRow(backup_, "backup", qtext(t.backupTitle()));
  backup_->setVisible(state.backup);
  setRow(sync_, "sync", qtext(t.syncNow()));
  setRow(lock_, "lock", qtext(state.lockLabel));
  // Comes last, since showing the sections may have added or removed rows; the Tab key then
  // follows the order on screen, not the order in which the widgets were made.
  ui::chainFocusInLayout(cards_);
}

}  // namespace tamvio::features
