// DocumentCommands: the bill preview and the tax preview of some lines.
#include "data/local/sql/connection.h"
#include "data/repositories/bill_detail.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/document_rules.h"
#include "data/repositories/repository_errors.h"
#include "data/repositories/repository_gate.h"
#include "domain/tax/tax_calculator.h"

namespace tamvio::data::repositories {

// Holds references only, so the gate and both command objects must outlive this one.
DocumentCommands::DocumentCommands(RepositoryGate& gate, ItemCommands& items, SettingsCommands& settings)
    : gate_(gate), items_(items), settings_(settings) {}

// Uses the gate's current firm and the party to settle the tax mode and whether the sale is
// between states, then runs the calculator on the lines.
domain::tax::InvoiceResult DocumentCommands::preview(const std::optional<std::string>& partyId,
                                                      const std::vector<BillLine>& lines) {
  const TaxContext context = taxContext(gate_.database_.connection(), partyId, gate_.firmId_, std::nullopt);
  std::vector<domain::tax::LineInput> inputs;
  inputs.reserve(lines.size());
  // Keeps the order of the lines.
  for (const BillLine& line : lines) inputs.push_back(line.input());
  // The kind is fixed to "sale", so the result does not suit a supplier's bill.
  return domain::tax::TaxCalculator::calculate(domain::tax::forDocument(context.mode, "sale"), context.interState,
                                               inputs, true);
}

}  // namespace tamvio::data::repositories
