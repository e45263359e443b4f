/*
 * Turns a report's shape, the current choices and the loaded lists into a flat list of control
 * states, and turns an action on one control back into a new set of choices. reportControls runs a
 * builder for each row the report's shape asks for, and they all append to one vector through
 * ControlsOfRow. In the other direction chipValue reduces a chip click to an optional value, and
 * chosen copies the choices and changes what the control's effect names. Nothing is kept between
 * calls, so a changed choice shows only once the list is built again from it.
 */
#include "features/reportscreen/report_control_state.h"

#include <algorithm>
#include <utility>

#include "core/date_text.h"
// The bill fields name a member "slots", which Qt's keyword macro would eat.
#pragma push_macro("slots")
#undef slots
#include "domain/billing/bill_fields.h"
#pragma pop_macro("slots")
#include "features/common/pickers/account_picker.h"
#include "l10n/areas/reportscreen.h"
#include "l10n/date_texts.h"

namespace tamvio::features::reportscreen {

namespace repo = data::repositories;

namespace {


// Appends controls to one row.
class ControlsOfRow {
public:
  // Holds the caller's vector by reference, so several rows can append to the same list in turn;
  // the vector has to outlive this object.
  ControlsOfRow(std::vector<ReportControlState>& out, ControlRow row) : out_(out), row_(row) {}

  // The returned reference points into the shared vector, and the next add may reallocate it.
  // Finish setting a control's extra fields before adding another one.
  ReportControlState& add(std::string key, ControlKind kind, ControlEffect effect, std::string text) {
    ReportControlState control;
    control.key = std::move(key);
    control.kind = kind;
    control.row = row_;
    control.effect = effect;
    control.text = std::move(text);
    return out_.emplace_back(std::move(control));
  }
  // Adds a combo box and works out whether it counts as a set filter. The value is kept in
  // `current` even when the entries don't offer it, but `on` then stays false. Without an
  // unfiltered entry `on` is false too, since such a chooser picks among entries and filters
  // nothing out.
  ReportControlState& chooser(std::string key, ControlEffect effect, std::optional<std::string> unfiltered,
                              std::vector<ChoiceEntry> entries, std::optional<std::string> value) {
    ReportControlState& control = add(std::move(key), ControlKind::chooser, effect, {});
    // Has to be worked out before the entries and the value are moved into the control below.
    const bool offered = value && std::any_of(entries.begin(), entries.end(),
                                              [&](const ChoiceEntry& entry) { return entry.value == *value; });
    control.on = offered && unfiltered.has_value();
    control.unfiltered = std::move(unfiltered);
    control.choices = std::move(entries);
    control.current = std::move(value);
    return control;
  }

private:
  std::vector<ReportControlState>& out_;
  ControlRow row_;
};

// For lists whose names serve as their own ids: the stored choice and the shown label are the same
// text.
std::vector<ChoiceEntry> sameEntries(const std::vector<std::string>& names) {
  std::vector<ChoiceEntry> entries;
  for (const std::string& name : names) entries.push_back({name, name});
  return entries;
}

// The period shape decides first: an as-on report gets one day chip and a month report gets
// steppers, embedded or not. Only the other shapes differ between the standalone page and the
// embedded one. The refresh and download controls at the end are added for every shape when
// embedded.
void periodControls(ControlsOfRow& row, const ReportShape& def, bool embedded, const ControlChoices& now,
                    const ControlData& data, const l10n::ReportscreenTexts& texts) {
  // The preset's name serves twice: after "period-" it makes the control's key, and as `value` it
  // is what chosen reads back through presetNamed. So the name has to survive that round trip.
  const auto preset = [&](Preset preset, const std::string& label) {
    ReportControlState& chip = row.add("period-" + std::string(presetName(preset)), ControlKind::chip,
                                       ControlEffect::preset, label);
    chip.value = std::string(presetName(preset));
    chip.on = now.preset == preset;
  };
  const auto dateButton = [&](const char* key, ControlEffect effect, const std::string& label, const std::string& day) {
    row.add(key, ControlKind::outlined, effect, label + " " + core::DateText::shown(day)).glyph = "calendar_today";
  };
  if (def.period == PeriodShape::asOn) {
    // Lit at all times because the report has just this one kind of period. Its effect only asks
    // the screen for a day; chosen returns the choices unchanged for it.
    ReportControlState& chip = row.add("period-as-on", ControlKind::chip, ControlEffect::pickDay,
                                       texts.asOn(core::DateText::shown(now.range.to)));
    chip.glyph = "calendar_month";
    chip.on = true;
  } else if (def.period == PeriodShape::month) {
    ReportControlState& back = row.add("period-month-back", ControlKind::stepButton, ControlEffect::monthBack, {});
    back.glyph = "chevron_left";
    back.tip = texts.lastMonth();
    const l10n::DateTexts dates(texts.localeName());
    // The heading is a plain label; refresh is an effect that changes no choice.
    row.add("period-month", ControlKind::heading, ControlEffect::refresh,
            periodName(texts, dates, PeriodShape::month, now.range));
    ReportControlState& forward = row.add("period-month-forward", ControlKind::stepButton,
                                          ControlEffect::monthForward, {});
    forward.glyph = "chevron_right";
    // Stepping forward depends on today, so the button stays in place and is merely disabled when
    // the next month may not be shown.
    forward.enabled = mayStepForward(now.range, data.today);
  } else if (!embedded) {
    preset(Preset::today, texts.periodToday());
    preset(Preset::yesterday, texts.yesterday());
    preset(Preset::week, texts.thisWeek());
    preset(Preset::month, texts.thisMonth());
    preset(Preset::lastMonth, texts.lastMonth());
    // Quarter presets get chips here only for reports whose key begins with "gst". The embedded
    // layout offers them to every report, in its menu of more periods.
    if (def.key.starts_with("gst")) {
      preset(Preset::quarter, texts.thisQuarter());
      preset(Preset::lastQuarter, texts.lastQuarter());
    }
    preset(Preset::year, texts.trFinancialYear());
    // With a custom range the chip names the range itself, joined with the sale filter's label, in
    // place of the general wording. Until the sale choices are read, an empty set stands in for
    // them when the label is made.
    const bool custom = now.preset == Preset::custom;
    std::string label = texts.customRange();
    if (custom) {
      const l10n::DateTexts dates(texts.localeName());
      const repo::SaleFilterChoices none;
      label = periodLabel(periodName(texts, dates, def.period, now.range),
                          filterLabel(texts, now.saleFilter, data.saleChoices ? *data.saleChoices : none,
                                      data.accounts));
    }
    ReportControlState& pick = row.add("period-custom", ControlKind::chip, ControlEffect::pickRange, label);
    pick.glyph = "date_range";
    pick.on = custom;
  } else {
    // The embedded layout has two date buttons where the standalone page has a custom range chip.
    // A custom preset therefore lights neither a chip nor the menu here, and the buttons show the
    // range.
    dateButton("period-from", ControlEffect::pickFrom, texts.dateFrom(), now.range.from);
    dateButton("period-to", ControlEffect::pickTo, texts.dateTo(), now.range.to);
    preset(Preset::all, texts.allTime());
    preset(Preset::today, texts.periodToday());
    preset(Preset::week, texts.thisWeek());
    preset(Preset::month, texts.thisMonth());
    preset(Preset::lastMonth, texts.lastMonth());
    const std::vector<std::pair<Preset, std::string>> more = {{Preset::yesterday, texts.yesterday()},
                                                              {Preset::quarter, texts.thisQuarter()},
                                                              {Preset::lastQuarter, texts.lastQuarter()},
                                                              {Preset::year, texts.trFinancialYear()}};
    // The menu chip takes over the look of the preset chosen in it. With yesterday current, its
    // text becomes the yesterday label, it is lit and that entry is ticked; with today current, it
    // keeps the general label and stays unlit.
    ReportControlState& menu = row.add("period-more", ControlKind::menuChip, ControlEffect::preset, texts.morePeriods());
    menu.tip = texts.morePeriods();
    menu.glyph = "expand_more";
    // Gives the menu's entries the same names as preset chips have, so a preset goes by one name
    // in either layout.
    menu.entryPrefix = "period-";
    for (const auto& [preset, label] : more) {
      menu.choices.push_back({std::string(presetName(preset)), label});
      if (now.preset == preset) {
        menu.text = label;
        menu.on = true;
        menu.current = std::string(presetName(preset));
      }
    }
  }
  if (embedded) {
    row.add("report-refresh", ControlKind::outlined, ControlEffect::refresh, texts.refresh()).glyph = "refresh";
    ReportControlState& download =
        row.add("report-download", ControlKind::menuButton, ControlEffect::share, texts.download());
    download.glyph = "download";
    download.tip = texts.download();
    // Adds an entry and its icon together, because choiceGlyphs is matched to choices by position;
    // pushing one without the other would shift the icons of the entries after it.
    const auto entry = [&](const char* glyph, const char* name, const std::string& label) {
      download.choices.push_back({name, label});
      download.choiceGlyphs.emplace_back(glyph);
    };
    // The workbook entry needs both a report that has a workbook export and a build that can write
    // one. The other entries are offered for every report.
    if (def.workbook && data.workbookWriter) entry("grid_on", "share-xlsx", texts.excelFile());
    entry("table_chart", "share-csv", texts.shareCsv());
    entry("picture_as_pdf", "share-pdf", texts.sharePdf());
    entry("print", "report-print", texts.print());
  }
}

// The sale filter choosers the counts allow, then the clear button (shown while a part is set).
void saleFilterControls(ControlsOfRow& row, const ReportShape& def, const ControlChoices& now, const ControlData& data,
                        const l10n::ReportscreenTexts& texts) {
  const repo::SaleFilterChoices none;
  const repo::SaleFilterChoices& choices = data.saleChoices ? *data.saleChoices : none;
  const repo::SaleFilter& filter = now.saleFilter;
  // Which choosers appear, and in what order, is settled by saleControls; the loop below only
  // fills them. The choices are also passed as the optional itself, so that not yet read can be
  // told from read but empty.
  const auto controls = saleControls(data.saleChoices, countsOf(choices, data.sight.places.size(), data.accounts.size()),
                                     filter, def.accountFilter);
  // All these choosers share one effect, so `part` is what tells chosen which field of the filter
  // to write.
  const auto pick = [&](SaleControl part, const char* name, const std::string& unfiltered,
                        std::vector<ChoiceEntry> entries, const std::optional<std::string>& value) {
    row.chooser(std::string("sales-filter-") + name, ControlEffect::saleFilter, unfiltered, std::move(entries), value)
        .part = part;
  };
  for (const SaleControl control : controls) {
    std::vector<ChoiceEntry> entries;
    switch (control) {
      case SaleControl::counter:
        for (const auto& counter : choices.counters) {
          entries.push_back({counter.letter, counterLabel(texts, counter.letter, data.seriesCode)});
        }
        pick(control, "counter", texts.allCounters(), std::move(entries), filter.counter);
        break;
      case SaleControl::firm:
        pick(control, "firm", texts.allFirms(), data.sight.places, filter.firm);
        break;
      case SaleControl::place:
        for (const auto& place : choices.godowns) {
          // A place without an id is labelled as the shop, and a missing name gives an empty label
          // instead of failing on the empty optional.
          entries.push_back({place.id, place.id.empty() ? texts.godownShop() : place.name.value_or("")});
        }
        pick(control, "place", texts.allPlaces(), std::move(entries), filter.place);
        break;
      case SaleControl::salesman:
        for (const auto& man : choices.salesmen) entries.push_back({man.id, man.name});
        pick(control, "salesman", texts.allSalesmen(), std::move(entries), filter.salesman);
        break;
      case SaleControl::person:
        for (const auto& user : choices.users) {
          // Bills with no recorded user name still get a readable entry; the id stays the value
          // that is filtered on.
          entries.push_back({user.id, user.name.empty() ? texts.notRecorded() : user.name});
        }
        pick(control, "person", texts.allPeople(), std::move(entries), filter.person);
        break;
      case SaleControl::mode:
        for (const auto& mode : choices.modes) entries.push_back({mode, texts.paidByMode(modeName(texts, mode))});
        pick(control, "mode", texts.anyPayment(), std::move(entries), filter.mode);
        break;
      case SaleControl::account:
        for (const auto& account : data.accounts) {
          entries.push_back({accountValue(account), pickers::accountLabel(texts, account)});
        }
        pick(control, "account", texts.allAccounts(), std::move(entries), filter.account);
        break;
      case SaleControl::kind:
        pick(control, "kind", texts.rSaleTransactions(), {{"bills", texts.billsOnly()}, {"returns", texts.returnsOnly()}},
             filter.kind);
        break;
      // Adds nothing in the loop: the clear button is added after it, whether or not it is listed,
      // and the listing only decides if it is visible.
      case SaleControl::clear:
        break;
    }
  }
  ReportControlState& clear =
      row.add("sales-filter-clear", ControlKind::textButton, ControlEffect::clearSaleFilter, texts.clearFilters());
  clear.glyph = "filter_alt_off";
  clear.visible = std::find(controls.begin(), controls.end(), SaleControl::clear) != controls.end();
}

void stockControls(ControlsOfRow& row, const ReportShape& def, const ControlChoices& now, const ControlData& data,
                   const l10n::ReportscreenTexts& texts) {
  // The value's text carries no meaning of its own. chipValue gives it while the chip is checked
  // and none otherwise, and chosen looks only at whether there is one.
  ReportControlState& low = row.add("running-low-only", ControlKind::chip, ControlEffect::lowOnly, texts.runningLowOnly());
  low.value = "on";
  low.on = now.lowOnly;
  const FirmSight& sight = data.sight;
  // Left out when the report has sale filters, whose own firm chooser writes to saleFilter.firm;
  // this one writes to the separate `firm` choice.
  if (!sight.places.empty() && !def.saleFilters) {
    const bool all = offersAllFirms(def.key);
    // A report that can't cover all firms at once gets no unfiltered entry. The firm shown comes
    // from reportFirm, not straight from the stored choice, so the two may differ.
    row.chooser("report-firm", ControlEffect::firm, all ? std::optional<std::string>(texts.allFirms()) : std::nullopt,
                sight.places, reportFirm(now.firm, sight, def.key));
  }
  // Waits until the godowns are read, so the chooser doesn't first appear with a partial list.
  // Entries run firms first, then the shop, then the godowns, all feeding the one `place` choice.
  if ((!data.godowns.empty() || !sight.places.empty()) && data.godownsLoaded) {
    std::vector<ChoiceEntry> entries = sight.places;
    entries.push_back({"", texts.godownShop()});
    entries.insert(entries.end(), data.godowns.begin(), data.godowns.end());
    row.chooser("report-place", ControlEffect::place, texts.allPlaces(), std::move(entries), now.place).width = 220;
  }
  if (!data.brands.empty()) {
    row.chooser("report-brand", ControlEffect::brand, texts.allBrands(), sameEntries(data.brands), now.brand);
  }
  if (!data.categories.empty()) {
    // Compares optionals, so the chip for all categories, which has no value, is lit exactly when
    // no category is chosen. Clicking it passes no value on, which clears the category.
    const auto chip = [&](std::string key, const std::string& label, const std::optional<std::string>& value) {
      ReportControlState& control = row.add(std::move(key), ControlKind::chip, ControlEffect::category, label);
      control.value = value;
      control.on = now.category == value;
    };
    chip("report-category-all", texts.filterAll(), std::nullopt);
    for (const auto& category : data.categories) chip("report-category-" + category, category, category);
  }
}

void choiceControls(ControlsOfRow& row, const ReportShape& def, const ControlChoices& now, const ControlData& data,
                    const l10n::ReportscreenTexts& texts) {
  for (const ScreenTick& tick : def.ticks) {
    // A tick that needs the reports right is left out altogether, not shown disabled, for a user
    // without it.
    if (tick.needsReportsRight && !data.seesAll) continue;
    ReportControlState& chip = row.add("report-tick-" + tick.key, ControlKind::chip, ControlEffect::tick, tick.label);
    chip.value = tick.key;
    chip.on = std::find(now.ticks.begin(), now.ticks.end(), tick.key) != now.ticks.end();
  }
  if (!def.sortChoices.empty()) {
    std::vector<ChoiceEntry> entries;
    for (const ScreenChoice& choice : def.sortChoices) entries.push_back({choice.key, choice.label});
    // A sort that the report doesn't offer, such as one not chosen yet, is shown as the first
    // entry. This affects only the display: now.sort isn't changed until the person picks one.
    const bool known = std::any_of(entries.begin(), entries.end(),
                                   [&](const ChoiceEntry& entry) { return entry.value == now.sort; });
    // Copied out before the entries are moved into the chooser.
    const std::string shown = known ? now.sort : entries.front().value;
    row.chooser("report-sort", ControlEffect::sort, std::nullopt, std::move(entries), shown).text =
        texts.sortBy() + ": ";
  }
  if (def.categoryBrandChoices && !data.categories.empty()) {
    row.chooser("report-category", ControlEffect::category, texts.allProductCategories(),
                sameEntries(data.categories), now.category);
  }
  if (def.categoryBrandChoices && !data.brands.empty()) {
    row.chooser("report-brand", ControlEffect::brand, texts.allBrands(), sameEntries(data.brands), now.brand);
  }
}

// The name is looked up by id among the loaded parties. If the chosen party isn't among them, the
// text stays empty while `current` still holds its id.
void partyControl(ControlsOfRow& row, const ControlChoices& now, const ControlData& data, const l10n::ReportscreenTexts& texts) {
  ReportControlState& field = row.add("history-party", ControlKind::partyField, ControlEffect::party, {});
  field.tip = texts.chooseParty();
  field.current = now.partyId;
  for (const auto& party : data.parties) {
    if (now.partyId && party.party.id == *now.partyId) field.text = party.party.name;
  }
  for (const repo::PartyBalance* party : partySuggestions(data.parties, "")) {
    field.choices.push_back({party->party.id, party->party.name});
  }
}

void billFieldControl(ControlsOfRow& row, const ControlChoices& now, const ControlData& data) {
  domain::billing::BillFieldMap fields;
  try {
    fields = domain::billing::BillFields::parse(data.billFieldsText);
  } catch (...) {
    // Text that is not JSON holds no fields.
  }
  std::vector<ChoiceEntry> entries;
  for (const auto& [slot, field] : fields) entries.push_back({slot, field.name});
  // With no field chosen the first one is shown, without storing it in the choices. If there are
  // no fields either, the chooser is empty and has no current value.
  std::optional<std::string> shown = now.billFieldKey;
  if (!shown && !entries.empty()) shown = entries.front().value;
  row.chooser("report-field", ControlEffect::billField, std::nullopt, std::move(entries), shown);
}

}  // namespace

// Builders run in a fixed order, and that order is what places controls within a row. It matters
// most on the standalone page, where the period and sale builders write to the same row. The
// choices row is built for every report; the other optional rows depend on flags of the shape.
std::vector<ReportControlState> reportControls(const ReportShape& def, bool embedded, const ControlChoices& now,
                                               const ControlData& data, const l10n::ReportscreenTexts& texts) {
  std::vector<ReportControlState> out;
  ControlsOfRow period(out, ControlRow::period);
  periodControls(period, def, embedded, now, data, texts);

  // On the standalone page the sale filters follow the period in its row.
  ControlsOfRow sale(out, embedded ? ControlRow::sale : ControlRow::period);
  if (def.saleFilters || def.accountFilter) saleFilterControls(sale, def, now, data, texts);
  if (embedded && def.key == "gst-purchases") {
    sale.add("open-gstr2b", ControlKind::actionChip, ControlEffect::openGstr2b, texts.gstr2bCheck()).glyph = "check";
  }

  ControlsOfRow stock(out, ControlRow::stock);
  if (def.stockFilters) stockControls(stock, def, now, data, texts);
  ControlsOfRow choices(out, ControlRow::choices);
  choiceControls(choices, def, now, data, texts);
  ControlsOfRow party(out, ControlRow::party);
  if (def.needsParty) partyControl(party, now, data, texts);
  ControlsOfRow field(out, ControlRow::field);
  if (def.needsBillField) billFieldControl(field, now, data);
  return out;
}

// Only ticks and the running-low chip can be turned off by a click. For other chips the value is
// given even when the click unchecked them, so clicking a lit preset or category chooses it again
// and doesn't clear it.
std::optional<std::string> chipValue(const ReportControlState& chip, bool checked) {
  const bool toggles = chip.effect == ControlEffect::tick || chip.effect == ControlEffect::lowOnly;
  return toggles && !checked ? std::nullopt : chip.value;
}

// Covers just the effects for which chosen itself works out a new range. The pick effects are left
// out because they leave the range alone until the screen has asked for a date.
bool changesPeriod(ControlEffect effect) {
  return effect == ControlEffect::preset || effect == ControlEffect::monthBack || effect == ControlEffect::monthForward;
}

// Works on a copy, so `now` stays as it was and can be compared with the result. What a missing
// value means depends on the effect: it clears a filter, but leaves the preset and the party
// unchanged.
ControlChoices chosen(const ControlChoices& now, const ReportControlState& control,
                      const std::optional<std::string>& value, const ControlData& data) {
  ControlChoices next = now;
  repo::SaleFilter& filter = next.saleFilter;
  switch (control.effect) {
    case ControlEffect::preset:
      if (value) {
        next.preset = presetNamed(*value);
        // The earlier range is passed along with the new preset, for presets whose range can't be
        // told from today alone.
        next.range = rangeFor(next.preset, data.today, now.range);
      }
      break;
    case ControlEffect::monthBack:
    case ControlEffect::monthForward:
      next.range = shiftedMonth(now.range, control.effect == ControlEffect::monthBack ? -1 : 1, data.today);
      // A stepped month need not match any named preset, so the preset becomes custom and no
      // preset stays marked for a range it doesn't describe.
      next.preset = Preset::custom;
      break;
    case ControlEffect::saleFilter:
      switch (control.part) {
        case SaleControl::counter:
          // A counter stands for its series, each of its devices' own.
          filter.counter = value;
          // Emptied first so that the former counter's series don't linger. If counter A has
          // series s1 and s2 and B has s3, going from A to B leaves only s3, and choosing all
          // counters leaves none.
          filter.counterSeries.clear();
          if (data.saleChoices) {
            for (const auto& counter : data.saleChoices->counters) {
              if (value && counter.letter == *value) {
                filter.counterSeries.insert(filter.counterSeries.end(), counter.seriesIds.begin(),
                                            counter.seriesIds.end());
              }
            }
          }
          break;
        case SaleControl::firm: filter.firm = value; break;
        case SaleControl::place: filter.place = value; break;
        case SaleControl::salesman: filter.salesman = value; break;
        case SaleControl::person: filter.person = value; break;
        case SaleControl::mode: filter.mode = value; break;
        case SaleControl::account: filter.account = value; break;
        case SaleControl::kind: filter.kind = value; break;
        // Resets the whole filter, including the counter's series, which no control shows on its
        // own.
        case SaleControl::clear: filter = {}; break;
      }
      break;
    case ControlEffect::clearSaleFilter: filter = {}; break;
    case ControlEffect::lowOnly: next.lowOnly = value.has_value(); break;
    case ControlEffect::firm: next.firm = value; break;
    case ControlEffect::place: next.place = value; break;
    case ControlEffect::brand: next.brand = value; break;
    case ControlEffect::category: next.category = value; break;
    // The key comes from the control, since `value` is absent when the tick is turned off. Erasing
    // before adding also keeps a key from appearing twice: from a, b, turning a off gives b, and
    // turning it on again gives b, a.
    case ControlEffect::tick: {
      // Kept in the order ticked: a tick turned on again goes last.
      const std::string key = control.value.value_or("");
      std::erase(next.ticks, key);
      if (value) next.ticks.push_back(key);
      break;
    }
    case ControlEffect::sort: next.sort = value.value_or(""); break;
    case ControlEffect::party:
      // An action without a value keeps the party already chosen, so the choice can be replaced
      // here but not emptied.
      if (value) next.partyId = value;
      break;
    case ControlEffect::billField: next.billFieldKey = value; break;
    // These ask the screen to open a picker, reload, share or open another view, so the copy goes
    // back unchanged. A new effect that alters a choice needs a case of its own above.
    case ControlEffect::pickRange:
    case ControlEffect::pickDay:
    case ControlEffect::pickFrom:
    case ControlEffect::pickTo:
    case ControlEffect::refresh:
    case ControlEffect::share:
    case ControlEffect::openGstr2b:
      break;
  }
  return next;
}

}  // namespace tamvio::features::reportscreen
