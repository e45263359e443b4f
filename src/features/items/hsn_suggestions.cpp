#include "features/items/hsn_suggestions.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "app/providers/hsn_table.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/providers/watched.h"
#include "app/root/page_context.h"
#include "core/text.h"
#include "data/repositories/item_stock.h"
#include "l10n/areas/items.h"
#include "ui/dialog_frame.h"
#include "ui/flow_layout.h"
#include "ui/icon_glyph.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::items {

namespace {

constexpr std::size_t kSuggestionLimit = 3;
constexpr std::size_t kMinQueryCharacters = 3;

const char* sourceGlyph(const domain::hsn::HsnMatch& match) {
  if (match.fromShop) return "inventory_2";
  if (match.usual) return "lightbulb";
  return "menu_book";
}

}  // namespace

std::string hsnListedText(const domain::hsn::HsnCode& code) {
  if (!code.extraWords.empty() && core::characterCount(code.description) < 25)
    return code.description + ": " + code.extraWords;
  return code.description;
}

std::string hsnChipText(const domain::hsn::HsnCode& code) {
  const QString text = ui::qtext(hsnListedText(code));
  const std::u32string characters = text.toStdU32String();
  if (characters.size() <= 32) return text.toStdString();
  return (QString::fromStdU32String(characters.substr(0, 30)) + QStringLiteral("…")).toStdString();
}

std::string hsnSourceLine(const l10n::ItemsTexts& texts, const domain::hsn::HsnMatch& match) {
  if (match.fromShop) return texts.hsnFromShop();
  if (match.usual) return texts.hsnUsual();
  return texts.hsnOfficial();
}

HsnSuggestions::HsnSuggestions(app::PageContext& context, Pick pick, QWidget* parent)
    : QWidget(parent), context_(context), pick_(std::move(pick)) {
  setObjectName("hsn-suggestions");
  new ui::FlowLayout(this, 8, ui::FlowRows::fromLeft);
  layout()->setContentsMargins(0, 0, 0, 0);
  tableListening_ = context_.graph.hsnTable().changed.listen([this] { rebuild(); });
  items_ = app::watched<ShopItemsView>([this] { return context_.graph.views().items(""); }, itemsListening_,
                                           [this] { rebuild(); });
  rebuild();
}

HsnSuggestions::~HsnSuggestions() = default;

void HsnSuggestions::setInputs(std::string query, bool service, std::optional<std::string> storedName) {
  query_ = std::move(query);
  service_ = service;
  storedName_ = std::move(storedName);
  rebuild();
}

void HsnSuggestions::rebuild() {
  ui::clearChildren(this);
  std::vector<domain::hsn::HsnMatch> matches;
  // The list is asked for only once a name is long enough to search.
  if (core::characterCount(core::trim(query_)) >= kMinQueryCharacters) {
    const auto& table = context_.graph.hsnTable().index();
    if (table.value() && !table.error()) {
      domain::hsn::ShopCodes shop;
      if (items_ && items_->value().value()) shop = app::shopHsnCodes(*items_->value().value());
      // The edited product's own stored code is not offered back as the shop's.
      if (storedName_) std::erase_if(shop, [this](const auto& entry) { return entry.first == *storedName_; });
      matches = (*table.value())->search(query_, kSuggestionLimit, shop, service_);
    }
  }
  setVisible(!matches.empty());
  if (matches.empty()) return;

  const l10n::ItemsTexts& texts = context_.texts();
  auto* heading = ui::plainLabel(texts.hsnSuggested(), {.style = "bodySmall", .tone = "muted"}, this);
  heading->setObjectName("hsn-suggested");
  layout()->addWidget(heading);
  for (const auto& match : matches) {
    const std::string label = match.code.spaced() + " · " + hsnChipText(match.code);
    auto* chip = ui::pickerButton(ui::qtext(label), "chip",
                                       ui::qtext("hsn-chip-" + match.code.code), this);
    chip->setIcon(ui::glyphIcon(sourceGlyph(match), chip->palette().buttonText().color()));
    chip->setIconSize(QSize(16, 16));
    chip->setToolTip(ui::qtext(hsnListedText(match.code) + "\n" + hsnSourceLine(texts, match)));
    connect(chip, &QPushButton::clicked, this, [this, code = match.code.code] {
      if (pick_) pick_(code);
    });
    layout()->addWidget(chip);
  }
}

}  // namespace tamvio::features::items
