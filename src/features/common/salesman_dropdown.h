#pragma once
// The choice of a bill's salesman: "No salesman", then the staff members who
// have not left, by name. It watches the staff list and keeps its entries in
// step with it; it stores nothing itself and tells its caller what was chosen.
#include <QtWidgets/QComboBox>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/providers/cells.h"

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::staff {

class SalesmanDropdown : public QComboBox {
public:
  using OnChange = std::function<void(std::optional<std::string> staffId)>;

  SalesmanDropdown(app::PageContext& context, OnChange onChange, QWidget* parent = nullptr);

  // Shows the member when offered, else "No salesman".
  void setChosen(const std::optional<std::string>& staffId);

private:
  void refill();

  app::PageContext& context_;
  OnChange onChange_;
  std::optional<std::string> chosen_;
  std::vector<std::pair<std::string, std::string>> offered_;  // id, name
  app::Listening staffListening_;
};

}  // namespace tamvio::features::staff
