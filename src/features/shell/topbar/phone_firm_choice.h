#pragma once
// The firm choice of the phone app bar: the firm worked in (or "All firms")
// under the business name; a tap lists all firms and the user's firms in a
// bottom sheet, and choosing one sets the firm view. Hidden unless the
// business keeps several firms this user may work in.
#include <vector>

#include <QtWidgets/QPushButton>

#include "app/providers/cells.h"

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::ui {
class BottomSheet;
}

namespace tamvio::features::topbar {

class PhoneFirmChoice : public QPushButton {
public:
  PhoneFirmChoice(app::PageContext& context, QWidget* parent);
  ~PhoneFirmChoice() override;

  // The sheet of firms, shown without waiting; the choice closes it.
  ui::BottomSheet* openSheet();

protected:
  void changeEvent(QEvent* event) override;

private:
  void redraw();
  void redrawText();

  app::PageContext& context_;
  std::vector<app::Listening> listenings_;
  app::Listening businessRowListening_;
};

}  // namespace tamvio::features::topbar
