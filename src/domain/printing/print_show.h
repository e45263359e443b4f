#pragma once
// Whether one element of a printed document is printed: a GST-registered
// shop always prints what the law asks for; otherwise the saved switch, else
// the design's default.
#include <string_view>

#include "domain/printing/print_setup.h"

namespace tamvio::domain::printing {

struct PrintShow {
  // The caller passes the roll switches when it prints on a roll (thermal
  // true) and the page-size switches otherwise. A saved switch that is not a
  // bool counts as not saved.
  static bool on(std::string_view key, const PrintSwitches& switches, RegularDesign regular, bool gstShop,
                 ThermalDesign thermalDesign, bool thermal);
  // The design's default for a key without a saved switch.
  static bool defaultFor(std::string_view key, RegularDesign regular, ThermalDesign thermalDesign, bool thermal);
};

}  // namespace tamvio::domain::printing
