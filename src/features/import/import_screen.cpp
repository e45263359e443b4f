/*
 * Shows a sheet import from picking the file to the result, with one ImportState as the source of
 * what is on screen. Handlers and coroutines change state_ and then call redraw(), which picks the
 * view and copies the state into the widgets. Reading runs on the pool with a copy of the state,
 * and the result replaces state_ back on the window's thread. Importing stays on the window's
 * thread, one batch at a time, with a return to the event loop before each batch. A fresh check
 * empties the HSN codes that were filled in, so filling follows checking and redraw() comes last.
 */
#include "features/import/import_screen.h"

#include <chrono>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>
#include <QtCore/QPointer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include "app/errors/error_hooks.h"
#include "app/providers/hsn_table.h"
#include "app/providers/pool_work.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "core/domain_error.h"
#include "data/import/sheet_reader.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/settings_commands.h"
#include "features/import/import_rows_model.h"
#include "features/common/picked_file.h"
#include "features/common/sheet_writer.h"
#include "features/common/sharing/save_or_share.h"
#include "l10n/areas/import.h"
#include "platform/platform_services.h"
#include "ui/app_bar.h"
#include "ui/busy_run.h"
#include "ui/buttons.h"
#include "ui/flow_layout.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/page_column.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::import {
namespace {

using ui::qtext;

// Room for the review list: a page of rows, scrolled within.
constexpr int kListHeight = 420;

// Reasons other than "xls" and "empty" get the general damaged-file text, so a new reason from the
// reader still shows a message.
std::string unreadableText(const l10n::ImportTexts& texts, const std::string& reason) {
  if (reason == "xls") return texts.importXls();
  if (reason == "empty") return texts.importEmpty();
  return texts.importBroken();
}

// redraw() runs after each change and each batch, so a label is only touched when its text
// differs, which spares a new layout and repaint.
void setLabelText(QLabel* label, const std::string& text) {
  if (label->text() != qtext(text)) label->setText(qtext(text));
}

// The box and its hint have no parent yet when made; the column's layout hands them to its widget,
// which then owns them. The 24 pixel left margin sets the hint in from the box's edge.
QCheckBox* switchRow(QVBoxLayout* column, const QString& title, const QString& hint, const char* name) {
  auto* box = new QCheckBox(title);
  box->setObjectName(name);
  column->addWidget(box);
  auto* under = ui::plainLabel(hint, {.style = "bodySmall", .wraps = true});
  ui::setTone(under, "muted");
  under->setContentsMargins(24, 0, 0, 0);
  column->addWidget(under);
  return box;
}

}  // namespace

// The three stacked widgets are built once here, and redraw() later only switches between them.
// The start and review parts share the main one, with the review part hidden until there is a
// sheet.
ImportScreen::ImportScreen(app::PageContext& context, ImportKind kind, QWidget* parent)
    : QWidget(parent), context_(context) {
  setObjectName("import-screen");
  new ui::MessageBarHost(this);
  // Kind and right must be set before buildReview(), which makes the HSN switch for products only,
  // and before a sheet is read, since fields() depends on both.
  state_.kind = kind;
  state_.mayBuy = holds("purchases");
  const l10n::ImportTexts& texts = context_.texts();
  const bool products = kind == ImportKind::products;
  QWidget* bar = ui::appBar(qtext(products ? texts.importProductsTitle() : texts.importPartiesTitle()), nullptr);
  bar->setObjectName("import-bar");
  QVBoxLayout* page = ui::pageColumn(this, 900, bar);
  views_ = new QStackedWidget;
  views_->setObjectName("import-views");
  page->addWidget(views_);
  page->addStretch(1);

  doneView_ = new QWidget;
  doneView_->setObjectName("import-done-view");
  auto* done = new QVBoxLayout(doneView_);
  done->addWidget(ui::iconLabel("check_circle", 64, "primary", doneView_), 0, Qt::AlignHCenter);
  doneText_ = ui::plainLabel(QString(), {.style = "titleMedium", .wraps = true});
  doneText_->setObjectName("import-done");
  doneText_->setAlignment(Qt::AlignHCenter);
  done->addWidget(doneText_);
  auto* doneButtons = new QHBoxLayout;
  doneButtons->addStretch(1);
  auto* close = ui::makeButton(qtext(texts.done()), nullptr, "import-close");
  connect(close, &QPushButton::clicked, this, [this] { context_.router().back(); });
  doneButtons->addWidget(close);
  auto* another = ui::makeButton(qtext(texts.importAnother()), "outlined", "import-another");
  // forget() clears the result, so the redraw() after it falls through to the main view with no
  // sheet loaded.
  connect(another, &QPushButton::clicked, this, [this] {
    state_.forget();
    redraw();
  });
  doneButtons->addWidget(another);
  doneButtons->addStretch(1);
  done->addLayout(doneButtons);
  done->addStretch(1);
  views_->addWidget(doneView_);

  workingView_ = new QWidget;
  workingView_->setObjectName("import-working-view");
  auto* working = new QVBoxLayout(workingView_);
  progressBar_ = new QProgressBar;
  progressBar_->setObjectName("import-progress");
  progressBar_->setTextVisible(false);
  working->addWidget(progressBar_);
  workingText_ = ui::plainLabel(QString(), {.style = "bodyMedium", .wraps = true});
  workingText_->setObjectName("import-working");
  working->addWidget(workingText_);
  stop_ = ui::makeButton(qtext(texts.importStop()), "outlined", "import-stop");
  // Nothing is interrupted here: importBatches() looks at the flag before its next batch, and
  // redraw() disables the button meanwhile.
  connect(stop_, &QPushButton::clicked, this, [this] {
    state_.stopAsked = true;
    redraw();
  });
  working->addWidget(stop_, 0, Qt::AlignLeft);
  working->addStretch(1);
  views_->addWidget(workingView_);

  mainView_ = new QWidget;
  mainView_->setObjectName("import-main-view");
  auto* main = new QVBoxLayout(mainView_);
  main->setContentsMargins(0, 0, 0, 0);
  buildStart(main);
  buildReview(main);
  views_->addWidget(mainView_);

  if (products) {
    // The HSN list loads while the page is open, so that filling codes is quick.
    auto& table = context_.graph.hsnTable();
    (void)table.index();
    // The HSN list can arrive after a sheet was checked without it. Running the check again then
    // fills the codes that were passed over, and with the switch off there is nothing to fill.
    listenings_.push_back(table.changed.listen([this] {
      if (state_.fillHsn) recheck();
    }));
    watchShopCodes();
  }
  // Sets the first texts and visibility: with no rows yet, the page opens on the main view with
  // the review part hidden.
  redraw();
}

// Can be called again at no cost: it returns at once while a view is held, so shopCodes() calls it
// each time to pick the products up again after an import.
void ImportScreen::watchShopCodes() {
  if (items_ || state_.kind != ImportKind::products) return;
  try {
    items_ = context_.graph.views().items("");
  } catch (const std::exception&) {
    items_.reset();  // codes are then filled from the list's usual codes alone
  }
}

// Gives an empty set while the products have not arrived or could not be watched. Filling then
// goes on with the list's usual codes, so callers need no special case.
domain::hsn::ShopCodes ImportScreen::shopCodes() {
  watchShopCodes();
  if (items_ && items_->value().value()) return app::shopHsnCodes(*items_->value().value());
  return {};
}

ImportScreen::~ImportScreen() = default;

// Asked for "purchases", which decides whether the purchase price column is offered, and for
// "settings", which decides whether an import may turn product switches on.
bool ImportScreen::holds(const char* right) const {
  const auto rights = context_.graph.rights();
  return std::find(rights.begin(), rights.end(), right) != rights.end();
}

// These widgets stay visible above the review part, so another file can be chosen while one is
// under review.
void ImportScreen::buildStart(QVBoxLayout* column) {
  const l10n::ImportTexts& texts = context_.texts();
  column->addWidget(ui::plainLabel(texts.importIntro(), {.style = "bodyMedium", .wraps = true}));
  auto* buttons = new QWidget;
  auto* row = new ui::FlowLayout(buttons, 8, ui::FlowRows::fromLeft);
  row->setContentsMargins(0, 0, 0, 0);
  choose_ = ui::makeButton(qtext(texts.importChooseFile()), nullptr, "import-choose");
  ui::setGlyphIcon(choose_, "upload", QPalette::HighlightedText);
  connect(choose_, &QPushButton::clicked, this, [this] { chooseFile(); });
  row->addWidget(choose_);
  auto* sample = ui::makeButton(qtext(texts.importSampleSheet()), "outlined", "import-sample");
  ui::setGlyphIcon(sample, "download");
  // Nothing awaits a coroutine started from a click, so it is detached, with reportUnhandled given
  // for its errors.
  connect(sample, &QPushButton::clicked, this, [this] { app::detached(saveSample(), ui::reportUnhandled); });
  row->addWidget(sample);
  column->addWidget(buttons);
  error_ = ui::plainLabel(QString(), {.style = "bodyMedium", .wraps = true});
  error_->setObjectName("import-error");
  ui::setTone(error_, "error");
  column->addWidget(error_);
}

// Makes the widgets without their changing content: the column menus come from showColumns(), and
// the counts, button text and rows from redraw().
void ImportScreen::buildReview(QVBoxLayout* column) {
  const l10n::ImportTexts& texts = context_.texts();
  review_ = new QWidget;
  review_->setObjectName("import-review");
  auto* review = new QVBoxLayout(review_);
  review->setContentsMargins(0, 8, 0, 0);
  review->addWidget(ui::plainLabel(texts.importColumns(), {.style = "titleSmall", .wraps = true}));
  columns_ = new QWidget;
  columns_->setObjectName("import-columns");
  auto* columnsFlow = new ui::FlowLayout(columns_, 8, ui::FlowRows::fromLeft);
  columnsFlow->setContentsMargins(0, 0, 0, 0);
  review->addWidget(columns_);
  needName_ = ui::plainLabel(texts.importNeedName(), {.style = "bodyMedium", .wraps = true});
  needName_->setObjectName("import-need-name");
  ui::setTone(needName_, "error");
  review->addWidget(needName_);
  // For customers and suppliers fillHsn_ stays null, which redraw() tests before using it.
  if (state_.kind == ImportKind::products) {
    fillHsn_ = switchRow(review, qtext(texts.importFillHsn()), qtext(texts.importFillHsnHint()), "import-fill-hsn");
    // Filled codes live in the checked rows themselves. Turning the switch off therefore needs a
    // new check to remove them, and turning it on needs one to start from clean rows.
    connect(fillHsn_, &QCheckBox::toggled, this, [this](bool on) {
      state_.fillHsn = on;
      recheck();
    });
  }
  update_ = switchRow(review, qtext(texts.importUpdateExisting()), qtext(texts.importUpdateHint()),
                      "import-update-existing");
  connect(update_, &QCheckBox::toggled, this, [this](bool on) {
    // Only which rows are ready changes: no new check.
    state_.updateExisting = on;
    redraw();
  });
  counts_ = ui::plainLabel(QString(), {.style = "bodyMedium", .wraps = true});
  counts_->setObjectName("import-counts");
  review->addWidget(counts_);
  switches_ = ui::plainLabel(QString(), {.style = "bodySmall", .wraps = true});
  switches_->setObjectName("import-switches");
  review->addWidget(switches_);
  auto* actions = new QWidget;
  auto* actionRow = new ui::FlowLayout(actions, 8, ui::FlowRows::fromLeft);
  actionRow->setContentsMargins(0, 0, 0, 0);
  go_ = ui::makeButton({}, nullptr, "import-go");
  connect(go_, &QPushButton::clicked, this, [this] { runImport(); });
  actionRow->addWidget(go_);
  saveProblems_ = ui::makeButton(qtext(texts.importSaveProblems()), "outlined", "import-save-problems");
  connect(saveProblems_, &QPushButton::clicked, this,
          [this] { app::detached(saveProblems(), ui::reportUnhandled); });
  actionRow->addWidget(saveProblems_);
  review->addWidget(actions);
  list_ = new QListView;
  list_->setObjectName("import-rows");
  // Uniform sizes let the view measure one row instead of all of them, which matters for long
  // sheets. It holds only if rows have equal heights, so word wrap is off and long lines are cut
  // with an ellipsis.
  list_->setUniformItemSizes(true);
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setWordWrap(false);
  list_->setTextElideMode(Qt::ElideRight);
  list_->setMinimumHeight(kListHeight);
  model_ = new ImportRowsModel(list_);
  list_->setModel(model_);
  review->addWidget(list_);
  column->addWidget(review_);
}

void ImportScreen::chooseFile() {
  // The filter lists *.xls too, and the reason "xls" has its own text in unreadableText().
  // Cancelling the dialog leaves the current sheet as it is.
  const auto path = context_.services.openFile(this, {platform::FileFilter{"Excel / CSV", {"*.xlsx", "*.csv", "*.xls"}}});
  if (!path) return;
  app::detached(readSheet(*path), ui::reportUnhandled);
}

// The path is taken by value because the coroutine goes on after its caller's argument is gone. A
// second call while one is reading returns without effect.
QCoro::Task<void> ImportScreen::readSheet(QString path) {
  if (state_.reading) co_return;
  const l10n::ImportTexts& texts = context_.texts();
  // Only the part after the last slash is kept: "/home/shop/stock.csv" becomes "stock.csv". It
  // goes to the reader along with the bytes and is later shown on the choose button.
  const std::string name = path.section('/', -1).toStdString();
  // Becomes null if the page is destroyed while the coroutine waits. Every path that resumes after
  // the wait checks it before touching a member.
  QPointer<ImportScreen> self(this);
  // Set before the state is copied for the pool, so the copy carries it too and the page still
  // counts as reading after the copy replaces state_. Line by line below, only the end of the
  // function clears it.
  state_.reading = true;
  redraw();
  try {
    // What the check needs from the repository is fetched here on the window's thread and moved
    // into the task, so the pool works on its own data and does not call the repository.
    auto fetched = context_.graph.repository()->items().importContext(state_.kind);
    app::HsnIndexPtr index;
    domain::hsn::ShopCodes shop;
    if (state_.fillHsn && state_.kind == ImportKind::products) {
      // A list that is still loading or has failed leaves index null, and the task then skips
      // filling.
      const auto& table = context_.graph.hsnTable().index();
      if (table.value() && !table.error()) index = *table.value();
      shop = shopCodes();
    }
    // Reading and checking a long sheet takes a while: on the pool, on a copy of the page's state.
    QFuture<ImportState> reading = app::onPool(
        [next = state_, path, name, fetched = std::move(fetched), index, shop = std::move(shop)]() mutable {
          // The limit is 64 << 20, which is 67,108,864 bytes or 64 MiB.
          const std::string bytes = reports::readPickedFile(path, maxFileBytes);
          next.read(data::import::SheetReader::read(bytes, name), name, std::move(fetched));
          if (index) import::fillMissingHsn(next, *index, shop);
          return next;
        });
    // An exception thrown in the pool task comes out here, which is why the handlers below can
    // tell apart the ways a file fails to read.
    ImportState read = co_await reading;
    if (!self) co_return;
    // The switches as they are now: the person may have turned them while the sheet was read.
    const bool fillTurned = read.fillHsn != state_.fillHsn;
    read.fillHsn = state_.fillHsn;
    read.updateExisting = state_.updateExisting;
    state_ = std::move(read);
    if (fillTurned) {
      // The pool filled codes, or left them out, by the old setting. A new check drops what was
      // filled, and fillMissingHsn() adds codes only if the switch is now on.
      state_.check();
      fillMissingHsn();
    }
  } catch (const data::import::UnreadableSheet& unreadable) {
    if (!self) co_return;
    // Dropping the rows brings the page back to the start view with the error under the button. An
    // earlier sheet goes as well, so its rows are not taken for those of the file that failed.
    state_.rows.reset();
    state_.results.clear();
    state_.error = unreadableText(texts, unreadable.reason());
  } catch (const core::FormatError&) {
    // A workbook part that is not well-formed: the file is damaged, not the program.
    if (!self) co_return;
    state_.rows.reset();
    state_.results.clear();
    state_.error = texts.importBroken();
  } catch (const reports::PickedFileUnreadable&) {
    if (!self) co_return;
    state_.rows.reset();
    state_.results.clear();
    state_.error = texts.importBroken();
  } catch (...) {
    if (!self) co_return;
    // Other failures say nothing about the sheet, so the rows are not cleared here: one loaded
    // earlier stays under review, and the error is shown separately.
    ui::showError(this, texts, std::current_exception());
  }
  // Reached after success and after the handled failures alike; without it the choose and import
  // buttons would stay disabled.
  state_.reading = false;
  redraw();
}

// The order matters: check() rebuilds the results from the sheet, so codes filled before it would
// be lost, and redraw() must see the finished rows.
void ImportScreen::recheck() {
  state_.check();
  fillMissingHsn();
  redraw();
}

// Does nothing until the HSN list is loaded; the listener set up in the constructor runs the check
// again once it changes. Inside the class this name hides the free function, hence the import:: on
// the call that does the work.
void ImportScreen::fillMissingHsn() {
  if (!state_.fillHsn || state_.kind != ImportKind::products) return;
  const auto& table = context_.graph.hsnTable().index();
  if (!table.value() || table.error()) return;
  import::fillMissingHsn(state_, **table.value(), shopCodes());
}

// A set progress means an import is under way. importBatches() sets it before its first wait, so a
// second click finds it and starts nothing.
void ImportScreen::runImport() {
  if (state_.progress || state_.reading) return;
  app::detached(importBatches(), ui::reportUnhandled);
}

QCoro::Task<void> ImportScreen::importBatches() {
  const auto repository = context_.graph.repository();
  // Worked out before anything is recorded: the product settings that new rows rely on and that
  // are still off.
  const auto needed = switchesNeeded(state_, [this](std::string_view key) {
    return context_.graph.views().productSettings().on(key);
  });
  // Zero is not the same as empty here: a set value, even 0, makes redraw() show the working view.
  state_.progress = 0;
  state_.stopAsked = false;
  redraw();
  // Not watched while the batches go in: each one would read the shop's whole
  // product list again on the window's thread. Watched again when next needed.
  items_.reset();
  QPointer<ImportScreen> self(this);
  try {
    // Without the "settings" right the switches stay as they are and the import still goes ahead.
    if (!needed.empty() && holds("settings")) {
      // Starts from the current switches and only sets the needed ones to true, so the saved set
      // keeps the others at their present values.
      core::JsonObject switches = context_.graph.views().productSettings().switches();
      for (const std::string& key : needed) switches[key] = true;
      repository->settings().saveProductSettings(data::repositories::ProductSettingsChange{.switches = switches});
    }
    // All checked rows are passed, those with problems included, together with the choice about
    // existing ones.
    auto batches = repository->items().startImport(state_.kind, state_.results, state_.updateExisting);
    while (!batches.finished()) {
      // Back to the event loop between batches: the bar is drawn and Stop is heard.
      co_await QCoro::sleepFor(std::chrono::milliseconds(0));
      if (!self) co_return;  // the page was closed: the batches recorded stay, whole
      // Looked at after the wait, when a click on Stop has had its chance to be handled, and
      // before the next batch, so a batch is never cut short.
      if (state_.stopAsked) break;
      repository->items().importBatch(batches);
      state_.progress = batches.done();
      redraw();
      emit importProgressed(batches.done());
    }
    // Stopped means that work was left over. If Stop is clicked while the last batch is being
    // recorded, finished() ends the loop first and the result counts as complete.
    state_.done = ImportState::Done{batches.result().added, batches.result().updated, !batches.finished()};
  } catch (...) {
    // After a failure done stays empty, so the page returns to the review with its rows instead of
    // showing a result.
    if (self) ui::showError(this, context_.texts(), std::current_exception());
  }
  if (!self) co_return;
  state_.progress.reset();
  state_.stopAsked = false;
  redraw();
}

// Rebuilds the menus only when the header's column numbers or texts differ from those last shown.
// A choice in a menu changes neither, so the menu whose signal is being handled is not deleted
// under it.
void ImportScreen::showColumns(const std::vector<ImportColumnMenu>& menus) {
  const l10n::ImportTexts& texts = context_.texts();
  std::vector<std::pair<int, std::string>> headers;
  for (const ImportColumnMenu& menu : menus) headers.emplace_back(menu.column, menu.header);
  if (headers != shownHeaders_) {
    // Another sheet's columns: the page takes their shape once, then sets the menus in place.
    shownHeaders_ = std::move(headers);
    auto* flow = columns_->layout();
    // takeAt() gives up the layout item but does not delete its widget, so both are deleted here.
    // The label and the menu go with their cell, which leaves the pointers in menus_ stale until
    // they are cleared below.
    while (QLayoutItem* item = flow->takeAt(0)) {
      delete item->widget();
      delete item;
    }
    menus_.clear();
    const auto fields = state_.fields();
    for (const ImportColumnMenu& column : menus) {
      auto* cell = new QWidget;
      auto* stack = new QVBoxLayout(cell);
      stack->setContentsMargins(0, 0, 0, 0);
      stack->setSpacing(2);
      // With its menu as buddy the label reads "&" as a mnemonic mark: doubled, it shows as typed.
      auto* label = ui::plainLabel(qtext(column.header).replace("&", "&&"), {.style = "labelMedium", .wraps = true});
      stack->addWidget(label);
      auto* menu = new QComboBox;
      // Numbered by place in the sheet, counting from 0, not by place on the page. With the
      // headers "Name", blank and "Unit", the names end in 0 and 2.
      menu->setObjectName(QString("import-column-%1").arg(column.column));
      menu->setAccessibleName(qtext(column.header));
      label->setBuddy(menu);
      menu->addItem(qtext(texts.importLeaveOut()), QString());
      for (const auto key : fields) menu->addItem(qtext(fieldLabel(texts, key)), qtext(std::string(key)));
      const int at = column.column;
      // activated fires only for a choice by the person, so setting the index in the loop below
      // does not come back here. choose() already runs the check, so only filling and drawing are
      // left to do.
      connect(menu, &QComboBox::activated, this, [this, menu, at](int index) {
        state_.choose(at, menu->itemData(index).toString().toStdString());
        fillMissingHsn();
        redraw();
      });
      stack->addWidget(menu);
      flow->addWidget(cell);
      menus_.push_back(menu);
    }
  }
  // menus_ was filled in the order of the given menus, so one index serves both. An empty field
  // finds the leave-out entry. This also resets the menu of a column whose field was just taken by
  // another.
  for (std::size_t i = 0; i < menus.size() && i < menus_.size(); ++i) {
    const int at = menus_[i]->findData(qtext(menus[i].field));
    if (menus_[i]->currentIndex() != at) menus_[i]->setCurrentIndex(at);
  }
}

// Takes the first view that applies and returns early. A result wins over progress, and the review
// widgets are left untouched while their part is hidden.
void ImportScreen::redraw() {
  const l10n::ImportTexts& texts = context_.texts();
  if (state_.done) {
    setLabelText(doneText_, doneText(texts, *state_.done));
    views_->setCurrentWidget(doneView_);
    return;
  }
  const ImportCounts counts = state_.counts();
  if (state_.progress) {
    if (counts.importable == 0) {
      // A range of 0 to 0 turns Qt's bar into a busy indicator, which suits an import with no rows
      // to count.
      progressBar_->setRange(0, 0);
    } else {
      progressBar_->setRange(0, counts.importable);
      // QProgressBar ignores a value beyond its range, so a count above the total is held at the
      // total: 12 of 10 fills the bar.
      progressBar_->setValue(std::min(*state_.progress, counts.importable));
    }
    setLabelText(workingText_, texts.importWorking(*state_.progress, counts.importable));
    stop_->setEnabled(!state_.stopAsked);
    views_->setCurrentWidget(workingView_);
    return;
  }
  views_->setCurrentWidget(mainView_);
  const ImportView view = importView(texts, state_, switchesNeeded(state_, [this](std::string_view key) {
                                       return context_.graph.views().productSettings().on(key);
                                     }));
  if (choose_->text() != qtext(view.chooseText)) choose_->setText(qtext(view.chooseText));
  choose_->setEnabled(view.chooseEnabled);
  setLabelText(error_, view.error.value_or(""));
  error_->setVisible(view.error.has_value());
  review_->setVisible(view.review);
  if (!view.review) return;
  showColumns(view.columns);
  needName_->setVisible(view.needName);
  if (fillHsn_ && fillHsn_->isChecked() != view.fillHsn) {
    // Without the blocker, setChecked() would fire toggled, whose handler runs the check and calls
    // redraw() again from within redraw().
    const QSignalBlocker quiet(fillHsn_);
    fillHsn_->setChecked(view.fillHsn);
  }
  if (update_->isChecked() != view.updateExisting) {
    const QSignalBlocker quiet(update_);
    update_->setChecked(view.updateExisting);
  }
  setLabelText(counts_, view.counts);
  if (view.switches) setLabelText(switches_, *view.switches);
  switches_->setVisible(view.switches.has_value());
  if (go_->text() != qtext(view.goText)) go_->setText(qtext(view.goText));
  go_->setEnabled(view.goEnabled);
  saveProblems_->setVisible(view.saveProblems);
  const QPalette palette = list_->palette();
  // Icons and colours are taken from the list's palette on each call, so a changed theme shows at
  // the next redraw.
  model_->show(&texts, state_.kind, state_.shownOrder(), state_.updateExisting,
               ImportRowsModel::Look{ui::glyphIcon("error", QColor(0xB3, 0x26, 0x1E)),
                                     ui::glyphIcon("check_circle", palette.color(QPalette::Highlight)),
                                     ui::glyphIcon("sync_alt", QColor(0xB2, 0x6A, 0x00)),
                                     palette.color(QPalette::Disabled, QPalette::Text)});
}

// The text is complete before the wait begins, so later changes to state_ do not alter the file
// being saved. Its length is passed explicitly, so the bytes do not end at the first zero byte.
QCoro::Task<void> ImportScreen::saveProblems() {
  const std::string csv = reports::SheetWriter::csv(problemRows(context_.texts(), state_));
  co_await sharing::saveAs(this, context_, QByteArray(csv.data(), static_cast<qsizetype>(csv.size())),
                           "import-problems.csv");
}

QCoro::Task<void> ImportScreen::saveSample() {
  const std::string csv = reports::SheetWriter::csv(sampleRows(state_.kind));
  co_await sharing::saveAs(this, context_, QByteArray(csv.data(), static_cast<qsizetype>(csv.size())),
                           qtext(sampleFileName(state_.kind)));
}

}  // namespace tamvio::features::import
