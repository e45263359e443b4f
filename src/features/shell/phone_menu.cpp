#include "features/shell/phone_menu.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <array>

#include "app/providers/provider_graph.h"
#include "features/common/nav_groups.h"
#include "features/shell/shell_widgets.h"
#include "l10n/areas/shell.h"
#include "ui/card.h"
#include "ui/icon_glyph.h"

namespace tamvio::features {

namespace {

QPushButton* menuRow(const QString& icon, const QString& label, const QString& key, QWidget* parent) {
  QPushButton* row = iconRow(icon, label, "chevron_right", 0, parent);
  row->setObjectName(key);
  row->setMinimumHeight(52);
  return row;
}

}  // namespace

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
  sessionListening_ = source_.graph.session().changed.listen([this] { refresh(); });
  businessListening_ = source_.graph.businessChanged.listen([this] { refresh(); });
  refresh();
}

void PhoneMenu::refresh() {
  while (QLayoutItem* item = cards_->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->setParent(nullptr);
      widget->deleteLater();
    }
    delete item;
  }
  const l10n::ShellTexts& t = source_.texts();
  app::ProviderGraph& graph = source_.graph;
  const auto rights = graph.rights();
  const auto business = graph.activeBusiness();
  const auto& session = graph.session().state().value();
  const auto user = session && *session ? (*session)->activeUser : nullptr;

  // The business card.
  auto* businessCard = new ui::Card;
  businessCard->setObjectName("menu-business");
  businessCard->setStyleSheet(
      "#menu-business { background: palette(highlight); border: none; }"
      " #menu-business QLabel, #menu-business QPushButton { color: palette(highlighted-text); background: transparent; }");
  auto* avatar = ui::iconLabel("storefront", 28, QString(), businessCard);
  businessCard->content()->addWidget(avatar);
  const QString name = business ? qtext(business->name).trimmed() : QString();
  auto* title = new QLabel(name.isEmpty() ? qtext(t.addShopName()) : name);
  title->setTextFormat(Qt::PlainText);
  title->setWordWrap(true);
  title->setMaximumHeight(title->fontMetrics().lineSpacing() * 2 + 28);
  ui::setTextStyle(title, "titleLarge");
  title->setObjectName("menu-business-name");
  businessCard->content()->addWidget(title);
  if (user) {
    auto* who = new QLabel(qtext(user->name.empty() ? user->phone : user->name));
    who->setTextFormat(Qt::PlainText);
    who->setObjectName("menu-user");
    auto* faded = new QGraphicsOpacityEffect(who);
    faded->setOpacity(0.85);
    who->setGraphicsEffect(faded);
    businessCard->content()->addWidget(who);
  }
  auto* switchButton = new QPushButton(qtext(t.switchBusiness()));
  switchButton->setObjectName("menu-switch-business");
  switchButton->setProperty("kind", "text");
  connect(switchButton, &QPushButton::clicked, this, [this] {
    if (source_.switchBusiness) source_.switchBusiness(this);
  });
  businessCard->content()->addWidget(switchButton, 0, Qt::AlignLeft);
  cards_->addWidget(businessCard);

  // One section for the entries without a group, then one per group.
  const auto groups = navGroups(graph, t);
  const auto section = [&](const std::string& heading, const std::vector<const NavDestination*>& entries) {
    if (entries.empty()) return;
    auto* card = new ui::Card;
    auto* head = new QLabel(qtext(heading));
    head->setTextFormat(Qt::PlainText);
    head->setObjectName("menu-section-title");
    ui::setTextStyle(head, "titleSmall");
    ui::setTone(head, "primary");
    card->content()->addWidget(head);
    for (const NavDestination* entry : entries) {
      QPushButton* row = menuRow(qtext(entry->icon), qtext(entry->label), qtext(pathKey("menu-nav", entry->path)), card);
      const std::string path = entry->path;
      connect(row, &QPushButton::clicked, this, [this, path] {
        if (isTabRoot(path)) source_.go(path);
        else source_.push(path);
      });
      card->content()->addWidget(row);
    }
    cards_->addWidget(card);
  };
  std::vector<const NavDestination*> mine;
  for (const auto& group : groups) {
    if (group.id) continue;
    for (const auto& entry : group.entries) {
      if (entry.path != "/") mine.push_back(&entry);
    }
  }
  section(t.navMyBusiness(), mine);
  for (const auto& group : groups) {
    if (!group.id) continue;
    std::vector<const NavDestination*> entries;
    for (const auto& entry : group.entries) {
      if (entry.path != "/") entries.push_back(&entry);
    }
    section(group.title.value_or(""), entries);
  }

  // The last card.
  auto* last = new ui::Card;
  auto* settings = menuRow("settings", qtext(t.settings()), "menu-settings", last);
  connect(settings, &QPushButton::clicked, this, [this] { source_.push("/settings"); });
  last->content()->addWidget(settings);
  if (hasAnyRight(rights, {"users"})) {
    auto* backup = menuRow("backup", qtext(t.backupTitle()), "menu-backup", last);
    connect(backup, &QPushButton::clicked, this, [this] { source_.push("/settings/backup"); });
    last->content()->addWidget(backup);
  }
  auto* sync = menuRow("sync", qtext(t.syncNow()), "menu-sync", last);
  connect(sync, &QPushButton::clicked, this, [this] {
    if (source_.syncNow) source_.syncNow();
  });
  last->content()->addWidget(sync);
  const std::string who = user ? (user->name.empty() ? user->phone : user->name) : std::string();
  auto* lock = menuRow("lock", qtext(t.switchUser(who)), "lock", last);
  connect(lock, &QPushButton::clicked, this, [this] {
    if (source_.lock) source_.lock();
  });
  last->content()->addWidget(lock);
  cards_->addWidget(last);
  cards_->addStretch(1);
}

}  // namespace tamvio::features
