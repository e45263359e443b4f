/*
 * Builds the page on which a print setup is edited beside a preview of a sample bill. watch()
 * follows the business record and the firms until loaded() has what it needs; it then makes the
 * draft once, builds the widgets and queues the making of the sample. From there an edit writes to
 * the draft and calls changed(), which refreshes the widgets at once and redraws the preview after
 * a pause. The draft is what refresh(), drawPreview() and save() work from, so it must exist
 * before the built widgets are used.
 */
#include "features/settings/setup/print_setup_screen.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>

#include <algorithm>

#include "app/errors/error_hooks.h"
#include "app/printing/bill_pdf_makers.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/providers/watched.h"
#include "app/root/page_context.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/settings_commands.h"
#include "domain/printing/table_columns.h"
#include "features/bill/rules/column_choices.h"
#include "features/common/table_columns_dialog.h"
#include "features/settings/setup/sample_bill.h"
#include "features/common/sharing/pdf_preview.h"
#include "l10n/areas/settings_setup.h"
#include "ui/busy_indicator.h"
#include "ui/busy_run.h"
#include "ui/card.h"
#include "ui/dialog_frame.h"
#include "display/friendly_error.h"
#include "ui/elided_label.h"
#include "ui/flow_layout.h"
#include "ui/icon_glyph.h"
#include "ui/key_presses.h"
#include "ui/message_bar.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/segmented_switch.h"

namespace tamvio::features::setup {

using ui::qtext;
namespace printing = domain::printing;

namespace {

struct DesignText {
  std::string title;
  std::string hint;
};

DesignText regularText(const l10n::SettingsSetupTexts& t, printing::RegularDesign design) {
  using D = printing::RegularDesign;
  switch (design) {
    case D::classic: return {t.psDesignClassic(), t.psDesignClassicHint()};
    case D::modern: return {t.psDesignModern(), t.psDesignModernHint()};
    case D::simple: return {t.psDesignSimple(), t.psDesignSimpleHint()};
    case D::bold: return {t.psDesignBold(), t.psDesignBoldHint()};
    case D::compact: return {t.psDesignCompact(), t.psDesignCompactHint()};
    case D::wide: return {t.psDesignWide(), t.psDesignWideHint()};
    case D::typewriter: return {t.psDesignTypewriter(), t.psDesignTypewriterHint()};
    case D::distributor: return {t.psDesignDistributor(), t.psDesignDistributorHint()};
  }
  // Reached only for a value that is none of the enumerators; both texts are then empty.
  return {};
}

DesignText thermalText(const l10n::SettingsSetupTexts& t, printing::ThermalDesign design) {
  using D = printing::ThermalDesign;
  switch (design) {
    case D::standard: return {t.psReceiptStandard(), t.psReceiptStandardHint()};
    case D::detailed: return {t.psReceiptDetailed(), t.psReceiptDetailedHint()};
    case D::compact: return {t.psReceiptCompact(), t.psReceiptCompactHint()};
  }
  return {};
}

// The label of a tick's key; a key the page does not know shows as itself.
std::string showName(const l10n::SettingsSetupTexts& t, std::string_view key) {
  using Text = const std::string& (l10n::SettingsSetupTexts::*)() const noexcept;
  // The map holds the accessors and not their texts, so it can be built once and still give the
  // words of whichever `t` is passed in.
  static const std::map<std::string_view, Text> names{
      {"logo", &l10n::SettingsSetupTexts::psLogo},
      {"tagline", &l10n::SettingsSetupTexts::psShow_tagline},
      {"address", &l10n::SettingsSetupTexts::psShow_address},
      {"phone", &l10n::SettingsSetupTexts::phone},
      {"email", &l10n::SettingsSetupTexts::psEmail},
      {"gstin", &l10n::SettingsSetupTexts::gstin},
      {"more_details", &l10n::SettingsSetupTexts::psShow_more_details},
      {"copy_label", &l10n::SettingsSetupTexts::psShow_copy_label},
      {"party_address", &l10n::SettingsSetupTexts::psShow_party_address},
      {"party_phone", &l10n::SettingsSetupTexts::xPhone},
      {"party_gstin", &l10n::SettingsSetupTexts::xGstin},
      {"place_of_supply", &l10n::SettingsSetupTexts::psShow_place_of_supply},
      {"due_date", &l10n::SettingsSetupTexts::psShow_due_date},
      {"total_qty", &l10n::SettingsSetupTexts::psShow_total_qty},
      {"decimals", &l10n::SettingsSetupTexts::psShow_decimals},
      {"grouping", &l10n::SettingsSetupTexts::psShow_grouping},
      {"tax_summary", &l10n::SettingsSetupTexts::psShow_tax_summary},
      {"you_saved", &l10n::SettingsSetupTexts::psShow_you_saved},
      {"amount_in_words", &l10n::SettingsSetupTexts::psShow_amount_in_words},
      {"received", &l10n::SettingsSetupTexts::psShow_received},
      {"balance", &l10n::SettingsSetupTexts::psShow_balance},
      {"party_balance", &l10n::SettingsSetupTexts::psShow_party_balance},
      {"notes", &l10n::SettingsSetupTexts::psShow_notes},
      {"terms", &l10n::SettingsSetupTexts::psShow_terms},
      {"bank", &l10n::SettingsSetupTexts::psShow_bank},
      {"upi_qr", &l10n::SettingsSetupTexts::psShow_upi_qr},
      {"signature", &l10n::SettingsSetupTexts::psShow_signature},
      {"signature_image", &l10n::SettingsSetupTexts::psShow_signature_image},
      {"received_by", &l10n::SettingsSetupTexts::psShow_received_by},
      {"delivered_by", &l10n::SettingsSetupTexts::psShow_delivered_by},
      {"payment_mode", &l10n::SettingsSetupTexts::psShow_payment_mode},
  };
  const auto found = names.find(key);
  return found != names.end() ? std::string((t.*(found->second))()) : std::string(key);
}

QString groupHeading(const l10n::SettingsSetupTexts& t, ShowGroup group) {
  switch (group) {
    case ShowGroup::shop: return qtext(t.psGroupShop());
    case ShowGroup::customer: return qtext(t.psGroupCustomer());
    case ShowGroup::table: return qtext(t.psGroupTable());
    case ShowGroup::totals: return qtext(t.psGroupTotals());
    case ShowGroup::footer: return qtext(t.psGroupFooter());
  }
  return {};
}

// Masks off the alpha byte: 0xFF1F3A93 gives "1F3A93". Callers add the "#" where they need one.
QString hexOf(std::uint32_t argb) { return QString::asprintf("%06X", argb & 0xFFFFFFu); }

QFrame* divider(Qt::Orientation orientation) {
  auto* line = new QFrame;
  line->setFrameShape(orientation == Qt::Horizontal ? QFrame::HLine : QFrame::VLine);
  line->setFrameShadow(QFrame::Plain);
  return line;
}

}  // namespace

// Makes only the shell: the title bar with a disabled Save, the spinner and a hidden, empty body.
// watch() comes last because it calls loaded() directly, and with the data already there loaded()
// uses save_, loading_ and body_ at once.
PrintSetupScreen::PrintSetupScreen(app::PageContext& context, QWidget* parent)
    : QWidget(parent),
      context_(context),
      previewPause_(context.typingPauses ? context.typingPauses() : ui::qtTimers()()) {
  setObjectName("print-setup-screen");
  const l10n::SettingsSetupTexts& texts = context_.texts();
  new ui::MessageBarHost(this);
  auto* column = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  bar->addWidget(ui::plainLabel(texts.psTitle(), {.style = "titleLarge", .wraps = true}), 1);
  save_ = ui::pickerButton(qtext(texts.save()), nullptr, "ps-save", this);
  ui::setGlyphIcon(save_, "check");
  save_->setEnabled(false);
  connect(save_, &QPushButton::clicked, this, [this] { save(); });
  bar->addWidget(save_);
  column->addLayout(bar);
  loading_ = new ui::BusyIndicator;
  loading_->setObjectName("ps-loading");
  column->addWidget(loading_, 1, Qt::AlignCenter);
  body_ = new QWidget;
  body_->setObjectName("ps-body");
  body_->hide();
  column->addWidget(body_, 1);
  repositoryListening_ = context_.graph.repositoryChanged.listen([this] { watch(); });
  watch();
}

PrintSetupScreen::~PrintSetupScreen() = default;

// Asked anew at each call and not kept, so that refresh(), a click on a tile and save() go by the
// rights of that moment.
bool PrintSetupScreen::mayEdit() const {
  const auto rights = context_.graph.rights();
  return std::find(rights.begin(), rights.end(), "settings") != rights.end();
}

// Reads row_, so it is false until loaded() has copied the record; the draft must be made after
// that copy or it would miss the locks of a GST bill.
bool PrintSetupScreen::gstShop() const { return row_ && row_->gstMode == "regular"; }

std::vector<std::optional<std::string>> PrintSetupScreen::fieldNames() const {
  try {
    return printing::TableColumns::fieldNamesOf(row_ ? row_->itemCustomFields : std::nullopt);
  } catch (const std::exception&) {
    // Without names, printedColumns() leaves the custom columns out and the rest of the page works
    // on.
    return {};
  }
}

// Runs at the start and again whenever the repository changes, to fetch both views anew. Both
// listeners lead to loaded(), and the direct call at the end picks up values that are there
// already and may bring no further change.
void PrintSetupScreen::watch() {
  business_ = app::watched<app::LiveView<std::optional<data::local::BusinessData>>>(
      [&] { return context_.graph.views().business(); }, businessListening_, [this] { loaded(); });
  firms_ = app::watched<app::LiveView<std::vector<data::local::Firm>>>(
      [&] { return context_.graph.views().allFirms(); }, firmsListening_, [this] { loaded(); });
  loaded();
}

void PrintSetupScreen::loaded() {
  if (draft_) {
    save_->setEnabled(mayEdit() && draft_->changed());
    return;  // read once: later changes of the record do not reach an open page
  }
  // Three things can still be absent: the view, its first value, and the business inside that
  // value. In each case the spinner stays and a later call tries again.
  if (!business_ || !business_->value().hasValue() || !business_->value().value()->has_value()) return;
  const data::local::BusinessData& row = **business_->value().value();
  // With several firms the sample bill needs the current one, so the page also waits for the list
  // of firms. A shop with one firm does not wait.
  if (row.multiFirm && (!firms_ || !firms_->value().hasValue())) return;
  // A copy, because the page goes on using the record as it was at opening while the view moves
  // on. It has to be set before gstShop() is called for the draft.
  row_ = row;
  draft_.emplace(row.printSettings, gstShop());
  // The widgets must all exist before refresh(), which uses them without checking for null.
  build();
  loading_->hide();
  body_->show();
  refresh();
  // Made after the page is drawn, once per opening.
  QTimer::singleShot(0, this, [this] { makeSample(); });
}

// Creates every widget once, with its first value from the draft where refresh() does not set it.
// What depends on the printer, the design or the locks is left to refresh(). Widgets put into
// editors_ on the way are switched on or off together near the end.
void PrintSetupScreen::build() {
  const l10n::SettingsSetupTexts& texts = context_.texts();
  const bool edit = mayEdit();
  panes_ = new QBoxLayout(QBoxLayout::LeftToRight, body_);
  panes_->setContentsMargins(0, 0, 0, 0);
  panes_->setSpacing(0);

  auto* list = new QWidget;
  list->setObjectName("ps-controls");
  auto* rows = new QVBoxLayout(list);
  if (!edit) {
    auto* owner = ui::plainLabel(texts.psOwnerOnly(), {.style = "bodyMedium", .tone = "error", .wraps = true});
    owner->setObjectName("ps-owner-only");
    rows->addWidget(owner);
  }
  printer_ = new ui::SegmentedSwitch({{"regular", qtext(texts.psRegular())}, {"thermal", qtext(texts.psThermal())}});
  printer_->setObjectName("ps-printer");
  // The printer is a way of looking at the setup and not part of its JSON, so switching it does
  // not enable Save. The preview key does start with the printer, so the preview is drawn again.
  // The switch is left out of editors_, and a person without the right to edit can still look at
  // both printers.
  connect(printer_, &ui::SegmentedSwitch::valueChanged, this, [this](const QString& value) {
    draft_->setThermal(value == "thermal");
    changed();
  });
  rows->addWidget(printer_);

  rows->addWidget(ui::plainLabel(texts.psDesign(), {.style = "titleSmall", .wraps = true}));
  // Both sets are made now and refresh() shows one of them, so a change of printer builds nothing.
  regularDesigns_ = designTiles(false);
  thermalDesigns_ = designTiles(true);
  rows->addWidget(regularDesigns_);
  rows->addWidget(thermalDesigns_);

  // The page-size printer's colour, letterhead space and distributor note.
  regularOnly_ = new QWidget;
  auto* regular = new QVBoxLayout(regularOnly_);
  regular->setContentsMargins(0, 8, 0, 0);
  regular->addWidget(ui::plainLabel(texts.psColour(), {.style = "titleSmall", .wraps = true}));
  regular->addWidget(colours());
  auto* spaceLabel = ui::plainLabel(texts.psTopSpace(), {.style = "labelMedium", .tone = "muted", .wraps = true});
  regular->addWidget(spaceLabel);
  topSpace_ = new QLineEdit(QString::number(draft_->setup().regular.topSpaceMm));
  topSpace_->setObjectName("ps-top-space");
  topSpace_->setAccessibleName(qtext(texts.psTopSpace()));
  topSpace_->setInputMethodHints(Qt::ImhDigitsOnly);
  spaceLabel->setBuddy(topSpace_);
  // textEdited comes from typing only. The draft takes the limited value while the box keeps what
  // was typed: "120" stays in the box and the draft holds 80. Writing the value back would disturb
  // a number that is half typed.
  connect(topSpace_, &QLineEdit::textEdited, this, [this](const QString& text) {
    draft_->setTopSpace(text.toStdString());
    changed();
  });
  regular->addWidget(topSpace_);
  editors_.push_back(topSpace_);
  topNoteRow_ = new QWidget;
  auto* note = new QVBoxLayout(topNoteRow_);
  note->setContentsMargins(0, 0, 0, 0);
  auto* noteLabel = ui::plainLabel(texts.psTopNote(), {.style = "labelMedium", .tone = "muted", .wraps = true});
  note->addWidget(noteLabel);
  topNote_ = new QLineEdit(qtext(draft_->setup().regular.topNote.value_or("")));
  topNote_->setObjectName("ps-top-note");
  topNote_->setPlaceholderText(qtext(texts.psTopNoteHint()));
  topNote_->setAccessibleName(qtext(texts.psTopNote()));
  topNote_->setMaxLength(80);
  noteLabel->setBuddy(topNote_);
  connect(topNote_, &QLineEdit::textEdited, this, [this](const QString& text) {
    draft_->setTopNote(text.toStdString());
    changed();
  });
  note->addWidget(topNote_);
  editors_.push_back(topNote_);
  regular->addWidget(topNoteRow_);
  rows->addWidget(regularOnly_);

  // The roll printer's bold text and blank lines.
  thermalOnly_ = new QWidget;
  auto* thermal = new QVBoxLayout(thermalOnly_);
  thermal->setContentsMargins(0, 8, 0, 0);
  bold_ = new QCheckBox(qtext(texts.psBoldText()));
  bold_->setObjectName("ps-bold");
  // Set before the signal is connected: toggled also fires for a change made by code, and
  // changed() would then run refresh() while widgets it needs are not made yet.
  bold_->setChecked(draft_->setup().thermal.bold);
  connect(bold_, &QCheckBox::toggled, this, [this](bool on) {
    draft_->setBold(on);
    changed();
  });
  thermal->addWidget(bold_);
  editors_.push_back(bold_);
  auto* lines = new QHBoxLayout;
  auto* linesLabel = ui::plainLabel(texts.psExtraLines(), {.style = "bodyMedium", .wraps = true});
  lines->addWidget(linesLabel, 1);
  extraLines_ = new QComboBox;
  extraLines_->setObjectName("ps-extra-lines");
  extraLines_->setAccessibleName(qtext(texts.psExtraLines()));
  for (int n = 0; n <= 10; ++n) extraLines_->addItem(QString::number(n), n);
  // The items run from 0 to 10 in order, so index and value are the same number. A stored 15 shows
  // as 10, but the draft keeps 15 until a line count is chosen.
  extraLines_->setCurrentIndex(
      static_cast<int>(std::clamp<std::int64_t>(draft_->setup().thermal.extraLines, 0, 10)));
  linesLabel->setBuddy(extraLines_);
  // activated fires for a choice by the person, even of the same entry; the JSON is then the same
  // and the preview is not drawn again.
  connect(extraLines_, &QComboBox::activated, this, [this](int index) {
    draft_->setExtraLines(extraLines_->itemData(index).toLongLong());
    changed();
  });
  lines->addWidget(extraLines_);
  thermal->addLayout(lines);
  editors_.push_back(extraLines_);
  rows->addWidget(thermalOnly_);

  rows->addWidget(divider(Qt::Horizontal));
  rows->addWidget(ui::plainLabel(texts.psWhatToPrint(), {.style = "titleSmall", .wraps = true}));
  rows->addWidget(ui::plainLabel(texts.psShopDetailsHint(), {.style = "bodySmall", .tone = "muted", .wraps = true}));

  if (row_->multiFirm) {
    auto* nameLabel = ui::plainLabel(texts.psBillName(), {.style = "labelMedium", .tone = "muted", .wraps = true});
    rows->addWidget(nameLabel);
    billName_ = new QComboBox;
    billName_->setObjectName("ps-bill-name");
    billName_->setAccessibleName(qtext(texts.psBillName()));
    billName_->addItem(qtext(texts.psBillNameFirm()), static_cast<int>(printing::BillName::firm));
    billName_->addItem(qtext(texts.psBillNameBusiness()), static_cast<int>(printing::BillName::business));
    billName_->addItem(qtext(texts.psBillNameBoth()), static_cast<int>(printing::BillName::both));
    // Found by the enum value kept as item data, so the order of the entries is free to change.
    billName_->setCurrentIndex(billName_->findData(static_cast<int>(draft_->setup().billName)));
    nameLabel->setBuddy(billName_);
    connect(billName_, &QComboBox::activated, this, [this](int index) {
      draft_->setBillName(static_cast<printing::BillName>(billName_->itemData(index).toInt()));
      changed();
    });
    rows->addWidget(billName_);
    editors_.push_back(billName_);
    rows->addWidget(ui::plainLabel(texts.psBillNameHint(), {.style = "bodySmall", .tone = "muted", .wraps = true}));
  }
  for (const ShowGroup group :
       {ShowGroup::shop, ShowGroup::customer, ShowGroup::table, ShowGroup::totals, ShowGroup::footer}) {
    rows->addWidget(tickGroup(group));
  }
  rows->addStretch(1);

  controls_ = new QScrollArea;
  controls_->setObjectName("ps-controls-scroll");
  controls_->setWidgetResizable(true);
  controls_->setFrameShape(QFrame::NoFrame);
  controls_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  controls_->setWidget(list);
  panes_->addWidget(controls_);
  divider_ = divider(Qt::Vertical);
  panes_->addWidget(divider_);

  previewPane_ = new QWidget;
  previewPane_->setObjectName("ps-preview-pane");
  auto* pane = new QVBoxLayout(previewPane_);
  pane->addWidget(ui::plainLabel(texts.psPreview(), {.style = "titleSmall", .wraps = true}));
  previewHolder_ = new QWidget;
  auto* holder = new QVBoxLayout(previewHolder_);
  holder->setContentsMargins(0, 0, 0, 0);
  auto* busy = new ui::BusyIndicator;
  busy->setObjectName("ps-preview-busy");
  holder->addWidget(busy, 1, Qt::AlignCenter);
  // preview_ is whatever fills the holder at the moment, the spinner first; drawPreview() deletes
  // it when it puts the next one in.
  preview_ = busy;
  pane->addWidget(previewHolder_, 1);
  panes_->addWidget(previewPane_, 1);

  // The ticks are not in this list, because refresh() sets them by right and lock together and
  // would otherwise be overruled. The table tile is not in it either: its dialog opens without the
  // right to edit and is told so.
  for (QWidget* editor : editors_) editor->setEnabled(edit);
  placePanes();
}

QWidget* PrintSetupScreen::designTiles(bool thermal) {
  const l10n::SettingsSetupTexts& texts = context_.texts();
  auto* tiles = new QWidget;
  auto* column = new QVBoxLayout(tiles);
  column->setContentsMargins(0, 0, 0, 0);
  std::vector<QWidget*> stops;
  // `add` refers to locals of this function and is used only while it runs. The tile's own handler
  // outlives it and therefore takes `choose` by move and captures nothing else but the page.
  const auto add = [&](const std::string& code, const DesignText& text, std::function<void()> choose) {
    auto* tile = new ui::TapCard([this, choose = std::move(choose)] {
      if (!mayEdit()) return;
      choose();
      changed();
    });
    const QString name = qtext("ps-design-" + std::string(thermal ? "thermal-" : "") + code);
    tile->setObjectName(name);
    tile->setAccessibleName(qtext(text.title));
    auto* line = new QHBoxLayout;
    // The radio button only marks the choice. It takes neither focus nor mouse, so a click on it
    // reaches the tile and the keyboard stops once per design.
    auto* mark = new QRadioButton;
    mark->setObjectName(name + "-mark");
    mark->setFocusPolicy(Qt::NoFocus);
    mark->setAutoExclusive(false);  // one mark per tile: the page says which is chosen
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(mark, 0, Qt::AlignTop);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    auto* title = ui::plainLabel(text.title, {.style = "bodyLarge", .wraps = true});
    QFont semi = title->font();
    semi.setWeight(QFont::DemiBold);
    title->setFont(semi);
    words->addWidget(title);
    words->addWidget(ui::plainLabel(text.hint, {.style = "bodySmall", .tone = "muted", .wraps = true}));
    line->addLayout(words, 1);
    tile->content()->addLayout(line);
    column->addWidget(tile);
    // The printer's letter keeps the two sets apart where they use the same code, and refresh()
    // builds the same ids to find the chosen tiles.
    designTiles_[(thermal ? "t:" : "r:") + code] = tile;
    editors_.push_back(tile);
    stops.push_back(tile);
  };
  if (thermal) {
    // The index is cast to the enum, here and in the loop for the other printer, so the
    // enumerators must run from 0 without gaps, one for each code.
    for (std::size_t i = 0; i < printing::thermalDesignCodes.codes().size(); ++i) {
      const auto design = static_cast<printing::ThermalDesign>(i);
      add(std::string(printing::thermalDesignCodes.code(design)), thermalText(texts, design),
          [this, design] { draft_->setThermalDesign(design); });
    }
  } else {
    for (std::size_t i = 0; i < printing::regularDesignCodes.codes().size(); ++i) {
      const auto design = static_cast<printing::RegularDesign>(i);
      add(std::string(printing::regularDesignCodes.code(design)), regularText(texts, design),
          [this, design] { draft_->setRegularDesign(design); });
    }
  }
  // The tiles are one choice: the arrows go from design to design, Space or Enter chooses.
  ui::arrowsMoveAmong(stops);
  return tiles;
}

QWidget* PrintSetupScreen::colours() {
  auto* swatches = new QWidget;
  auto* flow = new ui::FlowLayout(swatches, 8, ui::FlowRows::fromLeft);
  for (const std::uint32_t colour : swatchColours()) {
    auto* swatch = new QToolButton;
    swatch->setObjectName("ps-colour-" + hexOf(colour));
    swatch->setAccessibleName("#" + hexOf(colour));
    swatch->setToolTip("#" + hexOf(colour));
    swatch->setFixedSize(32, 32);
    swatch->setStyleSheet(QStringLiteral("QToolButton { background: #%1; border-radius: 16px; border: none;"
                                         " color: white; font-weight: bold; }"
                                         "QToolButton:focus { border: 2px solid palette(text); }")
                              .arg(hexOf(colour)));
    connect(swatch, &QToolButton::clicked, this, [this, colour] {
      draft_->setColour(colour);
      changed();
    });
    flow->addWidget(swatch);
    swatches_[colour] = swatch;
    editors_.push_back(swatch);
  }
  return swatches;
}

// Adds the group's ticks without their values; refresh() sets value, lock and the visibility of
// the note through ticks_. The table group has a tile in place of ticks and returns early.
QWidget* PrintSetupScreen::tickGroup(ShowGroup group) {
  const l10n::SettingsSetupTexts& texts = context_.texts();
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 8, 0, 0);
  column->setSpacing(4);
  column->addWidget(ui::plainLabel(groupHeading(texts, group), {.style = "titleSmall", .wraps = true}));
  if (group == ShowGroup::table) {
    column->addWidget(tableTile());
    return box;
  }
  for (const std::string_view key : showKeysOf(group)) {
    Tick tick;
    tick.box = new QCheckBox(qtext(showName(texts, key)));
    tick.box->setObjectName(qtext("ps-show-" + std::string(key)));
    // clicked, not toggled: refresh() calls setChecked() on these boxes, which fires toggled but
    // not clicked. With toggled, showing a design's default would write it into the draft as if
    // the person had chosen it.
    connect(tick.box, &QCheckBox::clicked, this, [this, key = std::string(key)](bool on) {
      if (draft_->setShow(key, on)) changed();
    });
    column->addWidget(tick.box);
    tick.locked = ui::plainLabel(texts.psNeededForGst(), {.style = "bodySmall", .tone = "muted", .wraps = true});
    tick.locked->setObjectName(qtext("ps-locked-" + std::string(key)));
    tick.locked->setContentsMargins(28, 0, 0, 0);
    column->addWidget(tick.locked);
    ticks_.emplace(std::string(key), tick);
    // The list of copies sits right under the tick that governs it; refresh() hides it while that
    // tick is off.
    if (key == "copy_label") column->addWidget(copies());
  }
  return box;
}

QWidget* PrintSetupScreen::copies() {
  const l10n::SettingsSetupTexts& texts = context_.texts();
  copies_ = new QWidget;
  copies_->setObjectName("ps-copies");
  auto* column = new QVBoxLayout(copies_);
  column->setContentsMargins(28, 0, 0, 4);
  column->addWidget(ui::plainLabel(texts.psCopiesHint(), {.style = "bodySmall", .tone = "muted", .wraps = true}));
  const auto list = draft_->copies();
  // The handlers keep the index of their row. That holds because setCopy() replaces an entry in
  // place and the page neither adds nor removes copies.
  for (std::size_t i = 0; i < list.size(); ++i) {
    // The first three copies have names of their own; a fourth in the stored list is called "4".
    const QString position = i == 0   ? qtext(texts.psCopyOriginal())
                             : i == 1 ? qtext(texts.psCopyDuplicate())
                             : i == 2 ? qtext(texts.psCopyTriplicate())
                                      : QString::number(i + 1);
    auto* line = new QHBoxLayout;
    CopyRow row;
    row.on = new QCheckBox;
    row.on->setObjectName(QString("ps-copy-on-%1").arg(i));
    row.on->setAccessibleName(position);
    row.on->setChecked(list[i].on);
    connect(row.on, &QCheckBox::clicked, this, [this, i](bool on) {
      draft_->setCopy(i, on, std::nullopt);
      changed();
    });
    line->addWidget(row.on);
    auto* words = new QVBoxLayout;
    words->setSpacing(0);
    auto* label = ui::plainLabel(position, {.style = "labelSmall", .tone = "muted", .wraps = true});
    words->addWidget(label);
    // Filled here once and not by refresh(), so the cursor stays where it is while the person
    // types.
    row.label = new QLineEdit(qtext(list[i].label));
    row.label->setObjectName(QString("ps-copy-label-%1").arg(i));
    row.label->setAccessibleName(position);
    row.label->setMaxLength(40);
    label->setBuddy(row.label);
    connect(row.label, &QLineEdit::textEdited, this, [this, i](const QString& text) {
      draft_->setCopy(i, std::nullopt, text.toStdString());
      changed();
    });
    words->addWidget(row.label);
    line->addLayout(words, 1);
    column->addLayout(line);
    editors_.push_back(row.on);
    editors_.push_back(row.label);
    copyRows_.push_back(row);
  }
  return copies_;
}

QWidget* PrintSetupScreen::tableTile() {
  const l10n::SettingsSetupTexts& texts = context_.texts();
  // A click handler cannot wait for a coroutine, so the task is started on its own, with
  // reportUnhandled passed along for what it throws.
  table_ = new ui::TapCard([this] { app::detached(chooseColumns(), ui::reportUnhandled); });
  table_->setObjectName("ps-table");
  table_->setAccessibleName(qtext(texts.ptTitle()));
  auto* line = new QHBoxLayout;
  auto* icon = new QLabel;
  icon->setPixmap(ui::glyphIcon("view_column", palette().color(QPalette::Text)).pixmap(24, 24));
  line->addWidget(icon, 0, Qt::AlignTop);
  auto* words = new QVBoxLayout;
  words->setSpacing(2);
  words->addWidget(ui::plainLabel(texts.ptTitle(), {.style = "bodyLarge", .wraps = true}));
  tableSummary_ = new ui::ElidedLabel(2, nullptr);
  tableSummary_->setObjectName("ps-table-summary");
  tableSummary_->setProperty("textStyle", "bodySmall");
  words->addWidget(tableSummary_);
  line->addLayout(words, 1);
  auto* chevron = new QLabel;
  chevron->setPixmap(ui::glyphIcon("chevron_right", palette().color(QPalette::Text)).pixmap(24, 24));
  line->addWidget(chevron, 0, Qt::AlignVCenter);
  table_->content()->addLayout(line);
  return table_;
}

// Shows the draft: which printer's parts, the chosen design and colour, the
// ticks' values and locks, the copies. Sets only what changed, so focus and
// typing are left alone.
void PrintSetupScreen::refresh() {
  const l10n::SettingsSetupTexts& texts = context_.texts();
  const printing::PrintSetup& setup = draft_->setup();
  const bool thermal = draft_->thermal();
  const bool edit = mayEdit();
  regularDesigns_->setVisible(!thermal);
  regularOnly_->setVisible(!thermal);
  thermalDesigns_->setVisible(thermal);
  thermalOnly_->setVisible(thermal);
  // Only the distributor design has the note. Hiding the row leaves the text in the draft, so it
  // is back when that design is chosen again.
  topNoteRow_->setVisible(setup.regular.design == printing::RegularDesign::distributor);
  const std::string regularCode(printing::regularDesignCodes.code(setup.regular.design));
  const std::string thermalCode(printing::thermalDesignCodes.code(setup.thermal.design));
  for (auto& [id, tile] : designTiles_) {
    // Marks the chosen design of both printers, also in the set that is hidden, so the right tile
    // is marked as soon as the printer is switched.
    const bool chosen = id == "r:" + regularCode || id == "t:" + thermalCode;
    auto* mark = tile->findChild<QRadioButton*>();
    if (mark != nullptr && mark->isChecked() != chosen) mark->setChecked(chosen);
    // The "#name" selector keeps the border on the tile itself; a rule without it would also reach
    // the labels inside. The sheet is set only when it differs, since Qt restyles the widget and
    // its children each time.
    const QString sheet = QStringLiteral("#%1 { border: %2px solid palette(%3); border-radius: 8px; }")
                              .arg(tile->objectName(), chosen ? "2" : "1", chosen ? "highlight" : "mid");
    if (tile->styleSheet() != sheet) tile->setStyleSheet(sheet);
    tile->setProperty("chosen", chosen);
  }
  for (auto& [colour, swatch] : swatches_) {
    // The whole ARGB value is compared, so a stored colour that is not among the swatches leaves
    // them all without a mark.
    const QString mark = colour == setup.regular.color ? QStringLiteral("\u2713") : QString();
    if (swatch->text() != mark) swatch->setText(mark);
  }
  for (auto& [key, tick] : ticks_) {
    const bool on = draft_->shows(key);
    const bool locked = draft_->locked(key);
    if (tick.box->isChecked() != on) tick.box->setChecked(on);
    // Two separate reasons disable a tick: no right to edit, or a lock. Only the lock brings the
    // icon and the note.
    tick.box->setEnabled(edit && !locked);
    tick.box->setIcon(locked ? ui::glyphIcon("lock", palette().color(QPalette::Text)) : QIcon());
    tick.locked->setVisible(locked);
  }
  copies_->setVisible(draft_->shows("copy_label"));
  const auto list = draft_->copies();
  for (std::size_t i = 0; i < copyRows_.size() && i < list.size(); ++i) {
    if (copyRows_[i].on->isChecked() != list[i].on) copyRows_[i].on->setChecked(list[i].on);
  }
  const auto& items = context_.graph.views().productSettings();
  const auto names = fieldNames();
  std::vector<std::string> headings;
  const auto printed = draft_->printedColumns(items, names);
  // printedColumns() gives keys alone, so the columns are gone through again for their headings,
  // in the same order. A column's own label wins over the standard title. Two headings, Item and
  // Qty, become "Item, Qty" with a count of 2.
  for (const printing::TableColumn& column : setup.tableColumns(items)) {
    if (std::find(printed.begin(), printed.end(), column.key) == printed.end()) continue;
    headings.push_back(column.label ? *column.label : billpage::columnTitle(texts, column.key, names));
  }
  std::string joined;
  for (const std::string& heading : headings) joined += (joined.empty() ? "" : ", ") + heading;
  tableSummary_->setFullText(qtext(texts.ptSummary(static_cast<std::int64_t>(headings.size()), joined)));
  save_->setEnabled(edit && draft_->changed());
}

// Called after an edit has reached the draft. The widgets follow at once, because ticks, locks and
// Save depend on one another, while the preview waits for a pause. Until the sample is made no
// drawing is planned, as makeSample() draws the draft as it stands by then.
void PrintSetupScreen::changed() {
  refresh();
  // Drawn again once the changes pause: typing in a field makes one PDF, not one per key.
  if (samplePending_) return;
  // Stopping first starts the pause afresh, so the drawing comes that long after the last edit and
  // not after the first.
  previewPause_->stop();
  previewPause_->start(std::chrono::milliseconds(kPreviewPauseMs), [this] { drawPreview(); });
}

void PrintSetupScreen::makeSample() {
  // Ends with either sample_ or sampleFailure_ set, and drawPreview() relies on that. A failure is
  // kept and shown in the preview pane, so the setup can still be edited and saved. `firm` stays
  // none for a shop with one firm or when no firm has the current id.
  try {
    std::optional<data::local::Firm> firm;
    if (row_->multiFirm && firms_ && firms_->value().hasValue()) {
      for (const auto& candidate : *firms_->value().value()) {
        if (candidate.id == context_.graph.currentFirmId()) firm = candidate;
      }
    }
    sample_ = samplePrintBill(*row_, firm, context_.clock);
  } catch (...) {
    sampleFailure_ = std::current_exception();
  }
  // Cleared after a failure too, or drawPreview() would return early and the spinner would stay
  // for good.
  samplePending_ = false;
  drawPreview();
}

void PrintSetupScreen::drawPreview() {
  if (!draft_ || samplePending_) return;
  const std::string key = draft_->previewKey();
  // The same key means the same picture: an edit undone within the pause, or a choice of what was
  // already chosen, keeps the preview that is there. The key is noted before drawing, for the
  // error text as well as for a bill.
  if (key == previewShown_) return;
  previewShown_ = key;
  QWidget* made = nullptr;
  if (sampleFailure_) {
    auto* failed = ui::plainLabel(display::friendlyError(context_.texts(), sampleFailure_),
                                  {.style = "bodyMedium", .wraps = true});
    failed->setObjectName("ps-preview-error");
    failed->setAlignment(Qt::AlignCenter);
    made = failed;
  } else {
    // The sample carries the setup being edited, so the layouts print it as they print a saved one.
    data::repositories::BillDetail bill = *sample_;
    bill.shop.printSettings = draft_->json();
    const bool thermal = draft_->thermal();
    const app::BillPdfMakers& makers = context_.graph.billPdfMakers();
    // The maker owns its bill and its printer flag, so it does not depend on this call's locals or
    // on later edits of the draft. It holds the makers by reference, so the graph must outlive the
    // view.
    made = sharing::billPdfView(
        "ps-preview",
        [&makers, bill = std::move(bill), thermal] {
          return thermal ? makers.receipt(bill, printing::BillFormat::roll80, false, true)
                         : makers.invoice(bill, printing::BillFormat::a4, false);
        },
        previewHolder_);
    made->setProperty("previewKey", QString::fromStdString(key));
  }
  // In place of the spinner or the last preview, filling the pane.
  auto* holder = static_cast<QVBoxLayout*>(previewHolder_->layout());
  // The old widget leaves the layout and is deleted before the new one goes in, so the holder has
  // one occupant. Until preview_ is set again it points to a deleted widget, so nothing that uses
  // it may come in between.
  holder->removeWidget(preview_);
  delete preview_;
  holder->addWidget(made, 1);
  preview_ = made;
}

QCoro::Task<void> PrintSetupScreen::chooseColumns() {
  // The page can be closed while the dialog is open. The guarded pointer turns null then, and it
  // has to be tested after the wait before any member is touched.
  QPointer<PrintSetupScreen> self(this);
  const auto& items = context_.graph.views().productSettings();
  auto chosen = co_await billpage::showTableColumnsDialog(this, context_.texts(), mayEdit(),
                                                          draft_->setup().tableColumns(items), fieldNames(),
                                                          gstShop(), items);
  // No result leaves the columns as they were.
  if (!self || !chosen) co_return;
  draft_->setColumns(std::move(*chosen));
  changed();
}

void PrintSetupScreen::save() {
  // The button's state dates from the last refresh(), so right and change are tested again here.
  if (!draft_ || !mayEdit() || !draft_->changed()) return;
  const l10n::SettingsSetupTexts& texts = context_.texts();
  try {
    // Over the setup as stored now, so that what another page or device stored meanwhile stays.
    std::optional<std::string> storedNow = row_->printSettings;
    if (business_ && business_->value().hasValue() && business_->value().value()->has_value()) {
      storedNow = (**business_->value().value()).printSettings;
    }
    context_.graph.repository()->settings().savePrintSetup(draft_->merged(storedNow));
  } catch (...) {
    // The draft is not marked as saved, so the edits remain and Save can be pressed again.
    ui::showError(this, texts, std::current_exception());
    return;
  }
  // Must come before refresh(), which then finds no change and disables Save. The snapshot becomes
  // the page's own setup and not the merged one, so a second save again writes only what was
  // edited here after the first.
  draft_->saved();
  refresh();
  ui::showMessage(this, texts, qtext(texts.psSaved()));
}

void PrintSetupScreen::placePanes() {
  // Resize events can arrive before build() has made the panes.
  if (panes_ == nullptr) return;
  const bool wide = width() >= kWideFrom;
  panes_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  divider_->setFrameShape(wide ? QFrame::VLine : QFrame::HLine);
  // A fixed width or height sets both minimum and maximum, so each branch must lift what the other
  // one fixed. Otherwise a window made narrow and wide again would keep the preview at its small
  // height.
  if (wide) {
    controls_->setFixedWidth(kControlsWidth);
    controls_->setMinimumHeight(0);
    controls_->setMaximumHeight(QWIDGETSIZE_MAX);
    previewPane_->setMinimumHeight(0);
    previewPane_->setMaximumHeight(QWIDGETSIZE_MAX);
    // Beside each other, the controls keep their width and the preview, added with stretch 1,
    // takes the rest.
    panes_->setStretchFactor(controls_, 0);
  } else {
    controls_->setMinimumWidth(0);
    controls_->setMaximumWidth(QWIDGETSIZE_MAX);
    // 45 percent of the body but at least 120 pixels: a height of 800 gives 360, and 200 would
    // give 90 and so gets 120.
    const int height = std::max(120, body_->height() * 45 / 100);
    previewPane_->setFixedHeight(height);
    // One above the other, the preview's height is fixed, so the controls take what is left and
    // scroll.
    panes_->setStretchFactor(controls_, 1);
  }
}

void PrintSetupScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Run at every resize and not just when the width crosses the limit, because the preview's
  // height in the narrow form follows the body's height.
  placePanes();
}

}  // namespace tamvio::features::setup
