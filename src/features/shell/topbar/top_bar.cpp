#include "features/shell/topbar/top_bar.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "data/account/session_notifier.h"
#include "features/shell/search/search_dialog.h"
#include "features/shell/topbar/firm_choice.h"
#include "features/shell/topbar/status_controls.h"
#include "l10n/areas/shell_topbar.h"
#include "ui/elided_label.h"
#include "ui/icon_glyph.h"
#include "ui/qt_text.h"

#include <algorithm>
#include <cmath>

namespace tamvio::features::topbar {

namespace {

using ui::qtext;

constexpr int kNameWidth = 340;
constexpr int kSearchWidth = 380;
// The name keeps room for a few letters before its ellipsis.
constexpr int kNameMinimum = 72;

QToolButton* iconButton(const QString& icon, const QString& name, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setFont(ui::iconFont(24));
  button->setText(icon);
  button->setAutoRaise(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setFixedSize(40, 40);
  return button;
}

// The width that shows the label's whole text on one line: rounded up, and a
// pixel more, since a line given its rounded-down width breaks the text anew.
int wholeWidth(const ui::ElidedLabel& label) {
  const QMargins margins = label.contentsMargins();
  return static_cast<int>(std::ceil(QFontMetricsF(label.font()).horizontalAdvance(label.fullText().simplified()))) + 1 +
         margins.left() + margins.right();
}

// Asks for the width of its parts with the whole hint (a push button's own
// hint knows nothing of the labels laid out inside it).
class SearchButton : public QPushButton {
public:
  using QPushButton::QPushButton;
  QSize sizeHint() const override {
    auto* inside = layout();
    auto* hint = findChild<ui::ElidedLabel*>("open-search-hint");
    const QSize button = QPushButton::sizeHint();
    if (inside == nullptr || hint == nullptr) return button;
    // The hint's layout item counts it as nothing: its whole text is added.
    const int whole = inside->sizeHint().width() - inside->itemAt(inside->indexOf(hint))->sizeHint().width() +
                      wholeWidth(*hint);
    return {std::min(kSearchWidth, whole), std::max(button.height(), minimumHeight())};
  }
};

// The search button: an icon, the hint cut to fit ("open-search-hint"), and the shortcut at its end.
QPushButton* searchButton(QWidget* parent) {
  auto* button = new SearchButton(parent);
  button->setObjectName("open-search");
  button->setProperty("kind", "outlined");
  button->setMinimumHeight(44);
  button->setMaximumWidth(kSearchWidth);
  button->setMinimumWidth(160);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  button->setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(button);
  row->setContentsMargins(14, 0, 14, 0);
  row->setSpacing(10);
  row->addWidget(ui::iconLabel("search", 20, "muted", button));
  auto* hint = new ui::ElidedLabel(1, button);
  hint->setObjectName("open-search-hint");
  ui::setTone(hint, "muted");
  row->addWidget(hint, 1);
  auto* keys = new QLabel(QKeySequence(Qt::CTRL | Qt::Key_K).toString(QKeySequence::NativeText), button);
  keys->setTextFormat(Qt::PlainText);
  ui::setTextStyle(keys, "labelSmall");
  ui::setTone(keys, "muted");
  row->addWidget(keys);
  for (auto* child : button->findChildren<QLabel*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
  return button;
}

}  // namespace

bool shortBusinessName(const QString& name) { return name.size() <= kShortNameLength; }

TopBar::TopBar(app::PageContext& context, QWidget* parent)
    : QWidget(parent), context_(context), name_(new ui::ElidedLabel(2, this)), firms_(new QComboBox(this)),
      firmGap_(new QWidget(this)), lock_(nullptr) {
  setObjectName("top-bar");
  setFixedHeight(64);
  // Its own least width, so that what its parts ask for never holds the
  // window wide when it narrows to the phone shell (the bar then hides).
  setMinimumWidth(1);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(24, 0, 12, 0);
  row->setSpacing(0);

  name_->setObjectName("top-business-name");
  name_->setMaximumWidth(kNameWidth);
  name_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  row->addWidget(name_, 0, Qt::AlignVCenter);
  row->addSpacing(12);

  switch_ = new QPushButton(this);
  switch_->setObjectName("top-switch-business");
  switch_->setProperty("kind", "outlined");
  switch_->setCursor(Qt::PointingHandCursor);
  connect(switch_, &QPushButton::clicked, this, [this] {
    if (switchBusiness_) switchBusiness_(switch_);
  });
  row->addWidget(switch_);
  row->addSpacing(24);

  search_ = searchButton(this);
  connect(search_, &QPushButton::clicked, this, [this] { search::openSearch(context_, this); });
  row->addWidget(search_, 1);

  firmGap_->setFixedWidth(16);
  row->addWidget(firmGap_);
  firms_->setObjectName("top-firm");
  firms_->setFrame(false);
  firms_->setMaximumWidth(240);
  firms_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  connect(firms_, &QComboBox::activated, this, [this](int index) {
    chooseFirmView(context_.graph, firms_->itemData(index).toString().toStdString());
  });
  row->addWidget(firms_);

  // No stretch of its own: a stretch would share the free width with the
  // search button evenly, whatever the button asks for.
  row->addStretch(0);
  row->addWidget(new VersionAlertIcon(context_, this));
  row->addWidget(new RefreshButton(context_, this));
  row->addWidget(new SyncBadge(context_, this));

  lock_ = iconButton("lock", "lock", this);
  connect(lock_, &QToolButton::clicked, this, [this] { context_.account.lock(); });
  row->addWidget(lock_);
  keyboard_ = iconButton("keyboard", "keyboard-shortcuts", this);
  connect(keyboard_, &QToolButton::clicked, this, [this] {
    if (showShortcuts_) showShortcuts_(keyboard_);
  });
  row->addWidget(keyboard_);

  for (app::Notice* notice : {&context_.graph.businessChanged, &context_.graph.firmsChanged,
                              &context_.graph.session().changed}) {
    listenings_.push_back(notice->listen([this] { redraw(); }));
  }
  redraw();
}

TopBar::~TopBar() = default;

void TopBar::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) redraw();
}

bool TopBar::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  // After any change of a text, a font or the width.
  if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize) shareWidth();
  return handled;
}

void TopBar::shareWidth() {
  // The search button asks for its whole hint; the name gets what is left.
  // Only the name's greatest width moves: a least width set here would add
  // up into the window's and hold it wide when the phone shell takes over.
  auto* row = layout();
  const int nameAt = row->indexOf(name_);
  const int searchAt = row->indexOf(search_);
  const int others = row->sizeHint().width() - row->itemAt(nameAt)->sizeHint().width() -
                     row->itemAt(searchAt)->sizeHint().width();
  const int search = search_->sizeHint().width();
  // The bar's layout keeps the hint it read before the hint's text or font changed.
  if (search != searchHint_) {
    searchHint_ = search;
    search_->updateGeometry();
    row->invalidate();  // also while hidden, when the button's own call stops short of the bar
  }
  const int name = std::clamp(width() - others - search, kNameMinimum, kNameWidth);
  // Two lines while two fit in the bar's height; at a large text size, one.
  const QMargins margins = name_->contentsMargins();
  name_->setLines(2 * name_->fontMetrics().height() + margins.top() + margins.bottom() <= height() ? 2 : 1);
  if (name_->maximumWidth() != name) name_->setMaximumWidth(name);
}

void TopBar::redraw() {
  const l10n::ShellTopbarTexts& texts = context_.texts();
  switch_->setText(qtext(texts.switchBusiness()));
  const QString hint = qtext(texts.searchAnything());
  search_->findChild<ui::ElidedLabel*>("open-search-hint")->setFullText(hint);
  search_->setAccessibleName(hint);
  keyboard_->setToolTip(qtext(texts.keyboardShortcuts()));
  keyboard_->setAccessibleName(keyboard_->toolTip());
  const auto business = context_.graph.activeBusiness();
  const QString name = business ? qtext(business->name) : qtext(texts.appName());
  ui::setTextStyle(name_, shortBusinessName(name) ? "titleLarge" : "titleMedium");
  // Two lines at most, the second cut with an ellipsis; cut, the whole name is the tooltip.
  name_->setFullText(name);
  shareWidth();

  const auto& session = context_.graph.session().state().value();
  std::string user;
  if (session && *session && (*session)->activeUser) {
    const auto& active = *(*session)->activeUser;
    user = active.name.empty() ? active.phone : active.name;
  }
  lock_->setToolTip(qtext(texts.switchUser(user)));
  lock_->setAccessibleName(lock_->toolTip());

  businessRowListening_.stop();
  try {
    businessRowListening_ = context_.graph.views().business()->changed.listen([this] { redrawFirms(); });
  } catch (const app::NoBusinessOpen&) {
    // no firms without a business
  }
  redrawFirms();
}

void TopBar::redrawFirms() {
  const bool shown = firmChoiceShown(context_.graph);
  firms_->setVisible(shown);
  firmGap_->setVisible(shown);
  if (!shown) return;
  const QSignalBlocker quiet(firms_);
  firms_->clear();
  firms_->addItem(qtext(l10n::ShellTopbarTexts::of(context_.texts()).allFirms()), QString());
  for (const auto& [id, name] : myFirms(context_.graph)) firms_->addItem(qtext(name), qtext(id));
  const int chosen = firms_->findData(qtext(firmView(context_.graph)));
  firms_->setCurrentIndex(chosen >= 0 ? chosen : 0);
}

}  // namespace tamvio::features::topbar
