// The details block: a column of labelled rows with the bill's number and
// dates, the payment terms and due date, the salesman, the firm, the godown,
// the transport details and the business's own bill fields. It keeps nothing
// of its own: every choice lives on the draft, so it survives switching
// between open bills.
#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <map>
#include <memory>
#include <vector>

#include "app/errors/error_hooks.h"
#include "app/providers/device_choices.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/providers/staff_places.h"
#include "app/root/page_context.h"
#include "core/business_date.h"
#include "core/date_text.h"
#include "data/local/tables/business_table.h"
#include "data/repositories/billing_repository.h"
#include "domain/billing/transaction_prefixes.h"
#include "domain/tax/gst_states.h"
#include "domain/tax/tax_switches.h"
#include "features/bill/rules/bill_draft.h"
#include "features/bill/rules/details_rules.h"
#include "features/bill/page/bill_blocks.h"
#include "features/bill/page/bill_field_box.h"
#include "features/bill/page/bill_page_host.h"
#include "features/bill/page/bill_preview.h"
#include "l10n/areas/bill_page.h"
#include "l10n/date_texts.h"
#include "ui/day_picker.h"
#include "features/bill/page/note_button.h"
#include "features/bill/page/record_dialogs.h"
#include "features/common/salesman_dropdown.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/qt_text.h"

namespace tamvio::features::billpage {

namespace {

namespace local = data::local;
using domain::billing::BillFields;

constexpr int labelWidth = 130;  // the labels' column, whatever the language
constexpr int rowGap = 8;
// How far past today the bill date, due date, deliver-by and valid-until pickers reach.
constexpr int daysAhead = 365;
// Added to today for the day the deliver-by picker is given to start on: on the 10th it starts on
// the 13th.
constexpr int deliverByDays = 3;
// The same for a quotation's valid-until picker: on the 1st it starts on the 16th.
constexpr int validDays = 15;
// The earliest day offered for the bill date and the supplier's bill date. The due date picker
// starts its range at the bill date instead.
const std::string firstDay = "2020-01-01";

using ui::qtext;

// Labels and buttons show the draft at once; a text box not while the user types in it.
template <typename W>
void setTextIfChanged(W* widget, const QString& text) {
  if (widget->text() != text) widget->setText(text);
}
// For a QLineEdit this plain function is chosen over the template, since C++ prefers a
// non-template when both match equally well. Callers get the focus check without asking for it.
void setTextIfChanged(QLineEdit* edit, const QString& text) {
  if (edit->text() != text && !edit->hasFocus()) edit->setText(text);
}

// Entries of a drop-down as (value, text); remade only when they changed.
void fillIfChanged(QComboBox* box, const std::vector<std::pair<QVariant, QString>>& entries) {
  // Counts are compared first, so the loop only runs when both lists have the same length and the
  // index into entries stays in range.
  bool same = box->count() == static_cast<int>(entries.size());
  for (int index = 0; same && index < box->count(); ++index) {
    same = box->itemData(index) == entries[static_cast<std::size_t>(index)].first &&
           box->itemText(index) == entries[static_cast<std::size_t>(index)].second;
  }
  if (same) return;
  // Clearing and adding move the current index, and the first entry added becomes the current one.
  // Nobody should hear that as a choice. After a refill the box stands on its first entry whatever
  // the draft holds, so callers follow with selectData().
  const QSignalBlocker quiet(box);
  box->clear();
  for (const auto& [value, text] : entries) box->addItem(text, value);
}

void selectData(QComboBox* box, const QVariant& value) {
  // A value that is not in the list gives -1, which leaves the box with nothing chosen instead of
  // showing a wrong entry.
  const int index = box->findData(value);
  if (box->currentIndex() != index) {
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(index);
  }
}

QComboBox* dropDown(const char* name, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Long entries are cut instead of widening the block.
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  box->setMinimumContentsLength(8);
  return box;
}

// The button's text is left empty here; rebuild() puts the day on it from the draft.
QPushButton* dateButton(const char* name, const char* icon, QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setObjectName(name);
  button->setIcon(ui::glyphIcon(icon, parent->palette().color(QPalette::ButtonText)));
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return button;
}

// The none text stands in for a missing day: the word for optional where the user may leave it
// out, otherwise an empty string.
QString shownDay(const l10n::DateTexts& dates, const std::optional<std::string>& day, const std::string& none) {
  return qtext(day ? dates.shown(*day) : none);
}

// The constructor makes the rows once; after that rebuild() only shows, hides and fills them.
// Handlers write to the draft, through change() in nearly every case, and the host is told by
// touch(). Only the boxes for the business's own fields are made again later, when their
// definitions change.
class DetailsBlock : public BillBlock {
public:
  DetailsBlock(BillPageHost& host, QWidget* parent) : BillBlock(host, parent) {
    setObjectName("bp-details");
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(8);
    grid_->setVerticalSpacing(rowGap);
    grid_->setColumnMinimumWidth(0, labelWidth);
    grid_->setColumnStretch(1, 1);

    number_ = new QLabel(this);
    number_->setObjectName("bp-number");
    number_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ui::setTextStyle(number_, "titleMedium");
    numberShared_ = new QLabel(this);
    numberShared_->setObjectName("bp-number-shared");
    ui::setTextStyle(numberShared_, "bodySmall");
    auto* numberBox = new QWidget(this);
    auto* numberColumn = new QVBoxLayout(numberBox);
    numberColumn->setContentsMargins(0, 0, 0, 0);
    numberColumn->setSpacing(0);
    numberColumn->addWidget(number_);
    numberColumn->addWidget(numberShared_);
    numberRow_ = addRow(numberBox);

    supplierNumber_ = new QLineEdit(this);
    supplierNumber_->setObjectName("supplier-bill-number");
    // textEdited fires for the user's typing but not for setText(), so the text that rebuild()
    // puts in does not come back here as an edit.
    connect(supplierNumber_, &QLineEdit::textEdited, this, [this](const QString& text) {
      if (auto* draft = host_.draft()) draft->supplierBillNumberText = text.toStdString();  // no rebuild while typing
    });
    supplierNumberRow_ = addRow(supplierNumber_);
    supplierDate_ = dateButton("supplier-bill-date", "calendar_today", this);
    connect(supplierDate_, &QPushButton::clicked, this, [this] {
      // This dereference counts on rebuild() having disabled the block when no draft is open,
      // since a disabled button cannot be clicked.
      auto& draft = *host_.draft();
      // Starts on the supplier's date if one is set, otherwise on the bill date. Today is the last
      // day offered, as a bill already received cannot be dated later.
      ui::pickDay(supplierDate_, locale(), draft.supplierBillDate.value_or(billDateOf(draft, today())), firstDay, today(),
              [this](const std::string& day) { change([&](BillDraft& d) { d.supplierBillDate = day; }); });
    });
    supplierDateRow_ = addRow(supplierDate_);

    date_ = dateButton("bp-date", "calendar_today", this);
    connect(date_, &QPushButton::clicked, this, [this] {
      // The range runs from firstDay to a year ahead. The chosen day goes through setBillDate()
      // and is not written to a field here, so the rules for a changed bill date stay in one
      // place.
      ui::pickDay(date_, locale(), billDateOf(*host_.draft(), today()), firstDay, plusDays(today(), daysAhead),
              [this](const std::string& day) { change([&](BillDraft& d) { setBillDate(d, day); }); });
    });
    dateRow_ = addRow(date_);

    terms_ = dropDown("bp-terms", this);
    connect(terms_, &QComboBox::activated, this, [this](int index) {
      // A null entry means no due date and becomes an empty optional. The test is on null and not
      // on the number, because 0 is a real choice: due on receipt.
      const QVariant days = terms_->itemData(index);
      change([&](BillDraft& d) { chooseTerms(d, days.isNull() ? std::nullopt : std::optional(days.toInt())); });
    });
    termsRow_ = addRow(terms_);
    due_ = dateButton("bp-due", "event_available", this);
    connect(due_, &QPushButton::clicked, this, [this] {
      auto& draft = *host_.draft();
      // The same calculation that rebuild() uses for the button's text, so the picker starts on
      // the day the user sees.
      const auto due = dueDateOf(draft, today(), businessTerms());
      const std::string billDate = billDateOf(draft, today());
      // The bill date is both the fallback start and the first day offered, so a due date before
      // the bill cannot be picked. With a bill of the 5th and no due date, the picker starts on
      // the 5th.
      ui::pickDay(due_, locale(), due.value_or(billDate), billDate, plusDays(today(), daysAhead),
              [this](const std::string& day) { change([&](BillDraft& d) { pickDueDate(d, day); }); });
    });
    dueRow_ = addRow(due_);

    state_ = dropDown("bp-state", this);
    // The states come from a fixed list, so they are filled in once here and rebuild() only moves
    // the selection. The name is what the user reads; the code is the entry's data and what the
    // draft stores.
    for (const auto& state : domain::tax::GstStates::all()) {
      state_->addItem(qtext(std::string(state.name)), qtext(std::string(state.code)));
    }
    connect(state_, &QComboBox::activated, this, [this](int index) {
      const std::string code = state_->itemData(index).toString().toStdString();
      change([&](BillDraft& d) { d.placeOfSupply = code; });
    });
    stateRow_ = addRow(state_);

    deliverBy_ = dateButton("bp-deliver-by", "calendar_today", this);
    connect(deliverBy_, &QPushButton::clicked, this, [this] {
      // The chosen day is stored in validUntil, the same draft field that the valid-until row
      // below writes. The kind of document decides which of the two rows is shown.
      ui::pickDay(deliverBy_, locale(), plusDays(today(), deliverByDays), today(), plusDays(today(), daysAhead),
              [this](const std::string& day) { change([&](BillDraft& d) { d.validUntil = day; }); });
    });
    deliverByRow_ = addRow(deliverBy_);
    validUntil_ = dateButton("bp-valid-until", "calendar_today", this);
    connect(validUntil_, &QPushButton::clicked, this, [this] {
      ui::pickDay(validUntil_, locale(), plusDays(today(), validDays), today(), plusDays(today(), daysAhead),
              [this](const std::string& day) { change([&](BillDraft& d) { d.validUntil = day; }); });
    });
    validUntilRow_ = addRow(validUntil_);

    salesman_ = new staff::SalesmanDropdown(host_.context(), [this](std::optional<std::string> staffId) {
      change([&](BillDraft& d) { chooseSalesman(d, std::move(staffId)); });
    }, this);
    salesmanRow_ = addRow(salesman_);

    firm_ = dropDown("bp-firm", this);
    connect(firm_, &QComboBox::activated, this, [this](int index) {
      const std::string firmId = firm_->itemData(index).toString().toStdString();
      // The draft takes the firm before the number is loaded; the order of these two calls
      // matters.
      change([&](BillDraft& d) { chooseFirm(d, firmId); });
      host_.loadNumber();  // numbering follows the firm
    });
    firmRow_ = addRow(firm_);

    godown_ = new QLabel(this);
    godown_->setObjectName("bp-godown");
    godownRow_ = addRow(godown_);

    transport_ = new LineButton(this);
    transport_->setObjectName("bp-transport");
    // A filled button: the sign in the colour of its words, not of the page's.
    transport_->setIcon(ui::glyphIcon("local_shipping", palette().color(QPalette::HighlightedText)));
    connect(transport_, &QPushButton::clicked, this, [this] { editTransport(); });
    transportRow_ = addRow(transport_);

    referrer_ = dropDown("bp-referrer", this);
    connect(referrer_, &QComboBox::activated, this, [this](int index) {
      // The no-referrer entry carries a null value, which becomes an empty optional and so clears
      // the referrer.
      const QVariant id = referrer_->itemData(index);
      change([&](BillDraft& d) {
        chooseReferrer(d, id.isNull() ? std::nullopt : std::optional(id.toString().toStdString()));
      });
    });
    referrerRow_ = addRow(referrer_);

    fields_ = new QWidget(this);
    fieldColumn_ = new QVBoxLayout(fields_);
    fieldColumn_->setContentsMargins(0, 0, 0, 0);
    fieldColumn_->setSpacing(rowGap);
    // Spans both columns, because these boxes are not label and control pairs made by addRow().
    grid_->addWidget(fields_, grid_->rowCount(), 0, 1, 2);
    // The row after the last one takes all spare height, so the rows above stay together at the
    // top.
    grid_->setRowStretch(grid_->rowCount(), 1);

    // What the rows show besides the draft; each arrives or changes on its own.
    auto& graph = host_.context().graph;
    auto& views = graph.views();
    // The listeners capture this block, so they are kept in listenings_ and live no longer than it
    // does.
    const auto again = [this] { rebuild(); };
    listenings_.push_back(views.business()->changed.listen(again));
    listenings_.push_back(views.allStaff()->changed.listen(again));
    listenings_.push_back(views.allGodowns()->changed.listen(again));
    listenings_.push_back(views.godowns()->changed.listen(again));
    listenings_.push_back(views.allFirms()->changed.listen(again));
    listenings_.push_back(graph.firmsChanged.listen(again));
    listenings_.push_back(graph.counterGodown().changed().listen(again));
    // Kept as a member because referrersNow() reads it in each rebuild(). It must be set before
    // the first rebuild() below.
    parties_ = views.parties("");
    listenings_.push_back(parties_->changed.listen(again));
    // Comes last, since rebuild() reaches for every widget made above.
    rebuild();
  }

  // Brings all rows in line with the open draft. It first gathers what the settings, staff and
  // godowns allow, then settles the draft's defaults, then asks detailRows() which rows to show,
  // and only then fills them. It runs often, so each widget is touched only when its content
  // differs, which keeps the cursor and open lists undisturbed.
  void rebuild() override {
    BillDraft* draft = host_.draft();
    setEnabled(draft != nullptr);
    // With no draft the rows keep their last content, but disabled.
    if (!draft) return;
    const l10n::BillPageTexts& texts = host_.context().texts();
    auto& graph = host_.context().graph;
    auto& views = graph.views();
    // Read once, so that all rows of one pass agree on the day even if midnight falls in between.
    const std::string now = today();
    // There are two levels here: the view may not have loaded yet, and the loaded value may itself
    // hold no business. Both end as an empty optional, and settings then keeps its defaults.
    const auto& loaded = views.business()->value().value();
    const std::optional<local::BusinessData> business = loaded ? *loaded : std::nullopt;

    DetailSettings settings;
    if (business) {
      settings.ownPurchaseNumber =
          domain::billing::TransactionPrefixes::ownPurchaseNumber(business->transactionSettings);
      settings.multiFirm = business->multiFirm;
      if (business->paymentTermsDays) settings.businessTermsDays = static_cast<int>(*business->paymentTermsDays);
    }
    const auto repository = graph.repository();
    // There may be no repository; numbers then count as not shared.
    settings.sharedNumbers = repository && repository->sharesNumbers();
    const auto offered = app::offeredGodowns(graph);
    settings.someGodowns = !offered.empty();
    const auto active = app::activeStaffNow(graph, now);
    settings.someStaff = !active.empty();

    // The results of this call and of godownOf() below are not used: they are made for what they
    // settle on the draft. They must run before detailRows() and before the rows that read
    // validUntil and godownId.
    settleValidUntil(*draft, now);
    // Needed before the godown, because the counter's godown is looked up for this firm.
    const std::optional<std::string> firm = firmOf(*draft, graph.currentFirmId());
    if (godownKind(draft->kind)) godownOf(*draft, app::counterGodown(graph, firm));
    // Passed on so that a staff list still loading can be told from one that is loaded and empty.
    const bool staffLoaded = views.allStaff()->value().hasValue();
    // The default salesman is handed over as a function, so the lookup costs nothing unless it is
    // called for. A kind of document without a salesman keeps the id it already holds.
    const auto salesman = salesmanKind(draft->kind)
                              ? salesmanOf(*draft, staffLoaded, [&] { return app::defaultSalesman(graph, now); })
                              : draft->salesmanId;
    const DetailRows rows = detailRows(*draft, settings, now);

    // 1. The number, and "given when saved" when the server gives it.
    showRow(numberRow_, rows.number, texts.bpBillNumber());
    const auto number = host_.shownNumber();
    // Three dots stand in while the host has no number to show.
    setTextIfChanged(number_, qtext(number ? *number : "…"));
    setTextIfChanged(numberShared_, qtext(texts.sharedGivenWhenSaved()));
    numberShared_->setVisible(rows.numberShared);

    // 2. The supplier's own number and date; their number is the bill's when purchases get none of their own.
    const bool own = settings.ownPurchaseNumber;
    showRow(supplierNumberRow_, rows.supplierBill, own ? texts.supplierBillNumber() : texts.bpBillNumber());
    // When purchases get a number of their own, the supplier's is an extra and the hint says it is
    // optional. Otherwise the label speaks of the bill's number and the hint tells whose number is
    // wanted.
    supplierNumber_->setPlaceholderText(qtext(own ? texts.optional() : texts.supplierBillNumber()));
    setTextIfChanged(supplierNumber_, qtext(draft->supplierBillNumberText));
    showRow(supplierDateRow_, rows.supplierBill, texts.supplierBillDate());
    setTextIfChanged(supplierDate_, shownDay(dates(), draft->supplierBillDate, texts.optional()));

    // 3. The bill date.
    showRow(dateRow_, true, texts.bpBillDate());
    setTextIfChanged(date_, qtext(dates().shown(billDateOf(*draft, now))));

    // 4. Terms and due date.
    showRow(termsRow_, rows.terms, texts.bpPaymentTerms());
    if (rows.terms) {
      const auto inEffect = termsInEffect(*draft, settings.businessTermsDays);
      std::vector<std::pair<QVariant, QString>> entries;
      // An entry without a value reads as no due date, 0 as due on receipt, and 30 as a count of
      // 30 days.
      for (const auto& days : termsEntries(inEffect)) {
        if (!days) {
          entries.emplace_back(QVariant(), qtext(texts.noDueDate()));
        } else {
          entries.emplace_back(*days, qtext(*days == 0 ? texts.bpDueOnReceipt() : texts.daysCount(*days)));
        }
      }
      fillIfChanged(terms_, entries);
      selectData(terms_, inEffect ? QVariant(*inEffect) : QVariant());
    }
    showRow(dueRow_, rows.due, texts.dueDate());
    if (rows.due) setTextIfChanged(due_, shownDay(dates(), dueDateOf(*draft, now, settings.businessTermsDays), ""));

    // 5. The state of supply, when the business asks for it.
    bool askState = false;
    if (business) {
      try {
        askState = domain::tax::TaxSwitches::of(business->gstMode, business->taxSettings).placeOfSupply();
      } catch (const std::exception&) {
        askState = false;  // unreadable switches: the row stays away, the preview decides the tax
      }
    }
    showRow(stateRow_, askState, texts.bpStateOfSupply());
    if (askState) {
      const auto place = placeOf(graph, *draft);
      // With no place known the null value matches none of the states, so the box shows nothing
      // chosen.
      selectData(state_, place ? QVariant(qtext(*place)) : QVariant());
    }

    // 6, 7. Deliver by on a sale order, valid until on a quotation.
    showRow(deliverByRow_, rows.deliverBy, texts.deliverBy());
    setTextIfChanged(deliverBy_, shownDay(dates(), draft->validUntil, texts.optional()));
    // The text takes a day as its argument. It is left empty here because the day stands on the
    // button beside the label.
    showRow(validUntilRow_, rows.validUntil, texts.validUntil(""));
    setTextIfChanged(validUntil_, shownDay(dates(), draft->validUntil, ""));

    // 8. The salesman.
    showRow(salesmanRow_, rows.salesman, texts.salesman());
    salesman_->setChosen(salesman);

    // 9. The firm: the user's firms; an edited bill keeps its own.
    showRow(firmRow_, rows.firm, texts.bpFirm());
    if (rows.firm) {
      const auto& all = views.allFirms()->value().value();
      // Names come from the list of all firms, while the entries come from the user's own firm
      // ids, so the two are joined by id here.
      std::map<std::string, std::string> names;
      if (all) {
        for (const auto& row : *all) names[row.id] = row.name;
      }
      std::vector<std::pair<QVariant, QString>> entries;
      // An id whose name has not arrived gives an empty text. When the firms load, the listener
      // rebuilds, fillIfChanged() sees the new text and the entry gets its name.
      for (const auto& id : graph.myFirmIds()) entries.emplace_back(qtext(id), qtext(names[id]));
      fillIfChanged(firm_, entries);
      selectData(firm_, firm ? QVariant(qtext(*firm)) : QVariant());
      firm_->setEnabled(!firmLocked(*draft));
    }

    // 10. The godown, by name over every godown.
    showRow(godownRow_, rows.godown, texts.godownLabel());
    if (rows.godown) {
      // Stays empty while the godowns are loading, or if none of them has the draft's id.
      QString name;
      // No godown id on the draft stands for the shop itself.
      if (!draft->godownId) {
        name = qtext(texts.godownShop());
      } else if (const auto& godowns = views.allGodowns()->value().value()) {
        for (const auto& row : *godowns) {
          if (row.id == *draft->godownId) name = qtext(row.name);
        }
      }
      setTextIfChanged(godown_, name);
    }

    // 11. Transport, its printed values without their labels.
    const bool carried = godownKind(draft->kind);
    showRow(transportRow_, carried, texts.transportTitle());
    if (carried) {
      QStringList values;
      for (const auto& [label, value] : draft->transport.printed()) values << qtext(value);
      transport_->setLine(draft->transport.isEmpty() ? qtext(texts.transportAdd()) : values.join(" \u00b7 "));
    }

    // 12. Referred by, on a sale, when some party earns a commission.
    const auto referrers = referrersNow();
    const bool referred = draft->kind == DocumentKind::sale && !referrers.empty();
    showRow(referrerRow_, referred, texts.referredBy());
    if (referred) {
      // The first entry is the null one, so index 0 exists even before a referrer is added.
      std::vector<std::pair<QVariant, QString>> entries{{QVariant(), qtext(texts.noReferrer())}};
      for (const auto& referrer : referrers) entries.emplace_back(qtext(referrer.id), qtext(referrer.name));
      fillIfChanged(referrer_, entries);
      // An id that is not among the referrers gives -1, and the next line then falls back to entry
      // 0.
      const int index = draft->referrerId ? referrer_->findData(qtext(*draft->referrerId)) : 0;
      selectData(referrer_, referrer_->itemData(index < 0 ? 0 : index));
    }

    // 13. The business's own fields of this kind, in slot order.
    rebuildFields(*draft, business);
  }

private:
  // One line of the grid. Both widgets belong to their Qt parents; Row only points at them so that
  // showRow() can treat them together.
  struct Row {
    QLabel* label;
    QWidget* control;
  };

  Row addRow(QWidget* control) {
    // An empty grid already counts one row, so the first control lands on row 1 and each later one
    // below the last.
    const int at = grid_->rowCount();
    auto* label = new QLabel(this);
    // A control named bp-date gets the label bp-date-label. A name given to the control after this
    // call would not reach its label.
    label->setObjectName(control->objectName() + "-label");
    label->setWordWrap(true);  // a long label takes two lines in its fixed column
    label->setFixedWidth(labelWidth);
    label->setBuddy(control);
    ui::setTextStyle(label, "bodySmall");
    grid_->addWidget(label, at, 0, Qt::AlignVCenter);
    grid_->addWidget(control, at, 1);
    return Row{label, control};
  }

  void showRow(const Row& row, bool shown, const std::string& label) {
    setTextIfChanged(row.label, qtext(label));
    row.label->setVisible(shown);
    row.control->setVisible(shown);
  }

  // Compares the definitions with the boxes already there and makes the boxes anew only if they
  // differ, so that a rebuild does not take the field the user is typing in away from them.
  void rebuildFields(BillDraft& draft, const std::optional<local::BusinessData>& business) {
    domain::billing::BillFieldMap fields;
    try {
      if (business)
        fields = BillFields::forKind(BillFields::parse(business->billFields), domain::documents::codeOf(draft.kind));
    } catch (const std::exception&) {
      fields.clear();  // unreadable definitions: no fields rather than no page
    }
    // With equal counts and each slot found with an equal definition, the two sets are the same.
    // One added, removed or changed field remakes all boxes, which also keeps them in slot order.
    bool same = fields.size() == boxes_.size();
    for (auto it = fields.begin(); same && it != fields.end(); ++it) {
      const auto found = boxes_.find(it->first);
      same = found != boxes_.end() && found->second->field() == it->second;
    }
    if (!same) {
      // Deletion waits for the event loop, as a rebuild may have been started by one of these very
      // boxes.
      for (auto& [slot, box] : boxes_) box->deleteLater();
      boxes_.clear();
      for (const auto& [slot, field] : fields) {
        // Adds an empty text only where the slot has none, so what was typed earlier is kept.
        draft.fieldTexts.try_emplace(slot);
        auto* box = new BillFieldBox(host_, slot, field, fields_);
        fieldColumn_->addWidget(box);
        boxes_.emplace(slot, box);
      }
    }
    for (auto& [slot, box] : boxes_) {
      // Repeated even when the boxes were kept: the open draft may be another one by now, which
      // has no texts for these slots yet.
      draft.fieldTexts.try_emplace(slot);
      box->sync();
    }
    fields_->setVisible(!boxes_.empty());
  }

  // Each edit that should refresh the page goes through here. The draft is looked up at the moment
  // of the change, because a day picker answers later and no draft may be open by then; the step
  // is then dropped. touch() follows the step, so what it sets off sees the new value.
  template <typename F>
  void change(F&& step) {
    if (auto* draft = host_.draft()) {
      step(*draft);
      host_.touch();
    }
  }

  // A record returned by the dialog becomes the draft's; backing out changes nothing.
  void editTransport() {
    BillDraft* draft = host_.draft();
    if (!draft) return;
    // The lambda captures nothing and takes what it needs as parameters. Parameters are copied
    // into the coroutine's frame, while captures would be lost with the lambda object at the end
    // of this statement, long before the dialog closes.
    app::detached(
        [](QPointer<DetailsBlock> self, BillPageHost& host, BillDraft* asked) -> QCoro::Task<> {
          auto chosen = co_await showTransportDialog(self, host.context(), asked->transport);
          // While the dialog was open the block may have gone, the page been left or another bill
          // been opened. The block is tested first, and the asked draft is only compared as a
          // pointer until it proves to be the open one.
          if (!self || !chosen || !host.shown() || host.draft() != asked) co_return;
          asked->transport = std::move(*chosen);
          host.touch();
        }(QPointer<DetailsBlock>(this), host_, draft),
        [guard = QPointer<QWidget>(this), this](const std::exception_ptr& failure) {
          // The guard is tested before host_ is read, since host_ is reached through this block.
          if (guard && host_.shown()) ui::showError(this, host_.context().texts(), failure);
        });
  }

  // Empty until the parties have loaded; the listener on parties_ then brings the row in.
  std::vector<Referrer> referrersNow() const {
    const auto& parties = parties_->value().value();
    return parties ? referrersOf(*parties) : std::vector<Referrer>{};
  }

  std::string locale() const { return host_.context().texts().localeName(); }

  // Asks for the current language each time, so the dates follow a change of language at the next
  // rebuild.
  const l10n::DateTexts& dates() { return dates_.in(locale()); }

  std::string today() const { return core::BusinessDate::today(host_.context().clock); }

  // Gives the click on the due date the same days that rebuild() puts in its settings. Not loaded,
  // no business and no terms set all give an empty optional.
  std::optional<int> businessTerms() {
    const auto& loaded = host_.context().graph.views().business()->value().value();
    if (!loaded || !*loaded || !(*loaded)->paymentTermsDays) return std::nullopt;
    return static_cast<int>(*(*loaded)->paymentTermsDays);
  }

  l10n::KeptDateTexts dates_;
  QGridLayout* grid_;
  QLabel* number_;
  QLabel* numberShared_;
  Row numberRow_{};
  QLineEdit* supplierNumber_;
  Row supplierNumberRow_{};
  QPushButton* supplierDate_;
  Row supplierDateRow_{};
  QPushButton* date_;
  Row dateRow_{};
  QComboBox* terms_;
  Row termsRow_{};
  QPushButton* due_;
  Row dueRow_{};
  QPushButton* deliverBy_;
  Row deliverByRow_{};
  QPushButton* validUntil_;
  Row validUntilRow_{};
  staff::SalesmanDropdown* salesman_;
  Row salesmanRow_{};
  QComboBox* firm_;
  Row firmRow_{};
  QComboBox* state_;
  Row stateRow_{};
  QLabel* godown_;
  Row godownRow_{};
  LineButton* transport_;
  Row transportRow_{};
  QComboBox* referrer_;
  Row referrerRow_{};
  app::ViewPtr<std::vector<data::repositories::PartyBalance>> parties_;
  QWidget* fields_;
  QVBoxLayout* fieldColumn_;
  // By slot. The boxes are children of fields_, and the map only points at them.
  std::map<std::string, BillFieldBox*> boxes_;
  // Declared last and therefore destroyed first, before parties_ and the other members that a
  // rebuild would read.
  std::vector<app::Listening> listenings_;
};

}  // namespace

// The class is local to this file, so callers know it only as a BillBlock. The parent widget owns
// it.
BillBlock* makeDetailsBlock(BillPageHost& host, QWidget* parent) { return new DetailsBlock(host, parent); }

}  // namespace tamvio::features::billpage
