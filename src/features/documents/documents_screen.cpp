/*
 * Draws a filterable list of one kind of document and opens a row's bill when it is chosen. A
 * change to a filter is written to the shared filter state and passed to follow(), which picks the
 * source to read and listens to it. That source's changes lead to redraw(), which refreshes the
 * filter bar and hands the source to the list model or shows a loading, error or empty page
 * instead. The delegate then asks the model for a row's words as it paints, and for a filtered
 * list that is when the documents are read.
 */
#include "features/documents/documents_screen.h"

#include <map>

#include <QAbstractListModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/errors/error_hooks.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/router/router.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/contrast.h"
#include "core/business_date.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/queries.h"
#include "data/session/session.h"
#include "features/common/documents_dialogs.h"
#include "features/common/documents_rules.h"
#include "l10n/areas/documents.h"
#include "l10n/date_texts.h"
#include "ui/async_view.h"
#include "ui/empty_state.h"
#include "ui/floating_action_button.h"
#include "ui/flow_layout.h"
#include "ui/icon_glyph.h"
#include "ui/qt_text.h"

namespace tamvio::features::documents {
namespace {

using Documents = std::vector<repo::BillSummary>;
using DocumentKeys = std::vector<repo::BillKey>;

// The rows of the list: the plain source's documents, or the filtered
// source's keys, whose documents are read a page at a time as their rows are
// drawn. Rows are worded only when drawn, so that a list of 100 000 costs
// nothing per row until it is seen.
class DocumentListModel : public QAbstractListModel {
public:
  static constexpr int idRole = Qt::UserRole + 1;
  // Rows read at once, and pages kept before they are all read afresh.
  static constexpr int pageRows = 64;
  // 32 pages of 64 rows keep at most 2048 documents in memory; the next new page empties the whole
  // store first.
  static constexpr std::size_t keptPages = 32;

  using Words = std::function<TileWords(const repo::BillSummary&)>;
  using Read = std::function<std::vector<std::optional<repo::BillSummary>>(const std::vector<std::int64_t>&)>;
  // Where a row is, to find it again after the list is read anew.
  struct Mark {
    // markAt() fills the id for a plain list and the row id for a list of keys. A mark taken from
    // one kind of list therefore matches nothing in the other, and the current row is not carried
    // across such a switch.
    QString id;
    std::optional<std::int64_t> rowId;
  };

  explicit DocumentListModel(QObject* parent) : QAbstractListModel(parent) {}

  // The source must already hold a value, because rowCount() and bill() dereference it unchecked;
  // redraw() calls this only after testing for one. The other source is dropped, so that at most
  // one of the two is set.
  void showPlain(app::ViewPtr<Documents> source, Words words) {
    beginResetModel();
    plain_ = std::move(source);
    keys_.reset();
    read_ = nullptr;
    pages_.clear();
    words_ = std::move(words);
    endResetModel();
  }

  // The pages are emptied even when the source is the same as before: they are stored by position,
  // and after a change the same position may belong to another document. As in showPlain(), the
  // source must hold a value.
  void showKeys(app::ViewPtr<DocumentKeys> source, Read read, Words words) {
    beginResetModel();
    plain_.reset();
    keys_ = std::move(source);
    read_ = std::move(read);
    pages_.clear();
    words_ = std::move(words);
    endResetModel();
  }

  // A flat list, so a valid parent has no rows. Before either show method has run there is no
  // source and the count is 0.
  int rowCount(const QModelIndex& parent = {}) const override {
    if (parent.isValid()) return 0;
    if (plain_) return static_cast<int>(plain_->value().value()->size());
    return keys_ ? static_cast<int>(keys_->value().value()->size()) : 0;
  }

  // None for a document gone since its key was read; the row then draws empty.
  const repo::BillSummary* bill(int row) const {
    if (plain_) return &(*plain_->value().value())[std::size_t(row)];
    const DocumentKeys& keys = *keys_->value().value();
    // Row 130 falls on page 130 / 64 = 2, which begins at row 128, so its document is entry 2 of
    // that page.
    const int page = row / pageRows;
    auto found = pages_.find(page);
    if (found == pages_.end()) {
      // Pointers handed out earlier for rows of a filtered list die here, so a caller must be done
      // with one before it asks for another row.
      if (pages_.size() >= keptPages) pages_.clear();
      std::vector<std::int64_t> rowIds;
      // The last page stops at the end of the keys: with 150 keys, page 2 reads rows 128 to 149,
      // which is 22 row ids and not 64.
      for (int at = page * pageRows; at < std::min<int>(static_cast<int>(keys.size()), (page + 1) * pageRows); ++at) {
        rowIds.push_back(keys[std::size_t(at)].rowId);
      }
      // The reader must give one entry per row id, in the order asked, since the row's place in
      // the page is its only link to the document.
      found = pages_.emplace(page, read_(rowIds)).first;
    }
    const auto& entry = found->second[std::size_t(row - page * pageRows)];
    return entry ? &*entry : nullptr;
  }

  // Words are made afresh on each call and not kept, so a row painted again is worded again; only
  // the documents behind it are stored.
  TileWords words(int row) const {
    const repo::BillSummary* shown = bill(row);
    return shown ? words_(*shown) : TileWords{};
  }

  // A list with no current row passes -1 here and gets an empty mark, which rowOf() finds nowhere.
  Mark markAt(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    if (keys_) return {{}, (*keys_->value().value())[std::size_t(row)].rowId};
    return {ui::qtext((*plain_->value().value())[std::size_t(row)].invoice.id), std::nullopt};
  }

  // -1 when the marked row is no longer listed.
  int rowOf(const Mark& mark) const {
    // Walks the rows from the top and compares keys or ids only, so that looking for a row far
    // down a filtered list reads no page of documents.
    for (int row = 0; row < rowCount(); ++row) {
      // An empty mark has no row id, which equals no key, and its empty id is ruled out by the
      // check before the comparison.
      if (keys_ ? mark.rowId == (*keys_->value().value())[std::size_t(row)].rowId
                : !mark.id.isEmpty() && mark.id == ui::qtext((*plain_->value().value())[std::size_t(row)].invoice.id)) {
        return row;
      }
    }
    return -1;
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == idRole) {
      const repo::BillSummary* shown = bill(index.row());
      return shown ? ui::qtext(shown->invoice.id) : QString();
    }
    // This text serves assistive tools and others that ask the model; the delegate does not use it
    // and paints from words() directly.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
      const TileWords w = words(index.row());
      return ui::qtext(w.title + " · " + w.amount + " · " + w.status);
    }
    return {};
  }

private:
  // At most one of these two is set, and the methods above choose their branch by which one it is.
  app::ViewPtr<Documents> plain_;
  app::ViewPtr<DocumentKeys> keys_;
  Read read_;
  // Documents by page number. Mutable because bill() is const, as painting needs, yet fills this
  // store on the first look at a page.
  mutable std::map<int, std::vector<std::optional<repo::BillSummary>>> pages_;
  Words words_;
};

// One row drawn as the bill tile: the name over the number, date and due
// note; the amount over the status at the right. Every row is as high.
class BillTileDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Does not look at the index, which is what allows the list to treat its rows as equally high.
  // With a title 20 high and small text 16 high this gives 24 + 20 + 32 + 4 = 80, room for a title
  // and two lines under it.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    const QFontMetrics title(titleFont(option.font));
    const QFontMetrics small(smallFont(option.font));
    return QSize(option.rect.width(), 2 * padding + title.height() + 2 * small.height() + 4);
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The cast is unchecked: the delegate works only on a view whose model is a DocumentListModel
    // itself, not a proxy placed over one.
    const auto* model = static_cast<const DocumentListModel*>(index.model());
    const TileWords w = model->words(index.row());
    // The list's own palette: the item option's may be the style sheet's.
    const QPalette& palette = option.widget != nullptr ? option.widget->palette() : option.palette;
    painter->save();
    const QRect card = option.rect.adjusted(8, 2, -8, -2);
    const QColor base = palette.color(QPalette::Base);
    const QColor highlight = palette.color(QPalette::Highlight);
    // A share of 0 gives the first colour and 1 the second: a channel going from 1.0 towards 0.5
    // at 0.16 becomes 0.92.
    const auto mix = [](const QColor& a, const QColor& b, qreal share) {
      return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * share, a.greenF() + (b.greenF() - a.greenF()) * share,
                              a.blueF() + (b.blueF() - a.blueF()) * share);
    };
    QColor fill = base;
    // Selection is tested before hovering, so a selected row keeps its stronger tint while the
    // pointer is over it.
    if (option.state & QStyle::State_Selected) {
      fill = mix(base, highlight, 0.16);
    } else if (option.state & QStyle::State_MouseOver) {
      fill = mix(base, highlight, 0.06);
    }
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(palette.color(QPalette::Mid), 1));
    painter->setBrush(fill);
    // A pen is centred on its path, so the half pixel inset keeps the one pixel border inside the
    // card and sharp. The two pixel focus ring below is inset by one for the same reason.
    painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    if (option.state & QStyle::State_HasFocus) {
      painter->setPen(QPen(palette.color(QPalette::Highlight), 2));
      painter->setBrush(Qt::NoBrush);
      painter->drawRoundedRect(QRectF(card).adjusted(1, 1, -1, -1), 10, 10);
    }
    // Of a row 80 high the card takes 76 and this area 56, which holds the title of 20, a gap of 2
    // and two small lines of 16, 54 in all. Changes to these insets and to sizeHint() must be made
    // together.
    const QRect inner = card.adjusted(padding, padding - 2, -padding, -padding + 2);
    const QColor text = palette.color(QPalette::Text);
    // The text colours are worked out against the fill chosen above and not the plain base,
    // because selection and hovering change what the text stands on.
    const QColor outline = QColor::fromRgb(ui::theme::withContrast(mix(fill, text, 0.6).rgb(), {fill.rgb()}, ui::theme::kTextContrast));
    const QColor positive = QColor::fromRgb(ui::theme::withContrast(ui::theme::kPositiveColour, {fill.rgb()}, ui::theme::kTextContrast));
    const QColor negative = QColor::fromRgb(ui::theme::withContrast(ui::theme::kNegativeColour, {fill.rgb()}, ui::theme::kTextContrast));

    const QFont titleF = titleFont(option.font);
    const QFont smallF = smallFont(option.font);
    QFont amountF = titleF;
    amountF.setStrikeOut(w.struck);
    const QFontMetrics titleM(titleF), smallM(smallF), amountM(amountF);
    // The right column takes what its texts need; the left one the rest, its texts cut with "…".
    const int rightWidth =
        std::max(amountM.horizontalAdvance(ui::qtext(w.amount)), smallM.horizontalAdvance(ui::qtext(w.status)));
    const QRect right(inner.right() - rightWidth, inner.top(), rightWidth, inner.height());
    // With the inner area from 20 to 319 and a right column 80 wide, the right column starts at
    // 239 and the left gets 239 - 12 - 20 = 207. The lower bound of 0 keeps the width from going
    // negative in a very narrow window.
    const QRect left(inner.left(), inner.top(), std::max(0, right.left() - 12 - inner.left()), inner.height());

    painter->setFont(titleF);
    painter->setPen(text);
    painter->drawText(QRect(left.left(), left.top(), left.width(), titleM.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      titleM.elidedText(ui::qtext(w.title), Qt::ElideRight, left.width()));
    painter->setFont(smallF);
    const QStringList lines = ui::qtext(w.subtitle).split('\n');
    int y = left.top() + titleM.height() + 2;
    for (int i = 0; i < lines.size(); ++i) {
      const QRect line(left.left(), y, left.width(), smallM.height());
      QString shown = lines[i];
      const bool last = i == lines.size() - 1;
      painter->setPen(outline);
      // The due note joins the last line of the subtitle but has its own weight and colour, so the
      // line is drawn in two pieces.
      if (last && !w.dueNote.empty()) {
        const QString note = ui::qtext(w.dueNote);
        QFont noteF = smallF;
        noteF.setWeight(w.overdue ? QFont::DemiBold : QFont::Normal);
        const int noteWidth = QFontMetrics(noteF).horizontalAdvance(note);
        // The note's width is set aside first and only the text before it is cut: on a line of 200
        // with a note of 60, the head may take 140. The note is then placed by the width of the
        // head as cut, so it follows without a gap.
        const QString head = smallM.elidedText(shown + " · ", Qt::ElideRight, std::max(0, line.width() - noteWidth));
        painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter, head);
        const int at = line.left() + smallM.horizontalAdvance(head);
        painter->setFont(noteF);
        painter->setPen(w.overdue ? negative : outline);
        painter->drawText(QRect(at, line.top(), line.right() - at, line.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          note);
        // The note may have left a bolder font on the painter, and a later text would inherit it.
        painter->setFont(smallF);
      } else {
        painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter, smallM.elidedText(shown, Qt::ElideRight, line.width()));
      }
      y += smallM.height();
    }
    painter->setFont(amountF);
    painter->setPen(text);
    painter->drawText(QRect(right.left(), right.top(), right.width(), amountM.height()), Qt::AlignRight | Qt::AlignVCenter,
                      ui::qtext(w.amount));
    painter->setFont(smallF);
    // Any tone other than outline and paid falls through to the negative colour, including one
    // added to the enum later.
    painter->setPen(w.statusTone == StatusTone::outline ? outline
                    : w.statusTone == StatusTone::paid  ? positive
                                                        : negative);
    painter->drawText(QRect(right.left(), right.top() + amountM.height() + 2, right.width(), smallM.height()),
                      Qt::AlignRight | Qt::AlignVCenter, ui::qtext(w.status));
    painter->restore();
  }

private:
  static constexpr int padding = 12;
  static QFont titleFont(QFont font) {
    font.setPointSizeF(font.pointSizeF() * 1.1);
    font.setWeight(QFont::DemiBold);
    return font;
  }
  static QFont smallFont(QFont font) {
    font.setPointSizeF(font.pointSizeF() * 0.9);
    return font;
  }
};

QPushButton* chip(const char* name, const QString& glyph, QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setObjectName(name);
  button->setProperty("kind", "outlined");
  button->setIcon(ui::glyphIcon(glyph, parent->palette().color(QPalette::ButtonText)));
  // A chip: lower and rounder than a button.
  button->setStyleSheet(QStringLiteral("min-height: 32px; padding: 0 12px; border-radius: 16px;"));
  return button;
}

// The button's text is the name of a glyph in the icon font, which would mean little when read
// aloud, so the label goes into the tooltip and the accessible name.
QToolButton* clearMark(const char* name, const QString& label, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setAutoRaise(true);
  button->setFont(ui::iconFont(18));
  button->setText(QStringLiteral("close"));
  button->setToolTip(label);
  button->setAccessibleName(label);
  return button;
}

// A style sheet does not look at a changed property again by itself; unpolishing and polishing
// makes it do so. redraw() calls this often, so an unchanged state returns early, and a property
// not set yet reads as false.
void markSelected(QPushButton* button, bool selected) {
  if (button->property("selected").toBool() == selected) return;
  button->setProperty("selected", selected);
  button->style()->unpolish(button);
  button->style()->polish(button);
}

}  // namespace

// The widgets are plain pointers because their Qt parents delete them. The members that hold
// timers, sources and listenings belong to Parts, which goes before the QWidget base deletes its
// children.
struct DocumentsScreen::Parts {
  Parts(DocumentsContext& c, std::string t) : context(c), type(std::move(t)) {}

  // Kept by reference, so the context must outlive the screen.
  DocumentsContext& context;
  std::string type;
  DocumentFilters filters;
  l10n::KeptDateTexts dates;
  std::unique_ptr<ui::MessageBarHost> messages;
  std::unique_ptr<ui::DismissTimer> searchPause;

  QLineEdit* search = nullptr;
  QPushButton* partyChip = nullptr;
  QToolButton* partyClear = nullptr;
  QPushButton* datesChip = nullptr;
  QToolButton* datesClear = nullptr;
  QPushButton* dueChip = nullptr;
  QLabel* summary = nullptr;
  QStackedWidget* stack = nullptr;
  QListView* list = nullptr;
  DocumentListModel* model = nullptr;
  QWidget* empty = nullptr;
  ui::AsyncView* state = nullptr;

  // The key the current source was opened with; none stands for the plain source. follow()
  // compares against it to tell whether another source is needed.
  std::optional<app::DocumentsFilterKey> sourceKey;
  // The plain source until a filter is on, then the filtered one's keys.
  app::ViewPtr<Documents> plainSource;
  app::ViewPtr<DocumentKeys> keySource;
  app::Listening sourceListening;
  app::ViewPtr<std::optional<data::local::BusinessData>> business;
  app::Listening businessListening;
  // Which of the two wordings the empty page was built with, so that redraw() replaces it only
  // when the other one is called for.
  std::optional<bool> emptyFiltered;
};

// Builds the widgets, connects them and calls follow() last. The rights, the leave to write and
// the GST mode are read once here and decide which buttons exist; later changes to them do not add
// or remove a button on an open screen.
DocumentsScreen::DocumentsScreen(DocumentsContext& context, std::string type, QWidget* parent)
    : QWidget(parent), parts_(std::make_unique<Parts>(context, std::move(type))) {
  Parts& p = *parts_;
  setObjectName("documents-screen");
  const l10n::DocumentsTexts& texts = context.texts();
  p.messages = std::make_unique<ui::MessageBarHost>(this, context.timers);
  p.searchPause = context.timers();
  auto& graph = context.graph;
  const std::vector<std::string> rights = graph.rights();
  const auto business = graph.activeBusiness();
  const bool canWrite = business && business->canWrite;

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 12, 16, 0);
  column->setSpacing(8);

  auto* head = new QHBoxLayout;
  auto* title = new QLabel(ui::qtext(listTitle(texts, p.type)), this);
  title->setObjectName("docs-title");
  title->setTextFormat(Qt::PlainText);
  ui::setTextStyle(title, "titleLarge");
  head->addWidget(title, 1);
  if (offersRepeatBills(p.type, rights)) {
    auto* repeat = new QToolButton(this);
    repeat->setObjectName("open-repeat-bills");
    repeat->setAutoRaise(true);
    repeat->setFont(ui::iconFont(24));
    repeat->setText(QStringLiteral("event_repeat"));
    repeat->setToolTip(ui::qtext(texts.repeatBills()));
    repeat->setAccessibleName(ui::qtext(texts.repeatBills()));
    connect(repeat, &QToolButton::clicked, this, [&context] { context.router().push("/repeat-bills"); });
    head->addWidget(repeat);
  }
  column->addLayout(head);

  p.search = new QLineEdit(this);
  p.search->setObjectName("docs-search");
  p.search->setPlaceholderText(ui::qtext(texts.docsSearch()));
  p.search->setAccessibleName(ui::qtext(texts.docsSearch()));
  p.search->setClearButtonEnabled(true);
  p.search->addAction(ui::glyphIcon("search", palette().color(QPalette::PlaceholderText)), QLineEdit::LeadingPosition);
  column->addWidget(p.search);

  auto* chips = new QWidget(this);
  auto* flow = new ui::FlowLayout(chips, 8, ui::FlowRows::fromLeft);
  flow->setContentsMargins(0, 0, 0, 0);
  // A chip and its clear mark share one holder, so that the flow layout moves them to the next row
  // together and never parts them.
  const auto pair = [&](QPushButton* button, QToolButton* clear) {
    auto* holder = new QWidget(chips);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(button);
    row->addWidget(clear);
    flow->addWidget(holder);
  };
  p.partyChip = chip("filter-party", "person", chips);
  p.partyClear = clearMark("filter-party-clear", ui::qtext(texts.clear()), chips);
  pair(p.partyChip, p.partyClear);
  p.datesChip = chip("filter-dates", "date_range", chips);
  p.datesClear = clearMark("filter-dates-clear", ui::qtext(texts.clear()), chips);
  pair(p.datesChip, p.datesClear);
  // Kinds without money get no due chip, so its pointer stays null and later uses must check it.
  if (carriesMoney(p.type)) {
    p.dueChip = chip("filter-due", "pending_actions", chips);
    p.dueChip->setText(ui::qtext(texts.filterDueOnly()));
    p.dueChip->setCheckable(true);
    flow->addWidget(p.dueChip);
  }
  column->addWidget(chips);

  p.summary = new QLabel(this);
  p.summary->setObjectName("filter-summary");
  p.summary->setTextFormat(Qt::PlainText);
  p.summary->setWordWrap(true);
  ui::setTextStyle(p.summary, "titleMedium");
  p.summary->setStyleSheet(QStringLiteral("font-weight: 600;"));
  column->addWidget(p.summary);

  p.stack = new QStackedWidget(this);
  p.list = new QListView(p.stack);
  p.list->setObjectName("docs-list");
  // Spares the view from measuring each row, which matters for very long lists. It holds only
  // while the delegate's size hint is the same for all rows.
  p.list->setUniformItemSizes(true);
  p.list->setFrameShape(QFrame::NoFrame);
  p.list->setSelectionMode(QAbstractItemView::SingleSelection);
  p.list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  p.list->setMouseTracking(true);
  p.list->setAccessibleName(title->text());
  p.model = new DocumentListModel(p.list);
  p.list->setModel(p.model);
  // The view does not take ownership of its delegate; the parent given here is what deletes it.
  p.list->setItemDelegate(new BillTileDelegate(p.list));
  // Room under the last row for the floating button.
  p.list->setStyleSheet(QStringLiteral("QListView#docs-list { padding-bottom: 80px; }"));
  p.stack->addWidget(p.list);
  p.state = new ui::AsyncView(texts, p.stack);
  p.stack->addWidget(p.state);
  column->addWidget(p.stack, 1);

  if (offersBillsFromOrders(p.type, graph.editRights(), canWrite)) {
    auto* orders = new QPushButton(ui::qtext(texts.billsFromOrders()), this);
    orders->setObjectName("bills-from-orders");
    orders->setProperty("kind", "outlined");
    orders->setIcon(ui::glyphIcon("receipt", palette().color(QPalette::ButtonText)));
    connect(orders, &QPushButton::clicked, this, [this] {
      QPointer<DocumentsScreen> screen(this);
      Parts& parts = *parts_;
      const l10n::DocumentsTexts& words = parts.context.texts();
      // What the coroutine needs comes in as parameters, since those are copied into its frame,
      // while captures would die with the lambda object at the end of this statement. Parts and
      // the texts still come in as references.
      app::detached(
          [](QPointer<DocumentsScreen> self, Parts& parts,
             const l10n::DocumentsTexts& words) -> QCoro::Task<void> {
            const auto open = parts.context.graph.queries().documents().openOrders();
            if (open.empty()) {
              ui::showMessage(self, words, ui::qtext(words.noOpenOrders()));
              co_return;
            }
            const auto chosen = co_await chooseOrders(self, words, open);
            // The screen may have been closed while the dialog was open, and then the reference to
            // Parts dangles; the pointer must be checked before anything is touched. A dialog left
            // without a choice also ends here.
            if (!self || !chosen) co_return;
            try {
              const auto made = parts.context.graph.repository()->documents().billsFromOrders(*chosen);
              ui::showMessage(self, words, ui::qtext(words.billsMade(static_cast<std::int64_t>(made.size()))));
            } catch (...) {
              ui::showError(self, words, std::current_exception());
            }
          }(screen, parts, words),
          [](std::exception_ptr) {});
    });
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(0, 0, 0, 12);
    footer->addWidget(orders);
    footer->addStretch(1);
    column->addLayout(footer);
  }

  // Falls back to "none" in three cases: no business is open, its view holds no value yet, or the
  // value has no row.
  const std::string gstMode = [&] {
    try {
      const auto& row = graph.views().business()->value().value();
      if (row && *row) return (*row)->gstMode;
    } catch (const app::NoBusinessOpen&) {
    }
    return std::string("none");
  }();
  if (const auto offer = newDocument(texts, p.type, rights, canWrite, gstMode)) {
    auto* fab = new ui::FloatingActionButton(QStringLiteral("+"), ui::qtext(offer->label), this);
    fab->setObjectName("new-document");
    connect(fab, &QPushButton::clicked, this, [&context, route = offer->route] { context.router().push(route); });
  }

  // The search is read again once the typing pauses, so that no key waits on the list.
  connect(p.search, &QLineEdit::textChanged, this, [this](const QString& text) {
    // The text is stored at once, but the list waits. If another filter changes during the pause,
    // its follow() already takes the new text along, and the timer's later call finds the same key
    // and only redraws.
    parts_->filters.search = text.toStdString();
    // Each key restarts the pause: keys at 0, 100 and 200 ms lead to one read, at 450 ms.
    parts_->searchPause->stop();
    parts_->searchPause->start(kSearchPause, [this] { follow(); });
  });
  connect(p.partyClear, &QToolButton::clicked, this, [this] {
    parts_->filters.partyId.reset();
    parts_->filters.partyName.reset();
    follow();
  });
  connect(p.datesClear, &QToolButton::clicked, this, [this] {
    parts_->filters.range.reset();
    follow();
  });
  if (p.dueChip != nullptr) {
    connect(p.dueChip, &QPushButton::toggled, this, [this](bool on) {
      parts_->filters.dueOnly = on;
      follow();
    });
  }
  connect(p.partyChip, &QPushButton::clicked, this, [this] { choosePartyNow(); });
  connect(p.datesChip, &QPushButton::clicked, this, [this] { chooseRangeNow(); });
  const auto open = [this](const QModelIndex& index) {
    if (!index.isValid()) return;
    parts_->context.router().push("/bill/" + index.data(DocumentListModel::idRole).toString().toStdString());
  };
  connect(p.list, &QListView::activated, this, open);
  connect(p.list, &QListView::clicked, this, open);

  // With no business open the pointer stays null, and redraw() then words the rows without
  // transaction settings.
  try {
    p.business = graph.views().business();
    p.businessListening = p.business->changed.listen([this] { redraw(); });
  } catch (const app::NoBusinessOpen&) {
  }
  // Must come after the widgets are made, because redraw() uses the chips, the summary, the stack
  // and the model.
  follow();
}

// Defined here and not in the header because the unique_ptr can delete Parts only where its
// definition is known.
DocumentsScreen::~DocumentsScreen() = default;

// Opens another source only when the key differs from that of the current one; otherwise it just
// redraws. Handlers that change a filter call this and not redraw(), which would go on showing the
// old source.
void DocumentsScreen::follow() {
  Parts& p = *parts_;
  std::optional<app::DocumentsFilterKey> key;
  if (p.filters.filtered()) key = p.filters.key(p.type);
  // The test for an existing source matters on the first call, when both keys are empty and equal
  // though nothing is open yet. It also lets a later call try again after opening a source has
  // failed.
  if ((p.plainSource || p.keySource) && key == p.sourceKey) {
    redraw();  // the same source: only what is drawn may differ
    return;
  }
  // The old listening ends before its source is let go, so that no change of the old source
  // redraws the screen during the switch.
  p.sourceListening.stop();
  p.plainSource.reset();
  p.keySource.reset();
  p.sourceKey = key;
  try {
    auto& views = p.context.graph.views();
    if (key) {
      p.keySource = views.filteredDocuments(*key);
      p.sourceListening = p.keySource->changed.listen([this] { redraw(); });
    } else {
      p.plainSource = views.documents(p.type);
      p.sourceListening = p.plainSource->changed.listen([this] { redraw(); });
    }
  } catch (...) {
    p.state->showError(std::current_exception());
    p.stack->setCurrentWidget(p.state);
    return;
  }
  redraw();
}

// Runs after a filter change, a change of the source and a change of the business row. The filter
// bar is brought up to date first, so it is right even while the list is loading or has failed.
void DocumentsScreen::redraw() {
  Parts& p = *parts_;
  const l10n::DocumentsTexts& texts = p.context.texts();
  const bool filtered = p.filters.filtered();
  p.partyChip->setText(ui::qtext(partyChipText(texts, p.filters, p.type)));
  markSelected(p.partyChip, p.filters.partyId.has_value());
  p.partyClear->setVisible(p.filters.partyId.has_value());
  const l10n::DateTexts& dates = p.dates.in(texts.localeName());
  p.datesChip->setText(ui::qtext(datesChipText(texts, dates, p.filters)));
  markSelected(p.datesChip, p.filters.range.has_value());
  p.datesClear->setVisible(p.filters.range.has_value());
  if (p.dueChip != nullptr) {
    markSelected(p.dueChip, p.filters.dueOnly);
    // The pending-actions icon only while off.
    p.dueChip->setIcon(p.filters.dueOnly ? QIcon() : ui::glyphIcon("pending_actions", palette().color(QPalette::ButtonText)));
  }
  // There is no source after a failed follow(), which has put its error on show; a change of the
  // business row can still lead here and must leave that page alone.
  if (!p.plainSource && !p.keySource) return;
  const std::exception_ptr error = p.keySource ? p.keySource->value().error() : p.plainSource->value().error();
  const bool ready = p.keySource ? p.keySource->value().hasValue() : p.plainSource->value().hasValue();
  // An error wins over a value, so a source that reports both shows the error page and not its
  // rows.
  if (error || !ready) {
    error ? p.state->showError(error) : p.state->showLoading();
    p.stack->setCurrentWidget(p.state);
    p.summary->setVisible(false);
    return;
  }
  p.summary->setVisible(filtered);
  if (p.keySource) p.summary->setText(ui::qtext(summaryText(texts, summarise(*p.keySource->value().value()))));

  // Taken before the model is reset, since a reset clears the view's current row.
  const DocumentListModel::Mark current = p.model->markAt(p.list->currentIndex().row());
  std::optional<std::string> settings;
  if (p.business && p.business->value().hasValue() && *p.business->value().value()) {
    settings = (*p.business->value().value())->transactionSettings;
  }
  const std::string today = core::BusinessDate::today(p.context.clock);
  // The texts and date texts are held by reference and used long after this method returns,
  // whenever a row is painted; the date texts are kept in Parts for that. The settings and the day
  // are locals and so are copied.
  auto words = [&texts, &dates, settings, today](const repo::BillSummary& bill) {
    return tileWords(texts, dates, bill, settings, today);
  };
  if (p.keySource) {
    p.model->showKeys(
        p.keySource,
        [&graph = p.context.graph](const std::vector<std::int64_t>& rowIds) {
          // bill() looks up entries by their place in the page, so the fallback must be as long as
          // the request: 22 row ids get 22 empty entries.
          try {
            return graph.views().billsAt(rowIds);
          } catch (const std::exception&) {
            // Rows that cannot be read now draw empty; the next change of the list reads them again.
            return std::vector<std::optional<repo::BillSummary>>(rowIds.size());
          }
        },
        std::move(words));
  } else {
    p.model->showPlain(p.plainSource, std::move(words));
  }
  // The mark is looked up in the new rows, so the current row follows its document when others are
  // added above it. If the document has left the list, no row is made current.
  if (const int row = p.model->rowOf(current); row >= 0) p.list->setCurrentIndex(p.model->index(row));
  const bool none = p.model->rowCount() == 0;
  if (!none) {
    p.stack->setCurrentWidget(p.list);
    return;
  }
  if (!p.empty || p.emptyFiltered != filtered) {
    // Deleting the page also takes it out of the stack; on the first pass the pointer is null and
    // this does nothing.
    delete p.empty;
    p.empty = new ui::EmptyState(ui::qtext(filtered ? texts.noResults() : texts.nothingYet()), "description", nullptr,
                                 p.stack);
    p.empty->setObjectName("docs-empty");
    p.stack->addWidget(p.empty);
    p.emptyFiltered = filtered;
  }
  p.stack->setCurrentWidget(p.empty);
}

void DocumentsScreen::choosePartyNow() {
  QPointer<DocumentsScreen> self(this);
  app::detached(
      [](QPointer<DocumentsScreen> self) -> QCoro::Task<void> {
        Parts& p = *self->parts_;
        std::vector<repo::PartyBalance> parties;
        // If the parties are not loaded yet, the picker opens with an empty list. The list is a
        // snapshot, not followed while the dialog is open.
        if (const auto& value = p.context.graph.views().parties("")->value(); value.hasValue()) parties = *value.value();
        const auto chosen = co_await pickParty(self, p.context.texts(), std::move(parties), supplierSide(p.type));
        // After the wait the screen may be gone, so the parts are reached through the checked
        // pointer again. The id and the name are set together, as the clear mark resets them
        // together.
        if (!self || !chosen) co_return;
        self->parts_->filters.partyId = chosen->id;
        self->parts_->filters.partyName = chosen->name;
        self->follow();
      }(self),
      [](std::exception_ptr) {});
}

void DocumentsScreen::chooseRangeNow() {
  QPointer<DocumentsScreen> self(this);
  app::detached(
      [](QPointer<DocumentsScreen> self) -> QCoro::Task<void> {
        Parts& p = *self->parts_;
        const QDate today = QDate::fromString(ui::qtext(core::BusinessDate::today(p.context.clock)), Qt::ISODate);
        const auto chosen = co_await pickRange(self, p.context.texts(), p.filters.range, today);
        // Leaving the dialog without an answer keeps the range as it was and reads nothing anew.
        if (!self || !chosen) co_return;
        self->parts_->filters.range = *chosen;
        self->follow();
      }(self),
      [](std::exception_ptr) {});
}

// A key press gets here only if the focused child has not used it, so a child that handles Escape
// itself keeps it from going back.
void DocumentsScreen::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    parts_->context.router().back();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void DocumentsScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The list takes the keyboard once shown, so that the arrows and Enter work at once.
  QTimer::singleShot(0, parts_->list, [list = QPointer<QListView>(parts_->list)] {
    if (!list) return;
    list->setFocus(Qt::OtherFocusReason);
    // A row that is already current is kept when the screen is shown again. While the source is
    // still loading there are no rows, and none is chosen.
    if (!list->currentIndex().isValid() && list->model()->rowCount() > 0) {
      list->setCurrentIndex(list->model()->index(0, 0));
    }
  });
}

}  // namespace tamvio::features::documents
