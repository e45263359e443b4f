/*
 * Shows the current look, mode and text size and lets the person change them. The controls hold no
 * settings of their own: a click goes to the shared LookNotifier, whose change notice comes back
 * to LookTile::refresh and to the summary line of the settings tile. So the swatches, segments and
 * size buttons are set from the notifier's value and not from the click. ThemeScreen picks the
 * notifier first, since the tile reads its value while it is being built.
 */
#include "features/settings/theme_screen.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "app/root/page_context.h"
#include "ui/theme/app_theme.h"
#include "l10n/areas/settings.h"
#include "ui/dialog_frame.h"
#include "ui/flow_layout.h"
#include "ui/icon_glyph.h"
#include "ui/narrow.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/segmented_switch.h"

namespace tamvio::features::settings {
namespace {

using ui::theme::AppLook;
using app::LookMode;
using ui::qtext;

// Both measuring and painting use this width and the panel height, so a change here moves the name
// and the tick together.
constexpr int kSwatchWidth = 168;
constexpr int kPanelHeight = 64;
constexpr int kNarrowWidth = 600;

// Rounds instead of cutting: 1.15 * 100 is slightly below 115 as a double, and a plain cast would
// show 114.
int percent(double scale) { return int(std::lround(scale * 100)); }

QString percentText(double scale) { return QString::number(percent(scale)) + "%"; }

// One look as a small window in that look's own colours; the current one
// carries a wide border in the interface's primary colour and a tick.
class LookSwatch : public QAbstractButton {
public:
  LookSwatch(AppLook look, QString name, QWidget* parent) : QAbstractButton(parent), look_(look), name_(std::move(name)) {
    setObjectName(QString("look-") + QString::fromLatin1(app::lookKey(look).data(), int(app::lookKey(look).size())));
    setAccessibleName(name_);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Being checked means being the look in use; refresh() sets it on every swatch, and paintEvent
    // reads it.
    setCheckable(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // The weight is set on the widget itself, so sizeHint measures the name with the same font
    // that paintEvent draws it in.
    QFont bold = font();
    bold.setWeight(QFont::DemiBold);
    setFont(bold);
  }

  // At least two lines for the name; the row makes its swatches as high as its highest.
  QSize sizeHint() const override {
    const QFontMetrics metrics(font());
    // The 44 taken off keeps the name clear of the tick: text runs from 10 to 134, and the tick
    // starts at 168 - 30 = 138. The height of 1000 only gives the wrapping room to grow.
    const int text = std::max(2 * metrics.lineSpacing(),
                              metrics.boundingRect(QRect(0, 0, kSwatchWidth - 44, 1000), Qt::TextWordWrap, name_).height());
    // With a line spacing of 16, a short name gets 2 * 16 = 32, and the swatch is 8 + 64 + 8 + 32
    // + 10 = 122 high.
    return {kSwatchWidth, 8 + kPanelHeight + 8 + text + 10};
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool current = isChecked();
    // The interface is dark when its window colour is; the swatch follows it.
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    // Two colour sources are mixed from here on: the small window inside is painted from this
    // look's own scheme, while frame, name, focus line and tick use the interface's palette.
    const ui::theme::AppTheme theme = dark ? ui::theme::AppTheme::dark(look_) : ui::theme::AppTheme::light(look_);
    const auto& scheme = theme.scheme();
    const qreal border = current ? 2.5 : 1.0;
    // A pen is centred on its path, so the frame is moved in by half its width (1.25 for the
    // current look); otherwise the outer half would be cut off at the widget's edge.
    const QRectF outer = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    painter.setPen(QPen(current ? palette().color(QPalette::Highlight) : palette().color(QPalette::Mid), border));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRoundedRect(outer, 10, 10);
    // Focus has a dashed line of its own inside the frame, so keyboard users can tell the focused
    // swatch from the chosen one.
    if (hasFocus()) {
      painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DashLine));
      painter.setBrush(Qt::NoBrush);
      painter.drawRoundedRect(outer.adjusted(3, 3, -3, -3), 8, 8);
    }
    const QRectF panel(8, 8, width() - 16, kPanelHeight);
    QPainterPath clip;
    clip.addRoundedRect(panel, 6, 6);
    // The clip rounds the corners of the fills below. It has to be undone by restore() before the
    // name and tick are drawn, because they lie outside the panel.
    painter.save();
    painter.setClipPath(clip);
    painter.fillRect(panel, QColor::fromRgb(scheme.surfaceContainerLow));
    painter.fillRect(QRectF(panel.left(), panel.top(), panel.width(), 10), QColor::fromRgb(scheme.primary));
    const QColor bar = QColor::fromRgb(scheme.outlineVariant);
    painter.fillRect(QRectF(panel.left() + 10, panel.top() + 22, panel.width() * 0.55, 8), bar);
    painter.fillRect(QRectF(panel.left() + 10, panel.top() + 38, panel.width() * 0.35, 8), bar);
    // This local hides the palette() method for the rest of the function, which is why the later
    // calls are written this->palette(). A look without a palette of its own takes the scheme's
    // tertiary colour as accent.
    const auto palette = ui::theme::lookPalette(look_);
    const QColor accent = QColor::fromRgb(palette ? palette->accent : scheme.tertiary);
    painter.fillRect(QRectF(panel.right() - 30, panel.bottom() - 26, 18, 18), accent);
    painter.restore();
    painter.setPen(this->palette().color(QPalette::WindowText));
    // Starts at 8 + 64 + 6 = 78 and reaches down to the bottom edge, so a swatch stretched to its
    // row's height gives the name the extra space.
    const QRect text(10, 8 + kPanelHeight + 6, kSwatchWidth - 44, height() - kPanelHeight - 14);
    painter.drawText(text, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, name_);
    if (current) {
      const QRectF tick(width() - 30, 8 + kPanelHeight + 6, 20, 20);
      painter.setPen(Qt::NoPen);
      painter.setBrush(this->palette().color(QPalette::Highlight));
      painter.drawEllipse(tick);
      painter.setPen(this->palette().color(QPalette::HighlightedText));
      // The icon font is set only now, after the name has been drawn in the widget's own font.
      painter.setFont(ui::iconFont(16));
      painter.drawText(tick, Qt::AlignCenter, "check");
    }
  }

private:
  AppLook look_;
  QString name_;
};

// A square button with the glyph alone (the kit's push buttons are as wide as a word).
QToolButton* sizeButton(const QString& icon, const QString& tip, const char* name, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setIcon(ui::glyphIcon(icon, parent->palette().color(QPalette::ButtonText)));
  button->setIconSize(QSize(24, 24));
  button->setToolTip(tip);
  // There is no text on the button, so the tip also serves as the name a screen reader gives.
  button->setAccessibleName(tip);
  button->setFixedSize(48, 40);
  return button;
}

}  // namespace

std::string lookName(const l10n::SettingsTexts& t, AppLook look) {
  switch (look) {
    case AppLook::royal: return t.lookRoyal();
    case AppLook::ruby: return t.lookRuby();
    case AppLook::ocean: return t.lookOcean();
    case AppLook::plum: return t.lookPlum();
    case AppLook::charcoal: return t.lookCharcoal();
    case AppLook::classic: return t.lookClassic();
  }
  // Reached only by a value outside the enum; a new look needs its own case above or it would be
  // shown under royal's name.
  return t.lookRoyal();
}

std::string lookModeText(const l10n::SettingsTexts& t, LookMode mode) {
  switch (mode) {
    case LookMode::system: return t.modeSystem();
    case LookMode::light: return t.modeLight();
    case LookMode::dark: return t.modeDark();
  }
  return t.modeSystem();
}

std::string lookSummary(const l10n::SettingsTexts& t, const app::LookSettings& settings) {
  return lookName(t, settings.look) + " · " + lookModeText(t, settings.mode) + " · " + t.textSize() + " " +
         std::to_string(percent(settings.textScale)) + "%";
}

ThemeSettingsTile::ThemeSettingsTile(app::LookNotifier& look, const l10n::SettingsTexts& t, QWidget* parent)
    : TileRow("palette", qtext(t.theme()), qtext(lookSummary(t, look.value())), parent), look_(look), texts_(t) {
  showForward();
  // The notifier and the texts are held by reference, so both must outlive the tile.
  listening_ = look.changed.listen([this] { setSubtitle(qtext(lookSummary(texts_, look_.value()))); });
}

LookTile::LookTile(app::LookNotifier& look, const l10n::SettingsTexts& t, QWidget* parent)
    : QWidget(parent), look_(look), texts_(t) {
  setObjectName("look-tile");
  auto* column = new QVBoxLayout(this);
  column->setSpacing(16);
  auto* heading = new QHBoxLayout;
  heading->addWidget(ui::iconLabel("palette", 24, "primary", this));
  auto* title = ui::plainLabel(t.look(), {.style = "titleMedium", .wraps = true}, this);
  title->setObjectName("look-heading");
  heading->addWidget(title, 1);
  column->addLayout(heading);

  auto* swatchHolder = new QWidget(this);
  auto* flow = new ui::FlowLayout(swatchHolder, 12, ui::FlowRows::fromLeft);
  // Swatches are stored in the order of kAllLooks, and refresh() pairs the two lists by index.
  for (AppLook each : ui::theme::kAllLooks) {
    auto* swatch = new LookSwatch(each, qtext(lookName(t, each)), swatchHolder);
    flow->addWidget(swatch);
    // Each control passes only the value it changes and std::nullopt for the other two.
    connect(swatch, &QAbstractButton::clicked, this, [this, each] { look_.save(each, std::nullopt, std::nullopt); });
    swatches_.push_back(swatch);
  }
  column->addWidget(swatchHolder);

  mode_ = new ui::SegmentedSwitch(
      {{"system", qtext(t.modeSystem())}, {"light", qtext(t.modeLight())}, {"dark", qtext(t.modeDark())}}, this);
  mode_->setObjectName("look-mode");
  // The order system, light, dark must match the icon and value arrays in refresh(), which are
  // read with the same index.
  for (const char* value : {"system", "light", "dark"}) {
    if (auto* part = mode_->findChild<QPushButton*>(QString("segment-") + value)) modeParts_.push_back(part);
  }
  connect(mode_, &ui::SegmentedSwitch::valueChanged, this, [this](const QString& value) {
    // Whatever is neither "light" nor "dark" counts as system.
    const LookMode mode = value == "light" ? LookMode::light : value == "dark" ? LookMode::dark : LookMode::system;
    look_.save(std::nullopt, mode, std::nullopt);
  });
  column->addWidget(mode_, 0, Qt::AlignLeft);

  sizeRow_ = new QWidget(this);
  auto* row = new QHBoxLayout(sizeRow_);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(ui::iconLabel("format_size", 24, "primary", sizeRow_));
  auto* words = new QVBoxLayout;
  words->setSpacing(0);
  auto* sizeTitle = ui::plainLabel(t.textSize(), {.style = "bodyLarge", .wraps = true}, sizeRow_);
  sizeTitle->setObjectName("text-size-title");
  words->addWidget(sizeTitle);
  auto* hint = ui::plainLabel(t.textSizeHint(), {.style = "bodySmall", .tone = "muted", .wraps = true}, sizeRow_);
  hint->setObjectName("text-size-hint");
  words->addWidget(hint);
  row->addLayout(words, 1);
  sizeControls_ = new QWidget(this);
  auto* controls = new QHBoxLayout(sizeControls_);
  controls->setContentsMargins(0, 0, 0, 0);
  smaller_ = sizeButton("text_decrease", qtext(t.textSmaller()), "text-smaller", sizeControls_);
  controls->addWidget(smaller_);
  size_ = ui::plainLabel(QString(), {.style = "titleMedium", .wraps = true}, sizeControls_);
  size_->setObjectName("text-size-value");
  size_->setAlignment(Qt::AlignCenter);
  // A fixed width keeps the buttons on both sides from shifting when the number goes from two
  // digits to three.
  size_->setFixedWidth(64);
  controls->addWidget(size_);
  bigger_ = sizeButton("text_increase", qtext(t.textBigger()), "text-bigger", sizeControls_);
  controls->addWidget(bigger_);
  normal_ = ui::pickerButton(qtext(t.textNormal()), "text", "text-normal", sizeControls_);
  controls->addWidget(normal_);
  row->addWidget(sizeControls_);
  column->addWidget(sizeRow_);
  sizeLine_ = new QWidget(this);
  auto* line = new QHBoxLayout(sizeLine_);
  line->setContentsMargins(40, 0, 0, 0);
  // The stretch stays last: resizeEvent inserts the controls before it, at index 0, which holds
  // them to the left.
  line->addStretch(1);
  column->addWidget(sizeLine_);
  sizeLine_->hide();
  column->addStretch(1);
  connect(smaller_, &QToolButton::clicked, this, [this] { look_.stepText(-1); });
  connect(bigger_, &QToolButton::clicked, this, [this] { look_.stepText(+1); });
  connect(normal_, &QPushButton::clicked, this, [this] { look_.save(std::nullopt, std::nullopt, 1.0); });
  listening_ = look.changed.listen([this] { refresh(); });
  // The first state is set by the same code as every later change.
  refresh();
}

void LookTile::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The window's width decides, not the tile's own: 599 is narrow, 600 is wide.
  const bool narrow = window()->width() < kNarrowWidth;
  // The controls move only when the limit is crossed. narrow_ starts as false, which matches the
  // wide arrangement made in the constructor.
  if (narrow == narrow_) return;
  narrow_ = narrow;
  // Narrow: the size controls go on a line of their own, indented under the row.
  auto* row = static_cast<QHBoxLayout*>(sizeRow_->layout());
  // The casts are unchecked, so both holders must keep the QHBoxLayout given to them in the
  // constructor.
  auto* line = static_cast<QHBoxLayout*>(sizeLine_->layout());
  if (narrow) {
    row->removeWidget(sizeControls_);
    // Adding the controls to the other layout also makes that layout's widget their parent, so
    // they show and hide with it.
    line->insertWidget(0, sizeControls_);
  } else {
    line->removeWidget(sizeControls_);
    row->addWidget(sizeControls_);
  }
  sizeLine_->setVisible(narrow);
  // The segments' icons depend on narrow_, so they are set again.
  refresh();
}

void LookTile::refresh() {
  const app::LookSettings& now = look_.value();
  for (std::size_t i = 0; i < swatches_.size(); ++i) {
    auto* swatch = static_cast<QAbstractButton*>(swatches_[i]);
    // setChecked does not emit clicked, so setting the state here does not lead back into save().
    swatch->setChecked(ui::theme::kAllLooks[i] == now.look);
    // Asks for a repaint even where the checked state stayed the same.
    swatch->update();
  }
  const char* mode = now.mode == LookMode::light ? "light" : now.mode == LookMode::dark ? "dark" : "system";
  mode_->setValue(mode);
  // Wide: each part its icon and the chosen one a tick; narrow: text only.
  const char* icons[] = {"brightness_auto", "light_mode", "dark_mode"};
  const char* values[] = {"system", "light", "dark"};
  for (std::size_t i = 0; i < modeParts_.size(); ++i) {
    QPushButton* part = modeParts_[i];
    if (narrow_) {
      part->setIcon(QIcon());
    } else {
      // qstrcmp compares the characters; == would compare only the two pointers.
      part->setIcon(ui::glyphIcon(qstrcmp(values[i], mode) == 0 ? "check" : icons[i],
                                  part->palette().color(QPalette::ButtonText)));
    }
  }
  size_->setText(percentText(now.textScale));
  // Each step button is off at its end of kTextSteps, and the reset button is off at exactly 1.0,
  // the value it saves.
  smaller_->setEnabled(now.textScale > app::kTextSteps.front());
  bigger_->setEnabled(now.textScale < app::kTextSteps.back());
  normal_->setEnabled(now.textScale != 1.0);
}

ThemeScreen::ThemeScreen(app::PageContext& context, QWidget* parent) : QWidget(parent) {
  setObjectName("theme-screen");
  const l10n::SettingsTexts& t = context.texts();
  if (context.look == nullptr) {
    // Without a notifier from the application the page makes its own from the preferences, and
    // calls build() before LookTile reads the value.
    ownLook_ = std::make_unique<app::LookNotifier>(context.preferences);
    ownLook_->build();
  }
  app::LookNotifier& look = context.look != nullptr ? *context.look : *ownLook_;
  auto* column = new QVBoxLayout(this);
  auto* title = ui::plainLabel(t.theme(), {.style = "titleLarge", .wraps = true}, this);
  title->setObjectName("theme-title");
  column->addWidget(title);
  auto* scroll = new QScrollArea(this);
  // The content follows the width of the view, so the swatches can wrap to fewer in a row as the
  // page gets narrower.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(new ui::Narrow(new LookTile(look, t), 820));
  column->addWidget(scroll, 1);
}

ThemeScreen::~ThemeScreen() = default;

}  // namespace tamvio::features::settings
