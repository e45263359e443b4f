#pragma once
// What the blocks of the bill page (customer, details, grid, payments,
// totals) share with the page that holds them. The page owns the open drafts
// and works out the tax preview once per build; a block shows the active
// draft, writes what the user types back into it and calls touch(), after
// which the page rebuilds every block.
#include <optional>
#include <string>
#include <vector>

#include <QtWidgets/QWidget>

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::domain::tax {
struct InvoiceResult;
}

namespace tamvio::features::billpage {

class BillDraft;
class OpenBills;
struct RowContext;

// What the user asked of a save: save only, or save and print.
enum class BillAction { save, print, share };

class BillPageHost {
public:
  virtual ~BillPageHost() = default;

  virtual app::PageContext& context() = 0;
  virtual OpenBills& bills() = 0;
  // The active draft; null while none is open.
  virtual BillDraft* draft() = 0;
  // Keeps one empty last row on the active draft, then has the page rebuild.
  virtual void touch() = 0;
  // The tax result of the active draft as worked out on this build; null when
  // there is none (no lines, or a line the calculator refuses).
  virtual const domain::tax::InvoiceResult* preview() const = 0;
  // A row context built afresh for the active draft from what the page watches.
  virtual RowContext rowContext() = 0;
  // The number shown for the active draft; none while it loads.
  virtual std::optional<std::string> shownNumber() const = 0;
  // Loads the shown number again (a tab chosen, the draft's firm changed).
  virtual void loadNumber() = 0;
  // While a save runs, the buttons and shortcuts do nothing.
  virtual bool saving() const = 0;
  virtual void setSaving(bool running) = 0;
  // False once the page is gone or hidden: an awaited step checks it before
  // it touches the page's state again.
  virtual bool shown() const = 0;
  // Costs and margins show to this user on this computer: the user sees
  // costs and the page's margin toggle is on. Every margin display of the
  // page follows this one state, and the page rebuilds when it flips.
  virtual bool marginsShown() const = 0;
};

// One block of the page, rebuilt from the active draft after every change.
class BillBlock : public QWidget {
public:
  explicit BillBlock(BillPageHost& host, QWidget* parent = nullptr) : QWidget(parent), host_(host) {}
  // Shows the active draft again: widgets kept, texts set only where they
  // differ and the widget has no focus.
  virtual void rebuild() = 0;
  // The block's Tab stops in the order Tab visits them; by default those it
  // holds, in the window's chain order. The page puts the blocks' stops in
  // the order the blocks stand.
  virtual std::vector<QWidget*> tabStops() const;
  // Gives the keyboard to where the block's typing starts; false when it has no such place.
  virtual bool takeFocus() { return false; }

protected:
  BillPageHost& host_;
};

}  // namespace tamvio::features::billpage
