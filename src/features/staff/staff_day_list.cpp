/*
 * Shows the day's attendance as painted cards and turns taps and keys into two callbacks, one to
 * mark a member and one to open the month. The model keeps a copy of the rows and answers by role;
 * the view works out the geometry, and a delegate paints from it. Drawing, hit testing and the
 * clipped-text check all take their rectangles from places(), so what is seen and what reacts stay
 * together. The look-alike widgets have to be measured before a row height or a place is right. A
 * part number means a chip from 0 up, -1 for the card and, in the hover and press state, -2 for
 * nothing.
 */
#include "features/staff/staff_day_list.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QStyledItemDelegate>

#include <algorithm>

#include "features/staff/staff_labels.h"
#include "features/staff/staff_rules.h"
#include "l10n/areas/staff.h"
#include "ui/buttons.h"
#include "ui/card.h"
#include "ui/icon_glyph.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::staff {

namespace repo = data::repositories;
using ui::qtext;

namespace {

// The card's own spacing, as its layout had it.
constexpr int kPadX = 16;
constexpr int kPadY = 12;
// Serves between chips, between rows of chips, between the upper line and the chips, and on both
// sides of the words; rowHeight() and places() must go on using the same value.
constexpr int kDayListGap = 8;
constexpr int kWordsGap = 2;
constexpr int kChevron = 30;  // the 24 px glyph with its room

std::string keyOf(const char* part, const std::string& id) { return std::string(part) + id; }

}  // namespace

// ---- The model

StaffDayModel::StaffDayModel(Texts texts, QObject* parent) : QAbstractListModel(parent), texts_(std::move(texts)) {}

void StaffDayModel::show(const std::vector<repo::StaffDayRow>& rows, int weekday) {
  // Members are compared by id and position, so a new order counts as other members. The sizes are
  // compared first because std::equal reads as many entries from rows_ as rows has.
  const bool sameMembers = rows.size() == rows_.size() &&
                           std::equal(rows.begin(), rows.end(), rows_.begin(), [](const auto& now, const auto& was) {
                             return now.staff.id == was.staff.id;
                           });
  // A reset makes persistent indexes invalid, so a hover or a press held on an old row is dropped
  // with it. The lighter way below keeps them, along with the current row.
  if (!sameMembers) {
    beginResetModel();
    rows_ = rows;
    weekday_ = weekday;
    endResetModel();
    return;
  }
  // Only the rows that changed are copied and redrawn: a mark is one row of 500.
  const bool otherDay = weekday != weekday_;
  // Set before the signals go out, since data() builds the subtitle from it and a listener may
  // read at once.
  weekday_ = weekday;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // On another weekday even an equal row is sent out again, because its subtitle depends on the
    // weekday as well as on the row.
    if (!otherDay && rows[i] == rows_[i]) continue;
    rows_[i] = rows[i];
    const QModelIndex at = index(static_cast<int>(i));
    // The roles named: a change without them makes the list lay out every row again.
    emit dataChanged(at, at, {Qt::DisplayRole, Qt::AccessibleTextRole, subtitleRole, statusRole});
  }
}

// A plain scan from the top; if an id came twice, the first row would be the answer.
int StaffDayModel::rowOf(const std::string& staffId) const {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].staff.id == staffId) return static_cast<int>(i);
  }
  return -1;
}

int StaffDayModel::rowCount(const QModelIndex& parent) const {
  // A flat list: only the root has rows, and Qt expects 0 for a valid parent.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant StaffDayModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
  const repo::StaffDayRow& row = rows_[static_cast<std::size_t>(index.row())];
  // Views the text inside the stored row, so it is used within this call and not kept. None stands
  // for a day without a mark.
  const auto status = [&] { return row.attendance ? std::optional<std::string_view>(row.attendance->status) : std::nullopt; };
  switch (role) {
    case Qt::DisplayRole: return qtext(row.staff.name);
    // The chips are painted and not real widgets to assistive tools, so the name and the mark are
    // given together as the text of the row.
    case Qt::AccessibleTextRole: return qtext(row.staff.name + ", " + statusLabel(texts_(), status()));
    case idRole: return qtext(row.staff.id);
    // No subtitle becomes an empty text, which places() and words() take as the sign to leave that
    // line out.
    case subtitleRole: return qtext(cardSubtitle(texts_(), row, weekday_).value_or(""));
    case statusRole: return qtext(row.attendance ? row.attendance->status : std::string());
    default: return {};
  }
}

// ---- The painting

// Paints one card through the look-alike widgets, at the places the list
// works out, so that the page looks as the cards of widgets did.
class StaffCardPainter : public QStyledItemDelegate {
public:
  // The list is also the QObject parent, so it owns the painter and list_ stays valid while cards
  // are drawn.
  explicit StaffCardPainter(StaffDayList* list) : QStyledItemDelegate(list), list_(list) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    // The height does not depend on the index, as the uniform item sizes set in the list's
    // constructor require.
    return {option.rect.width(), list_->rowHeight()};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const StaffDayList::Places at = list_->places(option.rect, index);
    // The ring shows only while the list has the focus; the current row itself is kept without it.
    const bool current = list_->hasFocus() && list_->currentIndex() == index;
    const bool hovered = list_->hovered_ == index;
    const bool pressed = list_->pressed_ == index;
    painter->save();
    // The ring goes round the card only when the keys are on the card (-1); for 0 or more the chip
    // loop below draws it instead.
    card(painter, option.rect, current && list_->keyPart_ < 0);
    avatar(painter, at.avatar, index);
    words(painter, at, index);
    // The chevron is drawn as text, its glyph name set in the icon font, with the colour taken
    // from the hidden label.
    painter->setFont(ui::iconFont(24));
    painter->setPen(list_->chevronLook_->palette().color(QPalette::WindowText));
    painter->drawText(at.chevron, Qt::AlignCenter, QStringLiteral("chevron_right"));
    const QString status = index.data(StaffDayModel::statusRole).toString();
    // One index serves kStatuses, the chip rectangles and the chip look-alikes, so the three must
    // keep the same order and length.
    for (std::size_t i = 0; i < kStatuses.size(); ++i) {
      const int part = static_cast<int>(i);
      // Built from nothing for each chip: the hidden button knows neither this row's mark nor
      // where the mouse is.
      QStyle::State state = QStyle::State_Enabled | QStyle::State_Raised;
      state |= status == qtext(std::string(kStatuses[i])) ? QStyle::State_On : QStyle::State_Off;
      if (hovered && list_->hoveredPart_ == part) state |= QStyle::State_MouseOver;
      if (pressed && list_->pressedPart_ == part) state |= QStyle::State_Sunken;
      chip(painter, at.chips[i], i, state, current && list_->keyPart_ == part);
    }
    painter->restore();
  }

private:
  // The card's fill and edge as the theme's card rule draws them.
  void card(QPainter* painter, const QRect& rect, bool focused) const {
    ui::Card* look = list_->cardLook_;
    // The ring is drawn from the look-alike's own rect, so its size has to match first. Cards of
    // one width share one size, so this seldom resizes.
    if (look->size() != rect.size()) look->resize(rect.size());
    painter->save();
    // The style draws in the widget's own coordinates, from 0,0, so the painter is moved instead
    // of the rectangles.
    painter->translate(rect.topLeft());
    QStyleOption fill;
    fill.initFrom(look);
    // Replaces the rect initFrom() took from the widget. Passing the widget itself to the style is
    // what lets style sheet rules that match it apply.
    fill.rect = QRect(QPoint(), rect.size());
    look->style()->drawPrimitive(QStyle::PE_Widget, &fill, painter, look);
    QStyleOptionFrame edge;
    edge.initFrom(look);
    edge.rect = fill.rect;
    edge.frameShape = look->frameShape();
    edge.lineWidth = look->lineWidth();
    edge.midLineWidth = look->midLineWidth();
    look->style()->drawControl(QStyle::CE_ShapedFrame, &edge, painter, look);
    if (focused) ring(painter, look);
    painter->restore();
  }

  // The first character of the name in white on the colour of the day's
  // mark; on the pale not-marked circle white cannot be read, so the letter
  // takes the text colour there.
  void avatar(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
    const QString status = index.data(StaffDayModel::statusRole).toString();
    const QColor colour = statusColor(list_->palette(), status.isEmpty() ? std::nullopt
                                                                         : std::optional<std::string>(status.toStdString()));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour);
    painter->drawEllipse(rect.adjusted(1, 1, -1, -1));
    // Lightness runs from 0 to 1: a pale grey of 224,224,224 gives about 0.88 and gets the text
    // colour, a pure red gives 0.5 and gets white.
    painter->setPen(colour.lightnessF() > 0.7 ? list_->palette().color(QPalette::WindowText) : QColor(Qt::white));
    QFont bold = list_->font();
    bold.setBold(true);
    painter->setFont(bold);
    painter->drawText(rect, Qt::AlignCenter, index.data(Qt::DisplayRole).toString().left(1).toUpper());
  }

  void words(QPainter* painter, const StaffDayList::Places& at, const QModelIndex& index) const {
    const QFont nameFont = list_->nameLook_->font();
    painter->setFont(nameFont);
    painter->setPen(list_->nameLook_->palette().color(QPalette::WindowText));
    // Shortened to the width from places(), the same width cutTexts() compares with the full
    // length.
    painter->drawText(at.name, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(nameFont).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                        at.name.width()));
    const QString subtitle = index.data(StaffDayModel::subtitleRole).toString();
    // Without a subtitle places() leaves its rectangle empty, so there is nowhere to draw.
    if (subtitle.isEmpty()) return;
    const QFont subtitleFont = list_->subtitleLook_->font();
    painter->setFont(subtitleFont);
    painter->setPen(list_->subtitleLook_->palette().color(QPalette::WindowText));
    painter->drawText(at.subtitle, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(subtitleFont).elidedText(subtitle, Qt::ElideRight, at.subtitle.width()));
  }

  // A chip as the chip rule draws it, its tint from the list's rule for its status.
  void chip(QPainter* painter, const QRect& rect, std::size_t i, QStyle::State state, bool focused) const {
    QPushButton* look = list_->chipLooks_[i];
    // Each status has its own look-alike because the widths differ; one shared button would be
    // resized for each chip drawn.
    if (look->size() != rect.size()) look->resize(rect.size());
    painter->save();
    painter->translate(rect.topLeft());
    QStyleOptionButton button;
    button.initFrom(look);
    button.rect = QRect(QPoint(), rect.size());
    // The base initFrom() fills in neither the text nor this row's state, so both are set after
    // it; setting the state earlier would lose it.
    button.text = look->text();
    button.state = state;
    look->style()->drawControl(QStyle::CE_PushButton, &button, painter, look);
    if (focused) ring(painter, look);
    painter->restore();
  }

  // The focus ring the style draws round the look-alike, which has the drawn part's size.
  static void ring(QPainter* painter, QWidget* look) {
    QStyleOptionFocusRect ring;
    ring.initFrom(look);
    ring.rect = look->rect();
    look->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &ring, painter, look);
  }

  StaffDayList* list_;
};

// ---- The list

StaffDayList::StaffDayList(Texts texts, Open open, Mark mark, QWidget* parent)
    : QListView(parent), texts_(std::move(texts)), open_(std::move(open)), mark_(std::move(mark)), model_(texts_) {
  setObjectName("staff-list");
  setFrameShape(QFrame::NoFrame);
  // Lets the view use one measured height for all rows, so rowHeight() may depend on fonts and
  // width but not on a member. A card without a subtitle is as tall as the others.
  setUniformItemSizes(true);
  setResizeMode(QListView::Adjust);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Nothing is selected, but the current index still moves, and the keyboard works from that.
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Brings mouse moves without a button held, which the hover tint needs.
  setMouseTracking(true);
  viewport()->setCursor(Qt::PointingHandCursor);
  // The look-alikes are children of the list, so they are deleted with it and take its style
  // sheet, font and palette.
  cardLook_ = new ui::Card(this);
  nameLook_ = ui::plainLabel(QString(), {.style = "titleMedium", .wraps = true}, this);
  subtitleLook_ = ui::plainLabel(QString(), {.style = "bodySmall", .wraps = true}, this);
  ui::setTone(subtitleLook_, "muted");
  chevronLook_ = ui::iconLabel("chevron_right", 24, "outline", this);
  for (std::size_t i = 0; i < kStatuses.size(); ++i) {
    chipLooks_[i] = ui::makeButton({}, "chip", nullptr);
    chipLooks_[i]->setParent(this);
    chipLooks_[i]->setProperty("status", qtext(std::string(kStatuses[i])));  // its tint comes from the list's sheet
    chipLooks_[i]->setCheckable(true);
  }
  // Children not hidden explicitly would appear together with the list.
  for (QWidget* look : std::initializer_list<QWidget*>{cardLook_, nameLook_, subtitleLook_, chevronLook_}) look->hide();
  for (QPushButton* look : chipLooks_) look->hide();
  setItemDelegate(new StaffCardPainter(this));
  setModel(&model_);
  // Comes last, as it measures the look-alikes made above.
  refreshLooks();
}

void StaffDayList::refreshLooks() {
  const l10n::StaffTexts& texts = texts_();
  for (std::size_t i = 0; i < kStatuses.size(); ++i) {
    QPushButton* look = chipLooks_[i];
    look->setText(qtext(statusLabel(texts, kStatuses[i])));
    // Polishing applies the style sheet's font and padding; a size hint taken before could be that
    // of a plain button.
    look->ensurePolished();
    chipSizes_[i] = look->sizeHint();
  }
  for (QWidget* look : std::initializer_list<QWidget*>{cardLook_, nameLook_, subtitleLook_, chevronLook_})
    look->ensurePolished();
  // The card rule's margin and edge, as the card widget keeps them inside itself.
  const QSize probe(400, 200);
  // The margins are read off a trial size, because the card keeps them as space inside its
  // contents rect.
  cardLook_->resize(probe);
  const QRect inner = cardLook_->contentsRect();
  // QRect::right() is the last pixel inside, hence the - 1. With contents from x 8 and 384 wide,
  // right() is 391 and the right margin is 400 - 1 - 391 = 8.
  cardEdge_ = QMargins(inner.left(), inner.top(), probe.width() - 1 - inner.right(), probe.height() - 1 - inner.bottom());
  // A count starts at 1, so 0 never matches it and the rows are laid out again even when the chips
  // wrap as before but the fonts have changed.
  chipRows_ = 0;  // worked out again for the width
  // Called directly for the count alone; with no event the base class is left out.
  resizeEvent(nullptr);
  viewport()->update();
}

// Has to add up the same parts places() lays out. With edges of 4 and 4, an upper line of 44 and
// two rows of 32 px chips: 8 + 24 + 44 + 8 + 64 + 8 = 156.
int StaffDayList::rowHeight() const {
  const QMargins edge = cardEdge_;
  const int side = fontMetrics().height() * 2 + 4;
  const int words = QFontMetrics(nameLook_->font()).height() + kWordsGap + QFontMetrics(subtitleLook_->font()).height();
  int chipHeight = 0;
  for (const QSize& size : chipSizes_) chipHeight = std::max(chipHeight, size.height());
  // chipRows_ is 0 for a moment while refreshLooks() has it counted again.
  const int rows = std::max(1, chipRows_);
  return edge.top() + edge.bottom() + 2 * kPadY + std::max(side, words) + kDayListGap + rows * chipHeight +
         (rows - 1) * kDayListGap;
}

// The rectangles come out in the coordinates of the given row. An invalid index is allowed: the
// texts are then empty and the chips are placed all the same, which resizeEvent() relies on.
StaffDayList::Places StaffDayList::places(const QRect& row, const QModelIndex& index) const {
  Places at;
  at.card = row;
  const QMargins edge = cardEdge_;
  const QRect content = row.adjusted(edge.left() + kPadX, edge.top() + kPadY, -(edge.right() + kPadX),
                                     -(edge.bottom() + kPadY));
  const QFontMetrics nameMetrics(nameLook_->font());
  const QFontMetrics subtitleMetrics(subtitleLook_->font());
  const int side = fontMetrics().height() * 2 + 4;
  const int words = nameMetrics.height() + kWordsGap + subtitleMetrics.height();
  // The taller of the circle and the two lines of words sets the upper line, and the other is
  // centred in it: a side of 40 and words of 36 put the words 2 px down.
  const int line = std::max(side, words);
  at.avatar = QRect(content.left(), content.top() + (line - side) / 2, side, side);
  at.chevron = QRect(content.right() + 1 - kChevron, content.top() + (line - kChevron) / 2, kChevron, kChevron);
  const int left = at.avatar.right() + 1 + kDayListGap + 4;
  // On a very narrow card the room left would be negative; 0 keeps the rectangles valid.
  const int width = std::max(0, at.chevron.left() - kDayListGap - left);
  const QString name = index.data(Qt::DisplayRole).toString();
  const QString subtitle = index.data(StaffDayModel::subtitleRole).toString();
  // The full lengths before shortening, kept so that cutTexts() can tell what was cut.
  at.nameNeeds = nameMetrics.horizontalAdvance(name);
  at.subtitleNeeds = subtitle.isEmpty() ? 0 : subtitleMetrics.horizontalAdvance(subtitle);
  if (subtitle.isEmpty()) {
    // A name alone is centred in the upper line. The subtitle keeps an empty rectangle and a need
    // of 0, so it never counts as cut.
    at.name = QRect(left, content.top() + (line - nameMetrics.height()) / 2, width, nameMetrics.height());
  } else {
    const int top = content.top() + (line - words) / 2;
    at.name = QRect(left, top, width, nameMetrics.height());
    at.subtitle = QRect(left, at.name.bottom() + 1 + kWordsGap, width, subtitleMetrics.height());
  }
  // The chips from the left, wrapping onto a further row where the card is narrow.
  int x = content.left();
  int y = content.top() + line + kDayListGap;
  int chipHeight = 0;
  for (const QSize& size : chipSizes_) chipHeight = std::max(chipHeight, size.height());
  for (std::size_t i = 0; i < chipSizes_.size(); ++i) {
    const int needs = chipSizes_[i].width();
    // With content from 16, 300 wide, and chips of 90, the chips start at 16, 114 and 212; the
    // fourth would run from 310 to 400, past 316, and wraps. The first test keeps a chip wider
    // than the card from leaving an empty row before it.
    if (x > content.left() && x + needs > content.right() + 1) {
      x = content.left();
      y += chipHeight + kDayListGap;
    }
    at.chipNeeds[i] = needs;
    // The drawn width stops at the content's width while chipNeeds keeps the full one; the
    // difference is what cutTexts() reports.
    at.chips[i] = QRect(x, y, std::min(needs, content.width()), chipHeight);
    x += needs + kDayListGap;
  }
  return at;
}

std::optional<int> StaffDayList::partAt(const QPoint& point, QModelIndex* found) const {
  const QModelIndex index = indexAt(point);
  // Filled in before the point is judged, so a caller gets the row even when the answer is none
  // because the point lies in a card's margin.
  if (found != nullptr) *found = index;
  if (!index.isValid()) return std::nullopt;
  const QRect row = visualRect(index);
  const Places at = places(row, index);
  // Chips are tried first, since they lie inside the card and would otherwise count as it.
  for (std::size_t i = 0; i < at.chips.size(); ++i) {
    if (at.chips[i].contains(point)) return static_cast<int>(i);
  }
  // The card's margin above and below it belongs to no card.
  const QMargins edge = cardEdge_;
  if (!row.adjusted(0, edge.top(), 0, -edge.bottom()).contains(point)) return std::nullopt;
  return -1;
}

std::optional<QRect> StaffDayList::placeOf(const std::string& key) {
  for (const auto& row : model_.rows()) {
    const std::string& id = row.staff.id;
    // -3 means no match yet. Here -2 stands for the subtitle, unlike the -2 for nothing in the
    // hover and press state.
    int part = -3;
    if (key == keyOf("staff-card-", id)) part = -1;
    if (key == keyOf("staff-subtitle-", id)) part = -2;
    for (std::size_t i = 0; i < kStatuses.size(); ++i) {
      // Whole keys are built and compared instead of taken apart, so an id with dashes in it
      // causes no confusion.
      if (key == "mark-" + std::string(kStatuses[i]) + "-" + id) part = static_cast<int>(i);
    }
    if (part == -3) continue;
    const QModelIndex index = model_.index(model_.rowOf(id));
    // Must come before visualRect(), whose result moves with the scrolling.
    scrollTo(index);
    const Places at = places(visualRect(index), index);
    if (part == -2) return at.subtitle;
    if (part == -1) return at.avatar;  // a tap there opens the member, as anywhere off the chips
    return at.chips[static_cast<std::size_t>(part)];
  }
  return std::nullopt;
}

std::vector<std::string> StaffDayList::cutTexts() const {
  std::vector<std::string> cut;
  for (int row = 0; row < model_.rowCount(); ++row) {
    const QModelIndex index = model_.index(row);
    const QRect drawn = visualRect(index);
    // A row scrolled partly out still counts; only rows wholly outside the viewport are passed
    // over.
    if (!drawn.intersects(viewport()->rect())) continue;
    const Places at = places(drawn, index);
    const std::string id = index.data(StaffDayModel::idRole).toString().toStdString();
    if (at.nameNeeds > at.name.width())
      cut.push_back(keyOf("staff-name-", id) + ": " + index.data(Qt::DisplayRole).toString().toStdString());
    if (at.subtitleNeeds > at.subtitle.width())
      cut.push_back(keyOf("staff-subtitle-", id) + ": " +
                    index.data(StaffDayModel::subtitleRole).toString().toStdString());
    for (std::size_t i = 0; i < at.chips.size(); ++i) {
      if (at.chipNeeds[i] > at.chips[i].width())
        cut.push_back("mark-" + std::string(kStatuses[i]) + "-" + id + ": " + chipLooks_[i]->text().toStdString());
    }
  }
  return cut;
}

// Mouse and keyboard both end here, so a tap and a key do the same thing for the same part.
void StaffDayList::act(const QModelIndex& index, int part) {
  if (!index.isValid()) return;
  // An own copy of the id, so it outlasts the row should the callback lead to new rows in the
  // model.
  const std::string id = index.data(StaffDayModel::idRole).toString().toStdString();
  // The chosen chip marks again too; there is no way to take a mark away here.
  if (part >= 0) {
    mark_(id, std::string(kStatuses[static_cast<std::size_t>(part)]));
  } else {
    open_(id);
  }
}

// Only asks for a later repaint, so callers may change the state just after it. An invalid index
// is ignored, which spares them the check.
void StaffDayList::updateRow(const QModelIndex& index) {
  if (index.isValid()) viewport()->update(visualRect(index));
}

void StaffDayList::keyPressEvent(QKeyEvent* event) {
  const QModelIndex current = currentIndex();
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
      if (current.isValid()) {
        const int step = event->key() == Qt::Key_Right ? 1 : -1;
        // Stops at both ends: one step back from chip 0 gives -1, the card, and a step on from the
        // last chip stays there.
        keyPart_ = std::clamp(keyPart_ + (layoutDirection() == Qt::RightToLeft ? -step : step), -1,
                              static_cast<int>(kStatuses.size()) - 1);
        updateRow(current);
      }
      event->accept();
      return;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // A key held down acts once; its repeats are swallowed so that they do not mark or open
      // again and again.
      if (event->isAutoRepeat()) return event->accept();
      act(current, keyPart_);
      event->accept();
      return;
    // Up and Down are left to the base class. keyPart_ is not touched by a change of row, so the
    // keys stay on the same chip from member to member.
    default: QListView::keyPressEvent(event);
  }
}

void StaffDayList::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QListView::currentChanged(current, previous);
  // Both rows are redrawn because the focus ring leaves one and appears on the other.
  updateRow(previous);
  updateRow(current);
}

void StaffDayList::mousePressEvent(QMouseEvent* event) {
  // The base class goes first and moves the current row to the one pressed; keyPart_ is then set
  // to go with it.
  QListView::mousePressEvent(event);
  if (event->button() != Qt::LeftButton) return;
  QModelIndex index;
  const auto part = partAt(event->position().toPoint(), &index);
  // A press in the margin between cards holds nothing, so the release after it cannot act.
  pressed_ = part ? QPersistentModelIndex(index) : QPersistentModelIndex();
  pressedPart_ = part.value_or(-2);
  if (part) keyPart_ = *part;  // the keys go on from what was tapped
  updateRow(index);
}

void StaffDayList::mouseReleaseEvent(QMouseEvent* event) {
  QListView::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton) return;
  QModelIndex index;
  const auto part = partAt(event->position().toPoint(), &index);
  // Copied and cleared before act(), so that the callback finds no press pending. If the list was
  // reset since the press, the persistent index is invalid and the release does nothing.
  const QPersistentModelIndex was = pressed_;
  const int wasPart = pressedPart_;
  pressed_ = QPersistentModelIndex();
  pressedPart_ = -2;
  updateRow(was);
  // A tap is a press and a release on the same part.
  if (part && was.isValid() && was == index && wasPart == *part) act(index, *part);
}

void StaffDayList::mouseMoveEvent(QMouseEvent* event) {
  QListView::mouseMoveEvent(event);
  QModelIndex index;
  const auto part = partAt(event->position().toPoint(), &index);
  const int now = part.value_or(-2);
  // Moves within one chip, or over the same card, end here without a redraw.
  if (index == hovered_ && now == hoveredPart_) return;
  // The old row is asked to redraw while hovered_ still names it; the row under the mouse follows
  // once the new state is set.
  updateRow(hovered_);
  hovered_ = part ? QPersistentModelIndex(index) : QPersistentModelIndex();
  hoveredPart_ = now;
  updateRow(index);
}

void StaffDayList::leaveEvent(QEvent* event) {
  QListView::leaveEvent(event);
  updateRow(hovered_);
  hovered_ = QPersistentModelIndex();
  hoveredPart_ = -2;
}

void StaffDayList::resizeEvent(QResizeEvent* event) {
  if (event != nullptr) QListView::resizeEvent(event);
  // The chips wrap at the width: when the number of their rows changes, every row's height does.
  const QRect row(0, 0, viewport()->width(), 1);
  // Counts the chip rows on a trial row one pixel high: the wrapping depends on the width alone.
  int rows = 1;
  int top = -1;
  const Places at = places(row, QModelIndex());
  for (const QRect& chip : at.chips) {
    // Each new top starts another row: tops of 60, 60, 60 and 100 give 2. The first chip is
    // compared with nothing.
    if (top >= 0 && chip.top() != top) ++rows;
    top = chip.top();
  }
  // The layout is asked for only when the count changes, and it runs later instead of inside the
  // resize.
  if (rows != chipRows_) {
    chipRows_ = rows;
    scheduleDelayedItemsLayout();
  }
}

void StaffDayList::changeEvent(QEvent* event) {
  QListView::changeEvent(event);
  // The measured chip sizes, the card's edges and the fonts behind the row height come from the
  // style, so they are taken again when it changes.
  if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange ||
      event->type() == QEvent::PaletteChange) {
    refreshLooks();
  }
}

}  // namespace tamvio::features::staff
