/*
 * Builds two bars around a page once, then redraws them and the floating button from two stored
 * values: the branch shown and whether the window is wide. showBranch stores both and calls
 * refresh, which sets visibility, texts and the selected tab and then replaces the floating
 * button. Taps leave through the router or the slots in source_; they do not change branch_
 * themselves, so the selection moves when showBranch is called. Tabs and branches are numbered
 * differently, and tabOfBranch and branchOfTab convert between them.
 */
#include "features/shell/home_shell.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include <array>

#include "app/providers/provider_graph.h"
#include "app/root/shell_slots.h"
#include "app/router/route_table.h"
#include "app/router/router.h"
#include "features/common/nav_groups.h"
#include "features/shell/new_menu.h"
#include "features/shell/shell_widgets.h"
#include "l10n/areas/shell.h"
#include "ui/elided_label.h"
#include "ui/floating_action_button.h"
#include "ui/icon_glyph.h"

namespace tamvio::features {

namespace {

// `branch` is an index into kBranchRoots, not a position in the bar. refresh swaps between the two
// icon names as the selection moves.
struct TabSpec {
  const char* icon;
  const char* selectedIcon;
  int branch;
};

// Menu, dashboard, home (the centre), products, customers.
constexpr std::array<TabSpec, 5> kTabs{{
    {"menu", "menu_open", 5},
    {"insights", "insights", 4},
    {"home", "home", 0},
    {"inventory_2", "inventory_2", 2},
    {"people_outline", "people", 1},
}};
// An index into kTabs: moving the home entry there means changing this too, or another tab gets
// the large icon and the shadow.
constexpr int kCentreTab = 2;
// Indexed by branch number. Branch 3, "/reports", has a root here but no entry in kTabs, so no tab
// leads straight to it.
constexpr const char* kBranchRoots[] = {"/", "/parties", "/items", "/reports", "/dashboard", "/menu"};

// The cases follow the order of kTabs by hand, so reordering that table without these would put
// the wrong name under an icon. Tab 4 takes the default.
QString tabLabel(const l10n::ShellTexts& t, int tab) {
  switch (tab) {
    case 0: return qtext(t.navMenu());
    case 1: return qtext(t.navDashboard());
    case 2: return qtext(t.home());
    case 3: return qtext(t.items());
    default: return qtext(t.navCustomers());
  }
}

// The icon's name is the button's text, drawn as a glyph by the icon font. The same string serves
// as tool tip and accessible name, because a screen reader would otherwise have only the icon's
// name to read. The app bar passes it empty and refresh fills it in.
QPushButton* roundButton(const QString& icon, const QString& tooltip, const QString& key, QWidget* parent) {
  auto* button = new QPushButton(icon, parent);
  button->setObjectName(key);
  button->setFont(ui::iconFont(22));
  button->setToolTip(tooltip);
  button->setAccessibleName(tooltip);
  button->setFlat(true);
  button->setFixedSize(40, 40);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

}  // namespace

// Not a plain inverse of branchOfTab: branches 3 and 4 share tab 1, so the dashboard tab stays
// selected on the reports page, while branchOfTab(1) gives 4. Branch 0 and any unlisted number
// give the centre tab.
int tabOfBranch(int branch) {
  switch (branch) {
    case 5: return 0;
    case 4:
    case 3: return 1;
    case 2: return 3;
    case 1: return 4;
    default: return 2;
  }
}

// The index is not checked, so `tab` must be 0 to 4.
int branchOfTab(int tab) { return kTabs[static_cast<std::size_t>(tab)].branch; }

// The order of the addWidget calls is the order on screen: app bar, page, tab bar. Only the page
// area has a stretch, so it takes the height the bars leave, and all of it when they are hidden.
HomeShell::HomeShell(FrameSource source, QWidget* page, QWidget* parent) : QWidget(parent), source_(source) {
  setObjectName("home-shell");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  buildAppBar();
  column->addWidget(appBar_);
  pageArea_ = new QWidget(this);
  pageArea_->setObjectName("page-area");
  auto* pageLayout = new QVBoxLayout(pageArea_);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  pageLayout->addWidget(page);
  pageArea_->installEventFilter(this);  // before any floating button, so that this placement comes last
  column->addWidget(pageArea_, 1);
  buildTabBar();
  column->addWidget(tabBar_);
  applyStyle();
  // Branch -1 hides both bars and makes no floating button, so the page stands alone until
  // showBranch names a real branch.
  showBranch(-1, true);
}

// Three colours are worked out here because a style sheet's palette(...) cannot make a role
// translucent: the highlight at 18% and the text colour at 8%, with the plain highlight beside
// them. They go into the sheet as fixed numbers, so this has to run again when the palette
// changes.
void HomeShell::applyStyle() {
  const QPalette p = palette();
  const QColor primary = p.color(QPalette::Highlight);
  QColor container = primary;
  container.setAlphaF(0.18);
  QColor hover = p.color(QPalette::WindowText);
  hover.setAlphaF(0.08);
  const auto css = [](const QColor& colour) {
    return QString("rgba(%1, %2, %3, %4)").arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(colour.alphaF());
  };
  setStyleSheet(QString(R"(
    #phone-app-bar { background: palette(window); border-bottom: 1px solid palette(mid); }
    #phone-app-bar QPushButton { background: transparent; border: none; color: palette(window-text); border-radius: 20px; padding: 0; min-height: 0; min-width: 0; }
    #phone-app-bar QPushButton:hover { background: %1; }
    #phone-app-bar QPushButton#phone-business-name { border-radius: 4px; }
    #phone-app-bar QLabel#phone-business-text { font-size: 18px; font-weight: 600; color: palette(window-text); background: transparent; }
    #phone-app-bar QLabel#phone-business-text[tone="muted"] { color: palette(placeholder-text); }
    #phone-tab-bar { background: palette(base); border-top: 1px solid palette(mid); }
    #phone-tab-bar QPushButton { background: transparent; border: none; padding: 0; min-height: 0; }
    #phone-tab-bar QLabel { color: palette(window-text); background: transparent; }
    #phone-tab-bar QLabel#tab-icon { border-radius: 16px; }
    #phone-tab-bar QLabel#tab-icon[selected="true"] { background: %2; color: %3; }
    #phone-tab-bar QPushButton[centreTab="true"] QLabel#tab-icon { background: %2; color: %3; border-radius: 28px; }
    #phone-tab-bar QPushButton[centreTab="true"] QLabel#tab-icon[selected="true"] { background: %3; color: palette(highlighted-text); }
  )")
                    .arg(css(hover), css(container), css(primary)));
}

// The palette(...) parts of the sheet name roles, but the rgba values were computed from the old
// palette and would keep its colours without this.
bool HomeShell::event(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) applyStyle();
  return QWidget::event(event);
}

// Tool tips and accessible names are left empty here; refresh sets them, so a change of language
// needs no rebuilding.
void HomeShell::buildAppBar() {
  appBar_ = new QWidget(this);
  appBar_->setObjectName("phone-app-bar");
  appBar_->setAttribute(Qt::WA_StyledBackground);
  appBar_->setMinimumHeight(56);
  auto* row = new QHBoxLayout(appBar_);
  row->setContentsMargins(8, 4, 8, 4);
  row->setSpacing(8);
  switchBusiness_ = roundButton("storefront", QString(), "phone-switch-business", appBar_);
  // The slot is looked up at the click, not when the bar is built, and a missing one makes the tap
  // do nothing.
  connect(switchBusiness_, &QPushButton::clicked, this, [this] {
    if (source_.shellSlots && source_.shellSlots->showSwitchBusiness) source_.shellSlots->showSwitchBusiness(this);
  });
  row->addWidget(switchBusiness_);
  titleColumn_ = new QWidget(appBar_);
  auto* titles = new QVBoxLayout(titleColumn_);
  titles->setContentsMargins(0, 8, 0, 8);
  titles->setSpacing(0);
  title_ = laidOutButton(titleColumn_);
  title_->setObjectName("phone-business-name");
  title_->setFlat(true);
  title_->setStyleSheet("text-align: left; border: none; padding: 0;");
  title_->setCursor(Qt::PointingHandCursor);
  // The name on one line, cut with "…" (the whole name then the button's tool tip).
  titleText_ = new ui::ElidedLabel(1, title_);
  titleText_->setObjectName("phone-business-text");
  // The label covers the button it lies in; letting mouse events through makes a click on the name
  // reach title_.
  titleText_->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* titleRow = new QHBoxLayout(title_);
  titleRow->setContentsMargins(0, 0, 0, 0);
  titleRow->addWidget(titleText_);
  connect(title_, &QPushButton::clicked, this, [this] {
    // Encoded so that the translated text stays one query value: "A & B" becomes "A%20%26%20B",
    // where a bare "&" would end the value of q.
    const QByteArray profile = QUrl::toPercentEncoding(qtext(source_.texts().businessProfile()));
    source_.router.push("/settings?q=" + profile.toStdString());
  });
  titles->addWidget(title_);
  row->addWidget(titleColumn_, 1);
  // An empty layout that keeps the place before the reminders button; refresh puts the status
  // widget in it once the slot supplies one.
  statusSlot_ = new QHBoxLayout;
  statusSlot_->setSpacing(4);
  row->addLayout(statusSlot_);
  reminders_ = roundButton("notifications_none", QString(), "phone-reminders", appBar_);
  connect(reminders_, &QPushButton::clicked, this, [this] { source_.router.push("/reminders"); });
  row->addWidget(reminders_);
  settings_ = roundButton("settings", QString(), "phone-settings", appBar_);
  connect(settings_, &QPushButton::clicked, this, [this] { source_.router.push("/settings"); });
  row->addWidget(settings_);
}

// A button's place in tabs_ is its tab number, which refresh relies on. Buttons for pages not
// offered are hidden but still added, so the later ones keep their numbers.
void HomeShell::buildTabBar() {
  tabBar_ = new QWidget(this);
  tabBar_->setObjectName("phone-tab-bar");
  tabBar_->setAttribute(Qt::WA_StyledBackground);
  tabBar_->setFixedHeight(90);
  auto* row = new QHBoxLayout(tabBar_);
  row->setContentsMargins(4, 6, 4, 6);
  row->setSpacing(0);
  for (int tab = 0; tab < static_cast<int>(kTabs.size()); ++tab) {
    auto* button = new QPushButton(tabBar_);
    button->setObjectName(QString("tab-%1").arg(tab));
    button->setFlat(true);
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setProperty("centreTab", tab == kCentreTab);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);  // the icon and label decide, not the empty text
    auto* layout = new QVBoxLayout(button);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(2);
    const int size = tab == kCentreTab ? 30 : 24;
    // refresh finds this label and the one below by their object names, and the style sheet
    // selects on them too, so a rename has to be made in all three places.
    QLabel* icon = ui::iconLabel(kTabs[static_cast<std::size_t>(tab)].icon, size, QString(), button);
    icon->setObjectName("tab-icon");
    if (tab == kCentreTab) {
      icon->setFixedSize(56, 56);
      auto* shadow = new QGraphicsDropShadowEffect(icon);  // the raised centre tab's soft shadow
      shadow->setBlurRadius(12);
      shadow->setOffset(0, 2);
      shadow->setColor(QColor(0, 0, 0, 60));
      icon->setGraphicsEffect(shadow);
    } else {
      icon->setFixedSize(60, 32);
    }
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    auto* label = new QLabel(button);
    label->setObjectName("tab-label");
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    // Without this the labels, which fill much of the button, would be the widgets under the mouse
    // instead of the button.
    for (QLabel* child : button->findChildren<QLabel*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(button, &QPushButton::clicked, this, [this, tab] { tapTab(tab); });
    // A branch whose page this application leaves out gets no tab.
    if (!app::isOffered(kBranchRoots[branchOfTab(tab)])) button->hide();
    row->addWidget(button, 1);
    tabs_.push_back(button);
  }
}

// Compares branches, not tabs. On reports (branch 3) tab 1 is selected, yet a tap on it gives
// branch 4, so it switches to the dashboard; a second tap there goes to "/dashboard" itself.
void HomeShell::tapTab(int tab) {
  const int branch = branchOfTab(tab);
  if (branch == branch_) {
    source_.router.go(kBranchRoots[branch]);  // back to the branch's first page
  } else {
    source_.router.switchTab(branch);
  }
}

void HomeShell::showBranch(int branch, bool wide) {
  branch_ = branch;
  wide_ = wide;
  refresh();
}

// Can be called at any time and repeatedly. The texts and tabs are updated only in the phone
// layout, since the bars are hidden otherwise, but the floating button is made anew in every
// layout because its kind and label depend on rights, business and language.
void HomeShell::refresh() {
  const l10n::ShellTexts& t = source_.texts();
  const bool phone = branch_ >= 0 && !wide_;
  appBar_->setVisible(phone);
  tabBar_->setVisible(phone);
  const auto business = source_.graph.activeBusiness();
  if (phone) {
    // A name of spaces only is trimmed to nothing and treated like no business: the muted prompt
    // to add a name is shown instead.
    const QString name = business ? qtext(business->name).trimmed() : QString();
    titleText_->setFullText(name.isEmpty() ? qtext(t.addShopName()) : name);
    title_->setAccessibleName(titleText_->fullText());
    titleText_->setProperty("tone", name.isEmpty() ? "muted" : "");
    // Qt does not apply the [tone] selector again when a dynamic property changes; unpolish and
    // polish make it do so. The tab icons below need the same for [selected].
    titleText_->style()->unpolish(titleText_);
    titleText_->style()->polish(titleText_);
    switchBusiness_->setToolTip(qtext(t.switchBusiness()));
    switchBusiness_->setAccessibleName(qtext(t.switchBusiness()));
    reminders_->setToolTip(qtext(t.paymentReminders()));
    reminders_->setAccessibleName(qtext(t.paymentReminders()));
    reminders_->setVisible(app::isOffered("/reminders") &&
                           hasAnyRight(source_.graph.rights(), {"billing", "collection", "reports"}));
    settings_->setToolTip(qtext(t.settings()));
    settings_->setAccessibleName(qtext(t.settings()));
    // Made at most once and then kept. If the slot is absent or returns null, status_ stays null
    // and the next refresh asks again; the firm choice below works the same way.
    if (status_ == nullptr && source_.shellSlots && source_.shellSlots->phoneStatus) {
      status_ = source_.shellSlots->phoneStatus(appBar_);
      if (status_) statusSlot_->addWidget(status_);
    }
    if (firmChoice_ == nullptr && source_.shellSlots && source_.shellSlots->phoneFirmChoice) {
      firmChoice_ = source_.shellSlots->phoneFirmChoice(titleColumn_);
      if (firmChoice_) titleColumn_->layout()->addWidget(firmChoice_);
    }
    // isHidden asks only about the widget itself. isVisible would also be false while the window
    // is not shown yet, and the wrong margin would be chosen. A second line under the name leaves
    // room for 2 pixels above and below instead of 8.
    const bool firmShown = firmChoice_ && !firmChoice_->isHidden();
    titleColumn_->layout()->setContentsMargins(0, firmShown ? 2 : 8, 0, firmShown ? 2 : 8);
    const int selected = tabOfBranch(branch_);
    for (int tab = 0; tab < static_cast<int>(tabs_.size()); ++tab) {
      QPushButton* button = tabs_[static_cast<std::size_t>(tab)];
      const bool on = tab == selected;
      button->setChecked(on);
      button->setAccessibleName(tabLabel(t, tab));
      auto* icon = button->findChild<QLabel*>("tab-icon");
      icon->setText(on ? kTabs[static_cast<std::size_t>(tab)].selectedIcon : kTabs[static_cast<std::size_t>(tab)].icon);
      icon->setProperty("selected", on);
      icon->style()->unpolish(icon);
      icon->style()->polish(icon);
      auto* label = button->findChild<QLabel*>("tab-label");
      label->setText(tabLabel(t, tab));
      QFont font = label->font();
      font.setWeight(on || tab == kCentreTab ? QFont::Bold : QFont::Medium);
      label->setFont(font);
    }
  }

  // The old button is hidden and detached at once, so it is no longer a child of the page area
  // beside its successor. Deletion waits for the event loop, because this may run inside that
  // button's own click handler.
  if (button_) {
    button_->hide();
    button_->setParent(nullptr);
    button_->deleteLater();
    button_ = nullptr;
  }
  // No active business counts as not writable, so no button is offered.
  const bool canWrite = business && business->canWrite;
  const auto& editRights = source_.graph.editRights();
  // The branch is tested first: other pages get no button whatever the rights say. These are the
  // edit rights, while the reminders button above goes by rights().
  const ShellButton kind = branch_ < 0 ? ShellButton::none : shellButton(wide_, branch_, canWrite, editRights);
  if (kind == ShellButton::newSale) {
    auto* sale = new ui::FloatingActionButton(QString::fromUtf8("\u20b9"), qtext(t.newSale()), pageArea_);
    sale->setObjectName("new-sale");
    QFont font = sale->font();
    font.setPointSize(17);
    font.setWeight(QFont::DemiBold);
    sale->setFont(font);
    connect(sale, &QPushButton::clicked, this, [this] { source_.router.push("/bill/new"); });
    // A child added to a parent already on screen stays hidden until it is shown.
    sale->show();
    button_ = sale;
  } else if (kind == ShellButton::newDocument) {
    QWidget* host = this;
    const bool expenseSheet = source_.shellSlots && source_.shellSlots->showAddExpense;
    // May return null when the rights allow no option, which leaves button_ null. An empty route
    // from the callback stands for the expense sheet, not for a page.
    button_ = newDocumentButton(pageArea_, t, editRights, expenseSheet, [this, host](const std::string& route) {
      if (!route.empty()) {
        source_.router.push(route);
      } else if (source_.shellSlots && source_.shellSlots->showAddExpense) {
        source_.shellSlots->showAddExpense(host);
      }
    });
  }
  placeButton();
}

// Centres the new-sale button 16 pixels above the bottom edge; the new-document button is left
// alone. In a page area of 360 by 600, a button of 120 by 56 goes to x = (360 - 120) / 2 = 120 and
// y = 600 - 56 - 16 = 528.
void HomeShell::placeButton() {
  if (button_ == nullptr || button_->objectName() != "new-sale") return;
  button_->adjustSize();
  button_->move((pageArea_->width() - button_->width()) / 2, pageArea_->height() - button_->height() - 16);
  button_->raise();
}

// The position depends on the page area's size, so it is worked out again at each resize. The
// event is passed on, not consumed.
bool HomeShell::eventFilter(QObject* watched, QEvent* event) {
  if (watched == pageArea_ && event->type() == QEvent::Resize) placeButton();
  return QWidget::eventFilter(watched, event);
}

}  // namespace tamvio::features
