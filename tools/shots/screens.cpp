// Every screen that exists so far. A new screen adds one entry here.
#include "screens.h"

#include <QLabel>
#include <QVBoxLayout>
#include <stdexcept>

#include "app/errors/error_box.h"
#include "app/errors/guarded_part.h"
#include "app/startup/already_open_page.h"
#include "app/startup/bootstrap_gate.h"
#include "core/error_log.h"
#include "l10n/app_localizations.h"

namespace tamvio::shots {

namespace {

QString text(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

app::BootstrapGate* gate(ShotContext& context, app::BootstrapGate::State state) {
  auto* made = new app::BootstrapGate(context.texts);
  auto* pages = new QLabel(text(context.texts.appName()));
  pages->setAlignment(Qt::AlignCenter);
  made->setChild(pages);
  made->setState(state, text(context.texts.somethingWrong()),
                 "tamvio::data::sql::MissingRow: no business row 3f2a9c1e-0000-4000-8000-000000000001");
  return made;
}

}  // namespace

std::vector<Screen> screens() {
  return {
      {"already-open", {560, 360}, [](ShotContext& c) { return new app::AlreadyOpenPage(c.texts); }},
      {"error-box-in-a-page", {720, 480},
       [](ShotContext& c) {
         auto* page = new QWidget;
         auto* column = new QVBoxLayout(page);
         auto* title = new QLabel(text(c.texts.appName()));
         column->addWidget(title);
         column->addWidget(new app::GuardedPart(
             c.errorLog,
             []() -> QWidget* {
               throw std::runtime_error("the list of bills for 98765 43210 could not be read: total \u20b91,23,456.78");
             },
             &c.texts, [](const QByteArray&, const QString&) {}));
         column->addStretch(1);
         return page;
       }},
      {"error-box-small-slot", {300, 120},
       [](ShotContext& c) {
         return new app::FitBox(new app::ErrorBox(c.errorLog, std::nullopt,
                                                  {"std::runtime_error: the chart could not be drawn", ""}, &c.texts,
                                                  {nullptr, [] {}}));
       }},
      {"bootstrap-running", {800, 500},
       [](ShotContext& c) { return gate(c, app::BootstrapGate::State::runningFirstTime); }},
      {"bootstrap-failed", {800, 500}, [](ShotContext& c) { return gate(c, app::BootstrapGate::State::failed); }},
      {"bootstrap-completed", {800, 500},
       [](ShotContext& c) { return gate(c, app::BootstrapGate::State::completedOnce); }},
  };
}

}  // namespace tamvio::shots
