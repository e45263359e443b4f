/*
 * Replaces parts of Fusion's drawing with the theme's colours and glyphs and passes the rest on to
 * QProxyStyle. standardIcon() goes through the table in standardGlyph() to glyphIcon();
 * drawPrimitive() hands three primitives to private painters, each of which restores the painter's
 * state. Colours and measures come from the one KitStyleColours copy taken at construction.
 * polish() gives focusable tool buttons a FocusRing, which asks the widget's style for
 * PE_FrameFocusRect, the primitive that drawFocusRing() paints.
 */
#include "ui/theme/kit_style.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QStyleFactory>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QToolButton>

#include <algorithm>

#include "ui/theme/focus_ring.h"
#include "ui/theme/glyph_icon.h"

namespace tamvio::ui::theme {
namespace {

// Both bands lie inside the control's edge, so the ring takes 4 pixels of it on each side.
constexpr qreal kRingBand = 2;  // each tone of the focus ring
constexpr int kCheckBoxSize = 18;

// An empty rect gives an empty path, so subtracting it takes nothing away; the early return also
// keeps the upper bound of std::clamp from falling below 0. The radius stays between 0 and half
// the shorter side: 2 less 4 becomes 0, square corners, and 20 on a 30 by 24 rect becomes 12.
QPainterPath rounded(const QRectF& rect, qreal radius) {
  QPainterPath path;
  if (rect.isEmpty()) return path;
  const qreal r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
  path.addRoundedRect(rect, r, r);
  return path;
}

}  // namespace

// Several icons share a glyph. The strings are literals, so the pointer stays valid for as long as
// the program runs, and null sends standardIcon() back to the base style.
const char* standardGlyph(QStyle::StandardPixmap icon) {
  switch (icon) {
    case QStyle::SP_TitleBarMenuButton: return "menu";
    case QStyle::SP_TitleBarMinButton: return "minimize";
    case QStyle::SP_TitleBarMaxButton: return "crop_square";
    case QStyle::SP_TitleBarNormalButton: return "filter_none";
    case QStyle::SP_TitleBarShadeButton: return "expand_less";
    case QStyle::SP_TitleBarUnshadeButton: return "expand_more";
    case QStyle::SP_TitleBarContextHelpButton:
    case QStyle::SP_DialogHelpButton:
    case QStyle::SP_MessageBoxQuestion: return "help";
    case QStyle::SP_TitleBarCloseButton:
    case QStyle::SP_DockWidgetCloseButton:
    case QStyle::SP_DialogCloseButton:
    case QStyle::SP_DialogCancelButton:
    case QStyle::SP_DialogNoButton:
    case QStyle::SP_BrowserStop:
    case QStyle::SP_TabCloseButton: return "close";
    case QStyle::SP_LineEditClearButton: return "cancel";
    case QStyle::SP_MessageBoxInformation:
    case QStyle::SP_FileDialogInfoView: return "info";
    case QStyle::SP_MessageBoxWarning: return "warning";
    case QStyle::SP_MessageBoxCritical: return "error";
    case QStyle::SP_DesktopIcon: return "desktop_windows";
    case QStyle::SP_TrashIcon:
    case QStyle::SP_DialogDiscardButton: return "delete";
    case QStyle::SP_ComputerIcon: return "computer";
    case QStyle::SP_DriveFDIcon:
    case QStyle::SP_DriveHDIcon: return "storage";
    case QStyle::SP_DriveCDIcon:
    case QStyle::SP_DriveDVDIcon: return "album";
    case QStyle::SP_DriveNetIcon: return "lan";
    case QStyle::SP_DirOpenIcon:
    case QStyle::SP_DirLinkOpenIcon:
    case QStyle::SP_DialogOpenButton: return "folder_open";
    case QStyle::SP_DirClosedIcon:
    case QStyle::SP_DirLinkIcon:
    case QStyle::SP_DirIcon: return "folder";
    case QStyle::SP_FileIcon:
    case QStyle::SP_FileLinkIcon: return "insert_drive_file";
    case QStyle::SP_ToolBarHorizontalExtensionButton: return "chevron_right";
    case QStyle::SP_ToolBarVerticalExtensionButton: return "expand_more";
    case QStyle::SP_FileDialogStart: return "first_page";
    case QStyle::SP_FileDialogEnd: return "last_page";
    case QStyle::SP_FileDialogToParent: return "arrow_upward";
    case QStyle::SP_FileDialogNewFolder: return "create_new_folder";
    case QStyle::SP_FileDialogDetailedView: return "view_headline";
    case QStyle::SP_FileDialogContentsView: return "view_module";
    case QStyle::SP_FileDialogListView: return "view_list";
    case QStyle::SP_FileDialogBack:
    case QStyle::SP_ArrowBack:
    case QStyle::SP_ArrowLeft: return "arrow_back";
    case QStyle::SP_ArrowForward:
    case QStyle::SP_ArrowRight:
    case QStyle::SP_CommandLink: return "arrow_forward";
    case QStyle::SP_ArrowUp: return "arrow_upward";
    case QStyle::SP_ArrowDown: return "arrow_downward";
    case QStyle::SP_DialogOkButton:
    case QStyle::SP_DialogApplyButton:
    case QStyle::SP_DialogYesButton: return "check";
    case QStyle::SP_DialogYesToAllButton: return "done_all";
    case QStyle::SP_DialogNoToAllButton:
    case QStyle::SP_DialogAbortButton: return "block";
    case QStyle::SP_DialogSaveButton: return "save";
    case QStyle::SP_DialogSaveAllButton: return "save_alt";
    case QStyle::SP_DialogResetButton:
    case QStyle::SP_RestoreDefaultsButton: return "settings_backup_restore";
    case QStyle::SP_DialogRetryButton:
    case QStyle::SP_BrowserReload: return "refresh";
    case QStyle::SP_DialogIgnoreButton: return "do_not_disturb_on";
    case QStyle::SP_DirHomeIcon: return "home";
    case QStyle::SP_VistaShield: return "security";
    case QStyle::SP_MediaPlay: return "play_arrow";
    case QStyle::SP_MediaStop: return "stop";
    case QStyle::SP_MediaPause: return "pause";
    case QStyle::SP_MediaSkipForward: return "skip_next";
    case QStyle::SP_MediaSkipBackward: return "skip_previous";
    case QStyle::SP_MediaSeekForward: return "fast_forward";
    case QStyle::SP_MediaSeekBackward: return "fast_rewind";
    case QStyle::SP_MediaVolume: return "volume_up";
    case QStyle::SP_MediaVolumeMuted: return "volume_off";
    default: return nullptr;
  }
}

// The proxy style takes ownership of the Fusion style created here.
KitStyle::KitStyle(const KitStyleColours& colours)
    : QProxyStyle(QStyleFactory::create("Fusion")), colours_(colours) {}

QIcon KitStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
  const char* glyph = standardGlyph(icon);
  if (glyph == nullptr) return QProxyStyle::standardIcon(icon, option, widget);
  // The four message box icons leave the plain icon colour: warnings share the error colour with
  // critical messages, questions share the primary one with information.
  QRgb colour = colours_.icon;
  if (icon == SP_MessageBoxCritical || icon == SP_MessageBoxWarning) colour = colours_.error;
  if (icon == SP_MessageBoxInformation || icon == SP_MessageBoxQuestion) colour = colours_.primary;
  return glyphIcon(QString::fromLatin1(glyph), QColor::fromRgba(colour));
}

void KitStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
  switch (element) {
    case PE_FrameFocusRect: return drawFocusRing(option, painter, widget);
    case PE_IndicatorCheckBox: return drawCheckBox(option, painter);
    case PE_IndicatorRadioButton: return drawRadioMark(option, painter);
    default: return QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
}

// Two bands along the control's edge, the ring's colour outside and the
// page's inside: on whatever the control is filled with, one of them stands
// out.
void KitStyle::drawFocusRing(const QStyleOption* option, QPainter* painter, const QWidget* widget) const {
  // Without a widget, or for one that matches none of the cases below, the ring keeps the option's
  // rect and a radius of 4.
  QRectF edge = option->rect;
  qreal radius = 4;
  if (widget != nullptr) {
    // The dynamic property "focusRadius" does two things: being set makes the ring follow the
    // whole widget, and its value overrides the radius chosen by type.
    const QVariant asked = widget->property("focusRadius");
    // Matched by the class name in the meta-object, which needs no header of the card; if that
    // class is renamed or moved to another namespace, this string has to follow.
    const bool card = widget->inherits("tamvio::ui::Card");
    if (qobject_cast<const QAbstractButton*>(widget) != nullptr || card || asked.isValid()) {
      // The whole control, not only the text the toolkit would outline.
      edge = widget->rect();
      if (card) {
        // The margin comes off above and below, not at the sides: a card 100 high with a margin of
        // 4 gets a ring 92 high at full width.
        edge.adjust(0, colours_.cardMargin, 0, -colours_.cardMargin);
        radius = colours_.cardRadius;
      } else if (qobject_cast<const QToolButton*>(widget) != nullptr) {
        // Half the shorter side makes a circle on a square tool button and a pill on a wide one.
        radius = std::min(edge.width(), edge.height()) / 2;
      } else if (widget->inherits("QPushButton")) {
        radius = colours_.buttonRadius;
      } else {
        radius = 8;
      }
      if (asked.isValid()) radius = asked.toReal();
    }
  }
  // Each step inwards takes the band's width off the radius too, which keeps the curves
  // concentric: an edge radius of 12 goes on with 10 and 8.
  const QRectF middle = edge.adjusted(kRingBand, kRingBand, -kRingBand, -kRingBand);
  const QRectF inner = middle.adjusted(kRingBand, kRingBand, -kRingBand, -kRingBand);
  const QPainterPath outerPath = rounded(edge, radius);
  const QPainterPath middlePath = rounded(middle, radius - kRingBand);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  // Subtracting the inner path leaves a frame to fill, so the middle of the control keeps what is
  // already painted there.
  painter->fillPath(outerPath.subtracted(middlePath), QColor::fromRgba(colours_.ring));
  painter->fillPath(middlePath.subtracted(rounded(inner, radius - 2 * kRingBand)),
                    QColor::fromRgba(colours_.ringInner));
  painter->restore();
}

void KitStyle::drawCheckBox(const QStyleOption* option, QPainter* painter) const {
  // A partly checked box counts as on: it is filled like a checked one and differs in its mark, a
  // bar instead of a tick.
  const bool on = option->state & (State_On | State_NoChange);
  const bool enabled = option->state & State_Enabled;
  // KitStyleColours has no tones for disabled marks, so the palette's disabled text colour stands
  // in for both border and fill.
  const QColor disabled = option->palette.color(QPalette::Disabled, QPalette::WindowText);
  const QRectF box = QRectF(option->rect).adjusted(1, 1, -1, -1);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  if (!on) {
    painter->setPen(QPen(enabled ? QColor::fromRgba(colours_.boxBorder) : disabled, 2));
    painter->setBrush(Qt::NoBrush);
    // The pen is 2 wide and centred on the path, so the frame goes 1 further in to end where the
    // filled box does. In an 18 pixel indicator the box is 16 wide and this path 14, which the pen
    // widens to 16 again.
    painter->drawRoundedRect(box.adjusted(1, 1, -1, -1), 2, 2);
  } else {
    painter->setPen(Qt::NoPen);
    painter->setBrush(enabled ? QColor::fromRgba(colours_.boxFill) : disabled);
    painter->drawRoundedRect(box, 2, 2);
    QPen mark(QColor::fromRgba(colours_.onBoxFill), 2);
    mark.setCapStyle(Qt::SquareCap);
    mark.setJoinStyle(Qt::MiterJoin);
    painter->setPen(mark);
    const qreal w = box.width(), h = box.height();
    const QPointF at = box.topLeft();
    if (option->state & State_NoChange) {
      // In a box of 16 the bar runs from 4 to 12 at half height.
      painter->drawLine(at + QPointF(w * 0.25, h * 0.5), at + QPointF(w * 0.75, h * 0.5));
    } else {
      // Fractions of the box, so the tick scales with it: in a box of 16 it goes from about (3.5,
      // 8.3) down to (6.7, 11.5) and up to (12.5, 5.1).
      const QPointF tick[] = {at + QPointF(w * 0.22, h * 0.52), at + QPointF(w * 0.42, h * 0.72),
                              at + QPointF(w * 0.78, h * 0.32)};
      painter->drawPolyline(tick, 3);
    }
  }
  painter->restore();
}

// The ring in the check box's colours: Fusion's own, drawn from the palette's
// base and window, all but disappears on a dark card.
void KitStyle::drawRadioMark(const QStyleOption* option, QPainter* painter) const {
  const bool on = option->state & State_On;
  const bool enabled = option->state & State_Enabled;
  const QColor disabled = option->palette.color(QPalette::Disabled, QPalette::WindowText);
  const QColor ring = !enabled ? disabled : QColor::fromRgba(on ? colours_.boxFill : colours_.boxBorder);
  // The largest centred square in the rect keeps the mark a circle when the rect isn't square: 24
  // by 18 gives a side of 18, starting 3 from the left.
  const qreal side = std::min(option->rect.width(), option->rect.height());
  const QRectF circle(QPointF(option->rect.x() + (option->rect.width() - side) / 2,
                              option->rect.y() + (option->rect.height() - side) / 2),
                      QSizeF(side, side));
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(QPen(ring, 2));
  painter->setBrush(Qt::NoBrush);
  // With half the pen outside the path, a side of 18 gives a ring 16 across, the same as the check
  // box.
  painter->drawEllipse(circle.adjusted(2, 2, -2, -2));
  if (on) {
    painter->setPen(Qt::NoPen);
    painter->setBrush(ring);
    // This is a radius, as drawEllipse() takes with a centre: 18 gives 5.04, a dot about 10 across
    // in an opening of 12.
    const qreal dot = side * 0.28;
    painter->drawEllipse(circle.center(), dot, dot);
  }
  painter->restore();
}

// The four metrics answer alike, so check boxes and radio marks are square and line up with each
// other, and layouts reserve the same space that the painters are given.
int KitStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  if (metric == PM_IndicatorWidth || metric == PM_IndicatorHeight || metric == PM_ExclusiveIndicatorWidth ||
      metric == PM_ExclusiveIndicatorHeight) {
    return kCheckBoxSize;
  }
  return QProxyStyle::pixelMetric(metric, option, widget);
}

int KitStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                        QStyleHintReturn* returnData) const {
  // Buttons of dialogs carry their words only, as every other button does.
  if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 0;
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}

// The base class polishes first. A button polished again gets no second ring, because
// FocusRing::of() returns the one it has. The focus policy counts as it stands at this moment, so
// a button that is to have a ring needs its policy set before.
void KitStyle::polish(QWidget* widget) {
  QProxyStyle::polish(widget);
  if (qobject_cast<QToolButton*>(widget) != nullptr && widget->focusPolicy() != Qt::NoFocus) FocusRing::of(widget);
}

}  // namespace tamvio::ui::theme
