/*
 * Lays out a centred column of brand mark, title, hint and button, and runs it as a window with
 * its own event loop. The page never ends the program itself: its button emits closeRequested, and
 * runAlreadyOpenApp turns that signal into exit code 0.
 */
#include "app/startup/already_open_page.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <string>
#include <vector>

#include "ui/theme/app_theme.h"
#include "ui/theme/brand_mark.h"
#include "l10n/areas/app_startup.h"
#include "l10n/localizations_delegate.h"
#include "ui/key_presses.h"
#include "ui/qt_text.h"

namespace tamvio::app {

using ui::qtext;

AlreadyOpenPage::AlreadyOpenPage(const l10n::AppStartupTexts& texts, QWidget* parent) : QWidget(parent) {
  setObjectName("already-open-page");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(32, 32, 32, 32);
  // This stretch and the equal one after the button share the spare height, which keeps the column
  // in the middle.
  outer->addStretch(1);
  outer->addWidget(new ui::theme::BrandMark(56, false), 0, Qt::AlignCenter);
  outer->addSpacing(16);
  auto* title = new QLabel(qtext(texts.alreadyOpen()));
  title->setObjectName("already-open");
  title->setAlignment(Qt::AlignCenter);
  title->setWordWrap(true);
  QFont large = title->font();
  // Relative to the inherited font, so a 10 point default gives a 16 point title.
  large.setPointSizeF(large.pointSizeF() * 1.6);
  title->setFont(large);
  outer->addWidget(title);
  outer->addSpacing(8);
  auto* hint = new QLabel(qtext(texts.alreadyOpenHint()));
  hint->setObjectName("already-open-hint");
  hint->setAlignment(Qt::AlignCenter);
  hint->setWordWrap(true);
  outer->addWidget(hint);
  outer->addSpacing(24);
  auto* close = new QPushButton(qtext(texts.close()));
  close->setObjectName("already-open-close");
  close->setProperty("filled", true);
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &AlreadyOpenPage::closeRequested);
  outer->addWidget(close, 0, Qt::AlignCenter);
  outer->addStretch(1);
}

int runAlreadyOpenApp(QApplication& app) {
  std::vector<std::string> preferred;
  // Qt lists the languages with the most preferred first, and that order is passed on unchanged.
  for (const QString& language : QLocale().uiLanguages()) preferred.push_back(language.toStdString());
  const auto texts = l10n::localizationsFor(l10n::resolveLocale(preferred));
  // Declared after the texts it is given, so the page is destroyed before they go out of scope.
  AlreadyOpenPage page(*texts);
  page.setWindowTitle(qtext(l10n::AppStartupTexts::of(*texts).appName()));
  page.setWindowIcon(ui::theme::brandMarkIcon());
  ui::theme::AppTheme::light(ui::theme::AppLook::royal).applyTo(page);  // fixed: nothing is read from storage
  page.resize(560, 360);
  ui::installKeyPresses(app);
  // Closing the window by its frame does not pass here: Qt ends the loop itself when the last
  // window closes.
  QObject::connect(&page, &AlreadyOpenPage::closeRequested, &app, [&app] { app.exit(0); });
  page.show();
  return app.exec();
}

}  // namespace tamvio::app
