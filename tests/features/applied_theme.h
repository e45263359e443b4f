#pragma once
// The look applied to the whole test application for a while, as the program
// applies it: style, palette, style sheet and base font.
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleFactory>

#include "ui/theme/app_theme.h"

namespace tamvio::testing {

// The theme on the whole application while it lives; what was there before afterwards.
class AppliedTheme {
public:
  explicit AppliedTheme(const ui::theme::AppTheme& theme)
      : styleName_(QApplication::style()->name()), palette_(QApplication::palette()), font_(QApplication::font()),
        styleSheet_(qApp->styleSheet()) {
    theme.applyTo(*qApp);
  }
  ~AppliedTheme() {
    qApp->setStyleSheet(styleSheet_);
    if (QStyle* before = QStyleFactory::create(styleName_)) QApplication::setStyle(before);
    QApplication::setPalette(palette_);
    QApplication::setFont(font_);
  }
  AppliedTheme(const AppliedTheme&) = delete;
  AppliedTheme& operator=(const AppliedTheme&) = delete;

private:
  QString styleName_;
  QPalette palette_;
  QFont font_;
  QString styleSheet_;
};

}  // namespace tamvio::testing
