/*
 * Offers up to three HSN codes as chips for the name being typed. setInputs(), a change of the
 * code table and a change of the shop's items all end in rebuild(), which searches, keeps the
 * outcome in shown_ and sets the chips made in the constructor to it by place. A click looks its
 * code up in shown_ at that moment, so shown_ and the visible chips must be changed together. The
 * text helpers below the constants are shared with the search rows.
 */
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
#include "features/items/hsn_rows.h"
#include "l10n/areas/items.h"
#include "ui/dialog_frame.h"
#include "ui/flow_layout.h"
#include "ui/icon_glyph.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/shown_text.h"

namespace tamvio::features::items {

namespace {

constexpr std::size_t kSuggestionLimit = 3;
constexpr std::size_t kMinQueryCharacters = 3;

}  // namespace

std::string hsnListedText(const domain::hsn::HsnCode& code) {
  // A short description such as "Umbrellas" (9 characters) with the extra words "sun shades" reads
  // "Umbrellas: sun shades"; one of 25 characters or more stands alone.
  if (!code.extraWords.empty() && core::characterCount(code.description) < 25)
    return code.description + ": " + code.extraWords;
  return code.description;
}

std::string hsnChipText(const domain::hsn::HsnCode& code) {
  const QString text = ui::qtext(hsnListedText(code));
  // Counted and cut in whole code points, so no character is split in half. A text of 32 stays as
  // it is, while one of 33 becomes 30 and the ellipsis, 31 in all.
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
  auto* flow = new ui::FlowLayout(this, 8, ui::FlowRows::fromLeft);
  flow->setContentsMargins(0, 0, 0, 0);
  // The heading and as many chips as are ever offered, made once; a chip
  // takes the code of its place.
  heading_ = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "muted"}, this);
  heading_->setObjectName("hsn-suggested");
  flow->addWidget(heading_);
  for (std::size_t place = 0; place < kSuggestionLimit; ++place) {
    auto* chip = ui::pickerButton(QString(), "chip", QString(), this);
    chip->setIconSize(QSize(16, 16));
    chip->hide();
    // Captures the place and not a code, because the chip is given other codes later. The bound is
    // checked since fewer codes than chips may be on offer.
    connect(chip, &QPushButton::clicked, this, [this, place] {
      if (pick_ && place < shown_.chips.size()) pick_(shown_.chips[place].code);
    });
    flow->addWidget(chip);
    chips_.push_back(chip);
  }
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
  shown_ = hsnChipsState(context_.texts(), matches);
  // Hides the whole widget, heading included, when there is nothing to offer.
  ui::setShown(this, !shown_.chips.empty());
  ui::setShownText(heading_, ui::qtext(shown_.heading));
  for (std::size_t place = 0; place < chips_.size(); ++place) {
    QPushButton* chip = chips_[place];
    if (place >= shown_.chips.size()) {
      // Nameless while hidden, so that a code's name finds only the chip showing it.
      ui::setShownName(chip, QString());
      ui::setShown(chip, false);
      continue;
    }
    const HsnOffer& offer = shown_.chips[place];
    ui::setShownName(chip, ui::qtext("hsn-chip-" + offer.code));
    ui::setShownText(chip, ui::qtext(offer.text));
    const QString tip = ui::qtext(offer.tip);
    if (chip->toolTip() != tip) chip->setToolTip(tip);
    const QString glyph = ui::qtext(offer.glyph);
    // An icon cannot tell which glyph it was drawn from, so the glyph's name is kept as a property
    // of the chip and the icon is drawn again only when that name changes.
    if (chip->property("glyph").toString() != glyph) {
      chip->setProperty("glyph", glyph);
      // In the colour a chip takes from the row before its style is applied, as a chip made just then did.
      chip->setIcon(ui::glyphIcon(glyph, palette().buttonText().color()));
    }
    ui::setShown(chip, true);
  }
}

}  // namespace tamvio::features::items
