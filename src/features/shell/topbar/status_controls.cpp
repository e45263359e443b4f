/*
 * Draws the top bar's sync badge, refresh button and version warnings from the page context, whose
 * sync status and version notice may both be null. Change notices from these sources, from the
 * provider graph and from the views of the open business lead to a redraw, which reads the current
 * values again instead of carrying them in the signal. Pressing the badge or the refresh button
 * starts the sync engine, and the engine's status then brings the result back to the badge. The
 * two version widgets share one notice and the same way of opening its download.
 */
#include "features/shell/topbar/status_controls.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QUrl>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/providers/sync_status.h"
#include "app/providers/version_notice.h"
#include "app/root/page_context.h"
#include "core/api_exception.h"
#include "data/account/session_notifier.h"
#include "data/sync/sync_engine.h"
#include "features/shell/attention/needs_attention.h"
#include "l10n/areas/shell_topbar.h"
#include "platform/platform_services.h"
#include "ui/busy_indicator.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/qt_text.h"

namespace tamvio::features::topbar {

namespace {

using ui::qtext;

// The icon is the button's text, drawn in the icon font, so callers set an accessible name of
// their own; otherwise a screen reader would fall back to the icon's text.
void iconButton(QToolButton& button, const QString& icon, int size = 24) {
  button.setFont(ui::iconFont(size));
  button.setText(icon);
  button.setAutoRaise(true);
  button.setCursor(Qt::PointingHandCursor);
  button.setFixedSize(40, 40);
}

// Hides, or shows again once it is inside a window (never as a window of its own).
void showIf(QWidget& widget, bool shown) {
  if (!shown) {
    widget.hide();
  } else if (widget.isHidden() && widget.parentWidget() != nullptr) {
    widget.show();
  }
}

std::optional<core::VersionNotice> noticeOf(app::PageContext& context) {
  if (context.versionNotice == nullptr) return std::nullopt;
  // Two layers can be empty here: the outer one while no value has arrived, the inner one when the
  // value holds no notice. Both come out as nullopt, so callers test once.
  const auto& value = context.versionNotice->value().value();
  return value ? *value : std::nullopt;
}

// Opens the notice's download address, which is only ever an https one.
void openDownload(app::PageContext& context, const core::VersionNotice& notice) {
  // Without such an address a press does nothing.
  if (const auto url = notice.safeDownloadUrl()) context.services.openUrl(QUrl(qtext(*url)));
}

// Null means there is no engine to run, as when no business is open. Both callers test for it
// before they sync.
std::shared_ptr<data::sync::SyncEngine> engineOf(app::PageContext& context) {
  if (context.syncStatus != nullptr) return context.syncStatus->engine();
  try {
    return context.graph.syncEngine();
  } catch (const app::NoBusinessOpen&) {
    return nullptr;
  }
}

std::optional<data::sync::SyncStatus> statusOf(app::PageContext& context) {
  return context.syncStatus != nullptr ? context.syncStatus->status() : std::nullopt;
}

// Syncs now; the outcome shows through the status.
QCoro::Task<void> syncQuietly(std::shared_ptr<data::sync::SyncEngine> engine) {
  try {
    co_await engine->syncNow();
  } catch (...) {
    // the engine has set its error status, which the badge shows
  }
}

}  // namespace

// With 2 refused and the phase offline, the look is attention with needsAttention(2), since
// refusals are tested first. With no status, 0 refused and 3 waiting, it is waiting with
// pendingChanges(3).
BadgeLook syncBadgeLook(const l10n::ShellTopbarTexts& texts, const std::optional<data::sync::SyncStatus>& status,
                        std::int64_t refused, std::int64_t waiting) {
  using data::sync::SyncPhase;
  if (refused >= 1) return {BadgeState::attention, "error_outline", texts.needsAttention(refused)};
  // An empty optional equals none of the phases below, so without a status the counts alone
  // decide.
  const auto phase = status ? std::optional<SyncPhase>(status->phase) : std::nullopt;
  if (phase == SyncPhase::syncing) return {BadgeState::syncing, "cloud_sync", texts.syncing()};
  if (phase == SyncPhase::offline) return {BadgeState::offline, "cloud_off", texts.offline()};
  if (phase == SyncPhase::error) {
    // A missing message and an empty one are treated alike: both give way to the general text, so
    // the tooltip is not left blank.
    return {BadgeState::error, "cloud_off",
            status->message && !status->message->empty() ? *status->message : texts.somethingWrong()};
  }
  if (waiting == 0) return {BadgeState::synced, "cloud_done", texts.synced()};
  return {BadgeState::waiting, "cloud_upload", texts.pendingChanges(waiting)};
}

// Goes by the phase alone; refused and waiting changes are left to the badge.
std::string refreshMessage(const l10n::ShellTopbarTexts& texts, const std::optional<data::sync::SyncStatus>& status) {
  using data::sync::SyncPhase;
  if (status && status->phase == SyncPhase::offline) return texts.offline();
  if (status && status->phase == SyncPhase::error) {
    return status->message && !status->message->empty() ? *status->message : texts.somethingWrong();
  }
  return texts.synced();
}

// ---- Sync badge

SyncBadge::SyncBadge(app::PageContext& context, QWidget* parent) : QToolButton(parent), context_(context) {
  setObjectName("sync-badge");
  iconButton(*this, "cloud_done");
  if (context_.syncStatus != nullptr) statusListening_ = context_.syncStatus->changed.listen([this] { redraw(); });
  // The views belong to one business, so they are fetched again before the redraw, which would
  // otherwise count the former business's changes.
  businessListening_ = context_.graph.businessChanged.listen([this] {
    watchBusiness();
    redraw();
  });
  connect(this, &QToolButton::clicked, this, &SyncBadge::pressed);
  watchBusiness();
  redraw();
}

SyncBadge::~SyncBadge() = default;

void SyncBadge::watchBusiness() {
  // The old listeners go before the views they listen to are released. Should views() throw below,
  // both pointers stay null and redraw() counts zero.
  listenings_.clear();
  rejections_.reset();
  pending_.reset();
  try {
    app::LiveViews& views = context_.graph.views();
    rejections_ = views.rejections();
    pending_ = views.pending();
    listenings_.push_back(rejections_->changed.listen([this] { redraw(); }));
    listenings_.push_back(pending_->changed.listen([this] { redraw(); }));
  } catch (const app::NoBusinessOpen&) {
    // nothing refused and nothing waiting without a business
  }
}

void SyncBadge::redraw() {
  // The status first: its first read starts syncing, which may change the counts at once.
  const auto status = statusOf(context_);
  // A missing view and a view whose value has not arrived both count as 0 here, and likewise for
  // the waiting changes.
  const std::int64_t refused = rejections_ && rejections_->value().value()
                                   ? static_cast<std::int64_t>(rejections_->value().value()->size())
                                   : 0;
  const std::int64_t waiting = pending_ && pending_->value().value() ? *pending_->value().value() : 0;
  // Kept as a member because pressed() and state() go by what was last drawn.
  look_ = syncBadgeLook(context_.texts(), status, refused, waiting);
  setText(QString::fromLatin1(look_.icon));
  setToolTip(qtext(look_.text));
  setAccessibleName(qtext(look_.text));
  setProperty("state", static_cast<int>(look_.state));
  // The empty tone takes the error colour off again once nothing is refused.
  ui::setTone(this, look_.state == BadgeState::attention ? "error" : "");
}

// The text in look_ is already translated, so a new language needs the whole look built again.
void SyncBadge::changeEvent(QEvent* event) {
  QToolButton::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) redraw();
}

void SyncBadge::pressed() {
  if (look_.state == BadgeState::attention) {
    attention::showNeedsAttention(context_, this);
    return;
  }
  // Shown before the sync starts, so it tells the state at the moment of the press. The outcome
  // arrives later through redraw().
  ui::showMessage(this, context_.texts(), qtext(look_.text));
  if (auto engine = engineOf(context_)) syncQuietly(std::move(engine));
}

// ---- Refresh button

RefreshButton::RefreshButton(app::PageContext& context, QWidget* parent)
    : QWidget(parent), context_(context), button_(new QToolButton(this)), spinner_(new ui::BusyIndicator(20, this)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  button_->setObjectName("refresh");
  iconButton(*button_, "refresh");
  retranslate();
  row->addWidget(button_);
  row->addWidget(spinner_);
  spinner_->hide();
  // The same size as the button, so that swapping it for the spinner does not shift the neighbours
  // in the bar.
  setFixedSize(40, 40);
  connect(button_, &QToolButton::clicked, this, [this] { refresh(); });
}

void RefreshButton::retranslate() {
  button_->setToolTip(qtext(l10n::ShellTopbarTexts::of(context_.texts()).refresh()));
  button_->setAccessibleName(button_->toolTip());
}

void RefreshButton::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) retranslate();
}

void RefreshButton::setBusy(bool busy) {
  busy_ = busy;
  button_->setEnabled(!busy);
  button_->setVisible(!busy);
  spinner_->setVisible(busy);
}

// Syncs and asks for the user's rights again, both at once; a sync already
// running is joined. Failures of the server or the connection show in the
// status; anything else is told as an error.
QCoro::Task<void> RefreshButton::refresh() {
  // A second call while one is under way ends here, before it can start another sync or clear the
  // busy state early.
  if (busy_) co_return;
  const QPointer<RefreshButton> self(this);
  setBusy(true);
  std::exception_ptr failure;
  auto engine = engineOf(context_);
  // Started before the sync is awaited: a QCoro task runs as soon as it is called, so the two
  // overlap. Calling it after the first co_await would make them run one after the other.
  auto rights = context_.account.refreshRights();
  try {
    if (engine) co_await engine->syncNow();
  } catch (...) {
    // the engine has set its error status, which the message below reads
  }
  try {
    // Reached even when the sync failed, since the handler above swallows that exception.
    co_await rights;
  } catch (const core::ApiException&) {
    // no answer from the server: the rights stay as they were
  } catch (...) {
    failure = std::current_exception();
  }
  // The widget may have been destroyed during either wait. No member is touched between the first
  // wait and this test.
  if (!self) co_return;
  setBusy(false);
  if (failure) {
    ui::showError(this, context_.texts(), failure);
    co_return;
  }
  // The status is read now, after the sync, so the message tells its outcome.
  ui::showMessage(this, context_.texts(), qtext(refreshMessage(context_.texts(), statusOf(context_))));
}

// ---- Version notice

VersionAlertIcon::VersionAlertIcon(app::PageContext& context, QWidget* parent)
    : QToolButton(parent), context_(context) {
  setObjectName("version-alert");
  iconButton(*this, "system_update");
  ui::setTone(this, "error");
  if (context_.versionNotice != nullptr) listening_ = context_.versionNotice->changed.listen([this] { redraw(); });
  // The notice is read at the press, so a changed address is the one that opens.
  connect(this, &QToolButton::clicked, this, [this] {
    if (const auto notice = noticeOf(context_)) openDownload(context_, *notice);
  });
  redraw();
}

void VersionAlertIcon::changeEvent(QEvent* event) {
  QToolButton::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) redraw();
}

void VersionAlertIcon::redraw() {
  const auto notice = noticeOf(context_);
  const bool shown = notice && notice->tooOld();
  showIf(*this, shown);
  if (!shown) return;
  // Relies on tooOld() being true only for a notice that has a minimum.
  setToolTip(qtext(l10n::ShellTopbarTexts::of(context_.texts()).pleaseUpdate(*notice->minimum)));
  setAccessibleName(toolTip());
  // Without an address that may be opened the icon still warns, but cannot be pressed.
  setEnabled(notice->safeDownloadUrl().has_value());
}

VersionBanner::VersionBanner(app::PageContext& context, QWidget* parent)
    : QFrame(parent), context_(context), icon_(nullptr), text_(new QLabel(this)), download_(new QToolButton(this)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 12, 12, 12);
  row->setSpacing(12);
  icon_ = ui::iconLabel("system_update", 24, "", this);
  row->addWidget(icon_);
  // The text includes a version taken from the notice; as plain text it is shown literally, not
  // read as markup.
  text_->setTextFormat(Qt::PlainText);
  text_->setWordWrap(true);
  row->addWidget(text_, 1);
  download_->setObjectName("version-download");
  download_->setAutoRaise(true);
  download_->setCursor(Qt::PointingHandCursor);
  row->addWidget(download_);
  connect(download_, &QToolButton::clicked, this, [this] {
    if (const auto notice = noticeOf(context_)) openDownload(context_, *notice);
  });
  if (context_.versionNotice != nullptr) listening_ = context_.versionNotice->changed.listen([this] { redraw(); });
  redraw();
}

void VersionBanner::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) redraw();
}

void VersionBanner::redraw() {
  download_->setText(qtext(l10n::ShellTopbarTexts::of(context_.texts()).download()));
  const auto notice = noticeOf(context_);
  const bool tooOld = notice && notice->tooOld();
  // Too old wins: a notice with both a higher minimum and a higher latest version gives one card,
  // the one asking for the update.
  const bool newer = notice && !tooOld && notice->updateAvailable();
  showIf(*this, tooOld || newer);
  if (!tooOld && !newer) return;
  const l10n::ShellTopbarTexts& texts = context_.texts();
  // The style sheet below selects by this name, so the two must change together.
  setObjectName(tooOld ? "version-too-old" : "version-new");
  icon_->setText(tooOld ? "system_update" : "new_releases");
  text_->setText(qtext(tooOld ? texts.pleaseUpdate(*notice->minimum) : texts.newVersion(*notice->latest)));
  // The error container for too old, the secondary container for a new version.
  setStyleSheet(tooOld ? "QFrame#version-too-old { background: rgba(186, 26, 26, 0.14); border-radius: 12px; }"
                       : "QFrame#version-new { background: rgba(98, 91, 113, 0.16); border-radius: 12px; }");
  // Any address makes the button visible, but it can be pressed only when the address passes the
  // safe check.
  download_->setVisible(notice->downloadUrl.has_value());
  download_->setEnabled(notice->safeDownloadUrl().has_value());
}

}  // namespace tamvio::features::topbar
