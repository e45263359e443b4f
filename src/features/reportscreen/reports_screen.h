#pragma once
// The reports tab ("/reports"): a menu bar of report groups with a search
// box, and below it the chosen report embedded (the menu form), or, while a
// search is typed or no report is visible, a card per matching entry (the
// list form). It offers only what the user's rights, the item switches, the
// bill fields and the TDS and TCS switches allow, remembers the last report
// chosen on this computer ("reports.last") and opens the activity log, the
// export and the money accounts as pages of their own.
#include <QtWidgets/QWidget>

#include <memory>

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::reportscreen {

struct SharedPeriod;

class ReportsScreen : public QWidget {
  Q_OBJECT
public:
  ReportsScreen(app::PageContext& context, SharedPeriod& shared, QWidget* parent = nullptr);
  ~ReportsScreen() override;

protected:
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  struct Parts;
  void rebuild();
  void rebuildForms();
  void rebuildBar();
  void choose(const std::string& key);
  void searchFor(const QString& text);

  std::unique_ptr<Parts> p_;
};

}  // namespace tamvio::features::reportscreen
