/*
 * Keeps a list of page widgets in step with the router's stack. On each changed() signal sync()
 * first swaps in the pages of the tab shown, then keeps the lower pages whose resolution is the
 * same, drops the rest and has the PageFactory build what is lacking. The factory picks a
 * registered builder by page name, run through the guard if one is set, or falls back to a plain
 * text or progress page.
 */
#include "app/router/router_view.h"

#include <QLabel>
#include <QVBoxLayout>

#include "l10n/areas/app_router.h"
#include "ui/busy_indicator.h"

namespace tamvio::app {
namespace {

QWidget* textPage(const QString& objectName, const std::string& text) {
  auto* page = new QWidget;
  page->setObjectName(objectName);
  auto* layout = new QVBoxLayout(page);
  auto* label = new QLabel(QString::fromStdString(text));
  // The text may contain the requested path; as plain text, markup in it is shown and not
  // interpreted.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  layout->addWidget(label);
  return page;
}

// A page with one centred progress indicator.
QWidget* progressPage(const QString& objectName) {
  auto* page = new QWidget;
  page->setObjectName(objectName);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(new ui::BusyIndicator, 0, Qt::AlignCenter);
  return page;
}

}  // namespace

void PageFactory::add(std::string page, PageBuilder builder) { builders_[std::move(page)] = std::move(builder); }

QWidget* PageFactory::build(const Resolution& resolution, const Location& location,
                            const l10n::AppRouterTexts& texts) const {
  switch (resolution.kind) {
    case Resolution::Kind::notFound:
      return textPage("page-not-found", texts.notFound(location.path));
    case Resolution::Kind::notAllowed:
      return textPage("page-not-allowed", texts.notAllowed());
    case Resolution::Kind::page:
      break;
  }
  const std::string& page = resolution.page.page;
  const QString name = QString::fromStdString("page-" + page);
  if (const auto found = builders_.find(page); found != builders_.end()) {
    // The builder is captured by reference into builders_, so the factory must outlive any later
    // call of this function; the request is a copy, as the resolution may be gone by then.
    auto make = [&builder = found->second, request = resolution.page, name]() {
      QWidget* widget = builder(request);
      if (widget != nullptr && widget->objectName().isEmpty()) widget->setObjectName(name);
      return widget;
    };
    if (!guard_) return make();
    // The holder stands for the page in the view: it carries the page's name too.
    QWidget* held = guard_(std::move(make));
    held->setObjectName(name);
    return held;
  }
  if (page == "SplashPage") return progressPage(name);
  return textPage(name, texts.tgComingLater());
}

RouterView::RouterView(Router& router, const PageFactory& pages, std::function<const l10n::AppLocalizations&()> texts,
                       QWidget* parent)
    : QStackedWidget(parent), router_(router), pages_(pages), texts_(std::move(texts)) {
  connect(&router_, &Router::changed, this, &RouterView::sync);
  // The signal reports only later moves, so the stack the router already has is built here.
  sync();
}

void RouterView::rebuild() {
  drop(entries_, 0);
  for (auto& entries : tabEntries_) drop(entries, 0);
  sync();
}

void RouterView::drop(std::vector<Entry>& entries, std::size_t from) {
  for (std::size_t i = from; i < entries.size(); ++i) {
    // The QPointer is null if the page was deleted elsewhere. Deletion is deferred because the
    // navigation may have started in a handler of that very page.
    if (entries[i].second) {
      removeWidget(entries[i].second);
      entries[i].second->deleteLater();
    }
  }
  entries.resize(std::min(from, entries.size()));
}

void RouterView::sync() {
  const int tab = router_.currentTab();
  if (tab != tab_) {
    if (tab_ >= 0 && tab >= 0) {
      // Keep the pages of the tab left; take up those of the tab shown.
      tabEntries_[static_cast<std::size_t>(tab_)] = std::move(entries_);
      entries_ = std::move(tabEntries_[static_cast<std::size_t>(tab)]);
      // A moved-from vector has no guaranteed content, so it is emptied explicitly.
      tabEntries_[static_cast<std::size_t>(tab)].clear();
    } else {
      // Entering or leaving the tab shell builds its pages anew.
      drop(entries_, 0);
      for (auto& entries : tabEntries_) drop(entries, 0);
    }
    tab_ = tab;
  }
  const auto& stack = router_.stack();
  std::size_t keep = 0;
  // Only an unbroken run from the bottom is kept: if the second of three pages differs, keep is 1
  // and the third is rebuilt too, even if its own request is unchanged. Resolving afresh also
  // catches changes of the rights or the date.
  while (keep < entries_.size() && keep < stack.size() && entries_[keep].second &&
         entries_[keep].first.kind == router_.resolve(stack[keep]).kind &&
         entries_[keep].first.page == router_.resolve(stack[keep]).page) {
    ++keep;
  }
  drop(entries_, keep);
  const auto& texts = texts_();
  for (std::size_t i = keep; i < stack.size(); ++i) {
    Resolution resolution = router_.resolve(stack[i]);
    QWidget* page = pages_.build(resolution, stack[i], texts);
    addWidget(page);
    entries_.emplace_back(std::move(resolution), page);
  }
  // Needed even when nothing was built: after going back or switching tabs the top page is an
  // older widget.
  if (QWidget* top = currentPage()) setCurrentWidget(top);
}

}  // namespace tamvio::app
