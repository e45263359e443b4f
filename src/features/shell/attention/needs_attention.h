#pragma once
// The changes the server refused, in words: what each was, why it was
// refused, and the ways to send it again (after the cause is fixed) or to
// give a refused bill or receipt a new shared number. The list follows the
// refused changes live: a row goes as soon as its change is back in the outbox.
#include <QDialog>
#include <QPointer>
#include <QCoro/QCoroTask>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/providers/cells.h"
#include "data/local/tables/sync_rejections_table.h"
#include "data/sync/sync_status.h"
#include "ui/kept_rows_fwd.h"

class QPushButton;
class QVBoxLayout;

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::l10n {
class ShellAttentionTexts;
}
namespace tamvio::ui {
class MessageBarHost;
}

namespace tamvio::features::attention {

// What to tell after a change was sent again: refused again, still waiting
// in the outbox (then why, from the engine's phase after its pass), or sent.
std::string retryMessage(const l10n::ShellAttentionTexts& texts, bool refusedAgain, bool stillWaiting,
                         const std::optional<data::sync::SyncStatus>& status);

// One refused change as the list shows it.
struct AttentionRow {
  std::string opId;
  std::string title;
  std::string reason;
  bool retryable = false;    // it can be sent again (else the row says why not)
  bool renumberable = false;  // a refused bill or receipt that can take a new shared number
};

// The rows of the refused changes, in their order; `canRenumber` says which may be renumbered.
std::vector<AttentionRow> attentionRows(const l10n::ShellAttentionTexts& texts,
                                        const std::vector<data::local::SyncRejection>& rejections,
                                        const std::function<bool(const data::local::SyncRejection&)>& canRenumber);

class NeedsAttentionDialog : public QDialog {
  Q_OBJECT
public:
  // `open` is handed the route of a renumbered document, after the dialog closed.
  using Open = std::function<void(const std::string& route)>;
  NeedsAttentionDialog(app::PageContext& context, Open open, QWidget* parent);
  ~NeedsAttentionDialog() override;

  ui::MessageBarHost& messages() { return *messages_; }
  // The renumbering's result while it is shown.
  QDialog* renumberResult() const { return result_.data(); }

private:
  void showRows();
  QWidget* makeRow(const AttentionRow& row);
  void syncRow(QWidget* widget, const AttentionRow& row);
  void setBusy(bool busy);
  void say(const std::string& text);
  QCoro::Task<void> retry(std::string opId);
  void renumber(const data::local::SyncRejection& rejection);
  QCoro::Task<void> resendRenumbered(data::local::SyncRejection rejection, std::string from, std::string to,
                                     std::vector<std::string> resend);
  void showRenumbered(const data::local::SyncRejection& rejection, const std::string& body);
  bool refusedNow(const std::string& opId);

  app::PageContext& context_;
  Open open_;
  std::shared_ptr<app::LiveView<std::vector<data::local::SyncRejection>>> rejections_;
  app::Listening listening_;
  QWidget* empty_ = nullptr;
  QVBoxLayout* list_ = nullptr;
  QPushButton* close_ = nullptr;
  std::unique_ptr<ui::KeptRows<AttentionRow, std::string>> rows_;
  std::vector<AttentionRow> shown_;
  ui::MessageBarHost* messages_ = nullptr;
  QPointer<QDialog> result_;
  bool busy_ = false;
};

// Shows the list modally over the window of `parent` (without waiting for it
// to close); it goes when closed.
NeedsAttentionDialog* showNeedsAttention(app::PageContext& context, QWidget* parent);

}  // namespace tamvio::features::attention
