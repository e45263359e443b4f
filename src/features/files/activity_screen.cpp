/*
 * Shows the log page to admins: filters on top, the entries under them, paging and sharing. A
 * filter change or "Show more" goes through load(), which takes a new generation number and starts
 * fetch(); its answer updates entries_, cursor_ and seen_, and redraw() then sets the menus, list
 * and notices from that state by way of activityView. The constructor must run build() before the
 * first load, since redraw() uses the widgets build() makes. share() writes the entries already
 * loaded.
 */
#include "features/files/activity_screen.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtCore/QTimeZone>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "app/errors/error_hooks.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "core/api_exception.h"
#include "core/business_date.h"
#include "core/date_text.h"
#include "data/export/xlsx_writer.h"
#include "data/remote/api_client.h"
#include "data/repositories/record_names.h"
#include "data/session/active_business.h"
#include "features/common/documents_dialogs.h"
#include "features/files/doc_sheets.h"
#include "ui/business_time.h"
#include "ui/page_list.h"
#include "features/common/sheet_exports.h"
#include "features/common/sharing/save_or_share.h"
#include "l10n/areas/files.h"
#include "ui/app_bar.h"
#include "ui/busy_indicator.h"
#include "ui/busy_run.h"
#include "ui/buttons.h"
#include "display/friendly_error.h"
#include "ui/empty_state.h"
#include "ui/flow_layout.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/page_column.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::reports {
namespace {

using ui::qtext;

// An empty kind, which the first chip carries, falls through to the "all" words, and so would a
// kind in activityKinds that has no line here.
std::string kindLabel(const l10n::FilesTexts& t, std::string_view kind) {
  if (kind == "bills") return t.bills();
  if (kind == "payments") return t.secPayments();
  if (kind == "products") return t.items();
  if (kind == "parties") return t.parties();
  if (kind == "stock") return t.colStock();
  if (kind == "staff") return t.staff();
  if (kind == "expenses") return t.expensesTitle();
  if (kind == "settings") return t.settings();
  return t.filterAll();
}

QDate dateOf(const std::string& text) { return QDate::fromString(qtext(text), Qt::ISODate); }

std::optional<std::chrono::year_month_day> dayOf(const std::string& text) { return core::DateText::parse(text); }

void setShownText(QLabel* label, const std::string& text) {
  if (label->text() != qtext(text)) label->setText(qtext(text));
}

// The menu's entries set in place: the current one stays while it is offered.
void showChoices(QComboBox* menu, const std::vector<ActivityChoice>& choices, const std::string& current) {
  // Entries are matched by position, not by id: with three in the menu and two choices, the first
  // two are rewritten where they differ and the third is removed below.
  for (std::size_t i = 0; i < choices.size(); ++i) {
    const int at = static_cast<int>(i);
    const QString id = qtext(choices[i].id);
    const QString label = qtext(choices[i].label);
    if (at >= menu->count()) {
      menu->addItem(label, id);
      continue;
    }
    if (menu->itemData(at).toString() != id) menu->setItemData(at, id);
    if (menu->itemText(at) != label) menu->setItemText(at, label);
  }
  while (menu->count() > static_cast<int>(choices.size())) menu->removeItem(menu->count() - 1);
  // The current id is looked up only after the entries are in place. An id that is not there gives
  // -1 and selects the first entry, which activityView makes the "all" choice.
  const int at = menu->findData(qtext(current));
  if (menu->currentIndex() != at) menu->setCurrentIndex(at < 0 ? 0 : at);
}

// The cast is unchecked: the index must come from a LookRowsModel of ActivityLine, as those of
// ActivityList do.
const ActivityLine& activityLineOf(const QModelIndex& index) {
  return static_cast<const ui::LookRowsModel<ActivityLine>*>(index.model())->rowAt(index);
}

// One entry: the person's glyph, the sentence and, under it, who, where and when.
class ActivityEntryLook : public ui::RowLook {
public:
  ActivityEntryLook() {
    setProperty("part", "activity-entry-");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->addWidget(ui::iconLabel("person", 20, "muted", this), 0, Qt::AlignTop);
    // The layout and its labels start without a parent; addLayout below hands them to this widget,
    // which then owns them.
    auto* words = new QVBoxLayout;
    words->setSpacing(0);
    sentence_ = ui::plainLabel(std::string(), {.style = "bodyMedium", .wraps = true});
    sentence_->setProperty("part", "activity-sentence-");
    words->addWidget(sentence_);
    meta_ = ui::plainLabel(std::string(), {.style = "bodySmall", .wraps = true});
    ui::setTone(meta_, "muted");
    words->addWidget(meta_);
    row->addLayout(words, 1);
  }
  void showRow(const QModelIndex& index) override {
    const ActivityLine& line = activityLineOf(index);
    // Both labels are set for each row, an empty meta included, so that no words of the row shown
    // before remain.
    setShownText(sentence_, line.sentence);
    setShownText(meta_, line.meta);
  }

private:
  QLabel* sentence_;
  QLabel* meta_;
};

}  // namespace

class ActivityList : public ui::PageList {
public:
  ActivityList() : model_(this) {
    addLook(0, new ActivityEntryLook);
    setModel(&model_);
  }
  void show(std::vector<ActivityLine> lines) { model_.show(std::move(lines)); }

private:
  ui::LookRowsModel<ActivityLine> model_;
};

ActivityFetch serverActivity(data::remote::ApiClient& api) {
  // Only a reference to the client is captured, so it must outlive the returned function and the
  // screen that holds it.
  return [&api](std::string tenant, std::string device, data::remote::ActivityFilter filter) {
    return api.activity(std::move(tenant), std::move(device), std::move(filter));
  };
}

ActivityScreen::ActivityScreen(app::PageContext& context, ActivityFetch fetch, std::optional<std::string> userId,
                               std::optional<std::string> userName, QWidget* parent)
    : QWidget(parent), context_(context), fetch_(std::move(fetch)), seen_(ActivityPeople::starting(userId, userName)) {
  setObjectName("activity-screen");
  new ui::MessageBarHost(this);
  // Set before build() and load(), so the first request is already narrowed to the route's person;
  // an empty id counts as none.
  if (userId && !userId->empty()) filters_.person = userId;
  // Names are read once, when the page is made: the lookups do not follow later changes to the
  // database while it stays open.
  try {
    lookups_ = [](const data::repositories::RecordNames& names) {
      // Filled by position, so this order must follow the declaration of ActivityLookups.
      return ActivityLookups{names.parties, names.items, names.staff, names.series, names.bills};
    }(data::repositories::RecordNames::read(*context_.graph.database()));
  } catch (const std::exception&) {
    lookups_ = {};  // sentences name fewer records; the log itself still shows
  }
  build();
  // load() redraws by itself; the redraw after it is what hides the share buttons for someone who
  // is not an admin.
  if (isAdmin()) load(true);
  redraw();
}

ActivityScreen::~ActivityScreen() = default;

bool ActivityScreen::isAdmin() const {
  const auto rights = context_.graph.rights();
  return std::find(rights.begin(), rights.end(), "admin") != rights.end();
}

void ActivityScreen::build() {
  const l10n::FilesTexts& texts = context_.texts();
  actions_ = new QWidget;
  auto* actionRow = new QHBoxLayout(actions_);
  actionRow->setContentsMargins(0, 0, 0, 0);
  const struct {
    const char* glyph;
    const char* name;
    std::string tip;
    FileKind kind;
  } files[] = {{"grid_on", "activity-xlsx", texts.excelFile(), FileKind::xlsx},
               {"table_view", "activity-csv", texts.shareCsv(), FileKind::csv},
               {"picture_as_pdf", "activity-pdf", texts.sharePdf(), FileKind::pdf}};
  for (const auto& file : files) {
    QPushButton* button = ui::iconButton(file.glyph, file.name);
    button->setToolTip(qtext(file.tip));
    button->setAccessibleName(button->toolTip());
    // Copied out because the lambda outlives the array that file refers to.
    const FileKind kind = file.kind;
    connect(button, &QPushButton::clicked, this, [this, kind] { app::detached(share(kind), ui::reportUnhandled); });
    actionRow->addWidget(button);
  }
  QWidget* bar = ui::appBar(qtext(texts.whoDidWhat()), nullptr, actions_);
  bar->setObjectName("activity-bar");
  QVBoxLayout* column = ui::pageColumn(this, 900, bar);
  // Without the right, only the notice is built and the pointers to the filters, list and other
  // controls stay null; redraw() returns before it touches them.
  if (!isAdmin()) {
    auto* locked = new ui::EmptyState(qtext(texts.notAllowed()), "lock");
    locked->setObjectName("activity-locked");
    column->addWidget(locked, 1);
    return;
  }
  auto* filters = new QWidget;
  auto* filterRow = new ui::FlowLayout(filters, 8, ui::FlowRows::fromLeft);
  filterRow->setContentsMargins(0, 0, 0, 0);
  person_ = new QComboBox;
  person_->setObjectName("activity-person");
  person_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  filterRow->addWidget(person_);
  counter_ = new QComboBox;
  counter_->setObjectName("activity-counter");
  counter_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  filterRow->addWidget(counter_);
  dates_ = ui::makeButton({}, "outlined", "activity-dates");
  ui::setGlyphIcon(dates_, "date_range");
  filterRow->addWidget(dates_);
  column->addWidget(filters);
  // An index of -1 means the menu has no entry chosen. The "all" entry carries an empty id, which
  // clears the filter instead of asking the server for a person with an empty id.
  connect(person_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index < 0) return;
    const QString id = person_->itemData(index).toString();
    filters_.person = id.isEmpty() ? std::nullopt : std::optional<std::string>(id.toStdString());
    load(true);
  });
  connect(counter_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index < 0) return;
    const QString id = counter_->itemData(index).toString();
    filters_.device = id.isEmpty() ? std::nullopt : std::optional<std::string>(id.toStdString());
    load(true);
  });
  connect(dates_, &QPushButton::clicked, this, [this] { chooseRange(); });

  auto* chips = new QWidget;
  chips->setObjectName("activity-kinds");
  auto* chipRow = new ui::FlowLayout(chips, 8, ui::FlowRows::fromLeft);
  chipRow->setContentsMargins(0, 0, 0, 0);
  kinds_ = new QButtonGroup(this);
  kinds_->setExclusive(true);
  std::vector<std::string> kinds{""};
  for (const char* kind : activityKinds) kinds.emplace_back(kind);
  for (const std::string& kind : kinds) {
    // "&" is a mnemonic mark on a button: doubled, it shows as itself.
    auto* chip = ui::makeButton(qtext(kindLabel(texts, kind)).replace("&", "&&"), "chip", nullptr);
    chip->setObjectName(qtext(kind.empty() ? std::string("activity-kind-all") : "activity-kind-" + kind));
    chip->setCheckable(true);
    chip->setChecked(kind.empty());
    chip->setProperty("activityKind", qtext(kind));
    kinds_->addButton(chip);
    chipRow->addWidget(chip);
  }
  // buttonClicked comes from clicks only, and also for the chip already checked; the comparison
  // keeps such a click from reading the log anew.
  connect(kinds_, &QButtonGroup::buttonClicked, this, [this](QAbstractButton* chip) {
    const QString kind = chip->property("activityKind").toString();
    const auto chosen = kind.isEmpty() ? std::nullopt : std::optional<std::string>(kind.toStdString());
    if (chosen == filters_.kind) return;
    filters_.kind = chosen;
    load(true);
  });
  column->addWidget(chips);

  failureLine_ = ui::plainLabel(QString(), {.style = "bodyMedium", .wraps = true});
  failureLine_->setObjectName("activity-failure");
  ui::setTone(failureLine_, "error");
  column->addWidget(failureLine_);
  empty_ = new ui::EmptyState(qtext(texts.actNothing()), "history");
  empty_->setObjectName("activity-empty");
  column->addWidget(empty_);
  list_ = new ActivityList;
  list_->setObjectName("activity-list");
  column->addWidget(list_);
  spinner_ = new ui::BusyIndicator;
  spinner_->setObjectName("activity-loading");
  column->addWidget(spinner_, 0, Qt::AlignHCenter);
  more_ = ui::makeButton(qtext(texts.actShowMore()), "text", "activity-more");
  connect(more_, &QPushButton::clicked, this, [this] { load(false); });
  column->addWidget(more_, 0, Qt::AlignHCenter);
  column->addStretch(1);
}

// With fresh the answer replaces the list from the newest entry; without, it is added after those
// shown. The old entries stay visible until the answer arrives, while the last failure is dropped
// at once.
void ActivityScreen::load(bool fresh) {
  // A newer request replaces the one under way: only its answer is shown.
  const int generation = ++generation_;
  loading_ = true;
  failure_ = nullptr;
  redraw();
  app::detached(fetch(fresh, generation), ui::reportUnhandled);
}

QCoro::Task<void> ActivityScreen::fetch(bool fresh, int generation) {
  // The page can be closed while the request is under way, which leaves this dangling; after the
  // await only self can tell.
  QPointer<ActivityScreen> self(this);
  const auto business = context_.graph.activeBusiness();
  data::remote::ActivityFilter filter;
  // Only "Show more" sends the cursor of the last reply; a fresh load leaves before unset and so
  // starts at the newest entry.
  if (!fresh) filter.before = cursor_;
  filter.userId = filters_.person;
  filter.deviceId = filters_.device;
  filter.kind = filters_.kind;
  std::exception_ptr failure;
  nlohmann::ordered_json reply;
  try {
    // Thrown inside the try so that a missing business ends up in failure_ and on the page like a
    // failed request.
    if (!business) throw std::runtime_error("No business is open.");
    if (filters_.range) {
      filter.from = dayOf(filters_.range->first);
      filter.to = dayOf(filters_.range->second);
    }
    reply = co_await fetch_(business->id, business->deviceId, filter);
  } catch (...) {
    failure = std::current_exception();
  }
  // self is tested first because generation_ belongs to the page. If load() ran twice, as numbers
  // 4 and 5, the answer to 4 finds generation_ at 5 and is dropped, and loading_ stays set until 5
  // is answered.
  if (!self || generation != generation_) co_return;
  if (!failure) {
    try {
      // The whole page is parsed before entries_ is touched: one entry that fromJson refuses fails
      // the reply, and the list and cursor stay as they were.
      std::vector<ActivityEntry> page;
      if (reply.contains("entries") && reply["entries"].is_array()) {
        for (const auto& value : reply["entries"]) page.push_back(ActivityEntry::fromJson(value));
      }
      if (fresh) entries_.clear();
      entries_.insert(entries_.end(), page.begin(), page.end());
      // A reply without an integer next_before is taken as the end of the log: the cursor stays
      // empty and "Show more" is hidden.
      cursor_.reset();
      if (reply.contains("next_before") && reply["next_before"].is_number_integer()) {
        cursor_ = reply["next_before"].get<std::int64_t>();
      }
      seen_.add(page);
    } catch (...) {
      failure = std::current_exception();
    }
  }
  failure_ = failure;
  loading_ = false;
  redraw();
}

void ActivityScreen::redraw() {
  if (!isAdmin()) {
    actions_->hide();
    return;
  }
  bool offline = false;
  // Rethrowing is how the type inside the exception_ptr is reached. Status 0 is taken as no
  // contact with the server; other failures get their words from friendlyError in activityView.
  if (failure_) {
    try {
      std::rethrow_exception(failure_);
    } catch (const core::ApiException& error) {
      offline = error.status() == 0;
    } catch (...) {
    }
  }
  std::optional<std::string> rangeText;
  // Only month and day are shown: 2026-04-01 to 2026-04-15 reads "Apr 1 – Apr 15" in an English
  // locale.
  if (filters_.range) {
    const QLocale dates;  // the default locale of date formatting, not the page's language
    rangeText = (dates.toString(dateOf(filters_.range->first), "MMM d") + " \u2013 " +
                 dates.toString(dateOf(filters_.range->second), "MMM d"))
                    .toStdString();
  }
  // The entries, lookups and people are passed by reference, which holds because activityView
  // returns a view with its own copies before the argument goes.
  const ActivityView view = activityView(
      context_.texts(), {.entries = entries_,
                         .lookups = lookups_,
                         .seen = seen_,
                         .person = filters_.person,
                         .device = filters_.device,
                         .rangeText = std::move(rangeText),
                         .failure = failure_,
                         .offline = offline,
                         .loading = loading_,
                         .more = cursor_.has_value(),
                         .timeText = [this](const ActivityEntry& entry) { return shownTime(entry); }});
  actions_->setVisible(view.files);
  {
    // Set from the state, not chosen: the menus' signals are not choices.
    const QSignalBlocker quietPerson(person_);
    // Unblocked, the first addItem or a setCurrentIndex in showChoices would reach the handlers in
    // build(), start a load and so come back here.
    const QSignalBlocker quietCounter(counter_);
    showChoices(person_, view.people, view.person);
    showChoices(counter_, view.counters, view.counter);
  }
  counter_->setVisible(view.counterShows);
  if (dates_->text() != qtext(view.dates)) dates_->setText(qtext(view.dates));
  if (view.failure) setShownText(failureLine_, *view.failure);
  failureLine_->setVisible(view.failure.has_value());
  empty_->setVisible(view.empty);
  list_->show(view.lines);
  spinner_->setVisible(view.loading);
  more_->setVisible(view.more);
}

// An entry without a time gives an empty text, which activityView leaves out of the line.
std::string ActivityScreen::shownTime(const ActivityEntry& entry) const {
  const auto when = entry.when();
  if (!when) return {};
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(when->time_since_epoch()).count();
  const QLocale locale(qtext(context_.texts().localeName()));
  return locale.toString(ui::businessDateTime(millis), locale.dateTimeFormat(QLocale::ShortFormat))
      .toStdString();
}

void ActivityScreen::chooseRange() {
  QPointer<ActivityScreen> self(this);
  // The page is a parameter and not a capture: the coroutine keeps its own copy of parameters,
  // while captures would go with the temporary lambda as the dialog is still open.
  app::detached(
      [](QPointer<ActivityScreen> self) -> QCoro::Task<void> {
        const QDate today = dateOf(core::BusinessDate::today(self->context_.clock));
        std::optional<documents::DayRange> current;
        if (self->filters_.range) current = documents::DayRange{self->filters_.range->first, self->filters_.range->second};
        const auto chosen = co_await documents::pickRange(self, self->context_.texts(), current, today);
        if (!self) co_return;
        // Cancelled, the date filter goes.
        if (chosen) self->filters_.range = std::make_pair(chosen->start, chosen->end);
        else self->filters_.range.reset();
        self->load(true);
      }(self),
      [](std::exception_ptr) {});
}

// Writes entries_ as it stands; entries still behind "Show more" are not in the file. The file is
// built whole before the first await.
QCoro::Task<void> ActivityScreen::share(FileKind kind) {
  if (entries_.empty()) co_return;
  QPointer<ActivityScreen> self(this);
  QByteArray bytes;
  QString mime;
  QString name;
  try {
    // The files are English whatever the page speaks: the accountant's copy.
    const auto english = l10n::lookupAppLocalizations("en");
    const auto doc = activityDoc(*english, entries_, lookups_, filters_.range, [](const ActivityEntry& entry) {
      const auto when = entry.when();
      if (!when) return std::string();
      const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(when->time_since_epoch()).count();
      return ui::businessDateTime(millis).toString("yyyy-MM-dd HH:mm").toStdString();
    });
    std::string file;
    // Each case sets file, mime and name together. The workbook and the PDF share the sheet
    // docSheet makes, while the CSV comes from the document itself.
    switch (kind) {
      case FileKind::csv:
        file = doc.toCsv();
        mime = "text/csv";
        name = "who-did-what.csv";
        break;
      case FileKind::xlsx:
        file = data::exporting::XlsxWriter::build({docSheet(doc)});
        mime = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
        name = "who-did-what.xlsx";
        break;
      case FileKind::pdf:
        file = SheetExports::pdf(context_.graph.printFonts(), {docSheet(doc)}, doc.title);
        mime = "application/pdf";
        name = "who-did-what.pdf";
        break;
    }
    // The size is given because a workbook or PDF can hold zero bytes, at which a plain C string
    // would end.
    bytes = QByteArray(file.data(), static_cast<qsizetype>(file.size()));
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
    co_return;
  }
  co_await sharing::saveOrShare(this, context_, bytes, mime, name);
}

}  // namespace tamvio::features::reports
