#pragma once
// Shows the router's top page. Each location of the stack keeps its page
// widget while it stays in the stack, so going back returns to the page as it
// was left; a location whose request changed (another id, another settings
// search) gets a fresh page. The pages of each tab are kept, with their
// stack, while another tab is shown. Pages come from builders registered by
// page name; a page without a builder shows a placeholder.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QPointer>
#include <QStackedWidget>

#include "app/router/router.h"

namespace tamvio::l10n {
class AppLocalizations;
class AppRouterTexts;
}

namespace tamvio::app {

using PageBuilder = std::function<QWidget*(const PageRequest&)>;
// Builds a page through `build` inside a holder that catches a failure of the
// build and shows it in the page's place (GuardedPart): the view then always
// has a page for each location of the stack.
using PageGuard = std::function<QWidget*(std::function<QWidget*()> build)>;
// The frame made once around the view of the pages: it follows the router
// (the frame's parts stand around the signed-in pages, not the entry pages)
// and takes its texts from `texts`; told QEvent::LanguageChange when they change.
using FrameBuilder =
    std::function<QWidget*(Router& router, QWidget* view, std::function<const l10n::AppLocalizations&()> texts)>;

class PageFactory {
public:
  void add(std::string page, PageBuilder builder);
  // The page of a resolution: its builder's, a placeholder, or the pages for
  // "not found" and "not allowed". Object names: "page-" and the page name,
  // "page-not-found", "page-not-allowed".
  QWidget* build(const Resolution& resolution, const Location& location, const l10n::AppRouterTexts& texts) const;

  // Empty: a page is built bare, and a failure of its builder reaches the caller.
  void setGuard(PageGuard guard) { guard_ = std::move(guard); }

  void setFrame(FrameBuilder frame) { frame_ = std::move(frame); }
  // Empty: the pages stand alone.
  const FrameBuilder& frame() const { return frame_; }

private:
  std::map<std::string, PageBuilder, std::less<>> builders_;
  FrameBuilder frame_;
  PageGuard guard_;
};

class RouterView : public QStackedWidget {
  Q_OBJECT

public:
  RouterView(Router& router, const PageFactory& pages, std::function<const l10n::AppLocalizations&()> texts,
             QWidget* parent = nullptr);

  QWidget* currentPage() const { return entries_.empty() ? nullptr : entries_.back().second.data(); }
  // Builds every page again (the language changed).
  void rebuild();

private:
  using Entry = std::pair<Resolution, QPointer<QWidget>>;
  void sync();
  void drop(std::vector<Entry>& entries, std::size_t from);

  Router& router_;
  const PageFactory& pages_;
  std::function<const l10n::AppLocalizations&()> texts_;
  std::vector<Entry> entries_;
  int tab_ = -1;
  std::array<std::vector<Entry>, 6> tabEntries_{};
};

}  // namespace tamvio::app
