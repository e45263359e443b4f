#include "features/common/party_choice.h"

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "features/common/documents_dialogs.h"
#include "l10n/app_localizations.h"

namespace tamvio::features {

QCoro::Task<std::optional<std::string>> pickParty(QWidget* parent, app::PageContext& context, bool customers,
                                                  std::string title) {
  (void)title;
  std::vector<data::repositories::PartyBalance> parties;
  if (const auto& value = context.graph.views().parties("")->value(); value.hasValue()) parties = *value.value();
  auto chosen = documents::pickParty(parent, context.texts(), std::move(parties), !customers);
  const auto party = co_await chosen;
  if (!party) co_return std::nullopt;
  co_return party->id;
}

}  // namespace tamvio::features
