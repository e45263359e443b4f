#pragma once
// The list of the documents of one kind ("/documents/:type"): the filter bar
// (party, dates, due only, search), the summary of what is listed, one row
// per document that opens its bill view, the new-document button and, for
// sale orders, making bills from several orders at once. The list reads the
// newest 200 documents until a filter is on, then the filtered source.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <QWidget>

#include "core/clock.h"
#include "ui/message_bar.h"

namespace tamvio::app {
class ProviderGraph;
class Router;
}
namespace tamvio::l10n {
class DocumentsTexts;
}

namespace tamvio::features::documents {

struct DocumentsContext {
  app::ProviderGraph& graph;
  std::function<const l10n::DocumentsTexts&()> texts;
  std::function<app::Router&()> router;
  core::Clock clock;
  // The pause between a key in the search and the list read again; the message bars' time.
  ui::TimerFactory timers = ui::qtTimers();
};

// How long the search waits for the next key before it reads the list again.
inline constexpr std::chrono::milliseconds kSearchPause{250};

class DocumentsScreen : public QWidget {
  Q_OBJECT

public:
  DocumentsScreen(DocumentsContext& context, std::string type, QWidget* parent = nullptr);
  ~DocumentsScreen() override;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  // Reads the source the filters call for, then redraws.
  void follow();
  void redraw();
  void choosePartyNow();
  void chooseRangeNow();

  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace tamvio::features::documents
