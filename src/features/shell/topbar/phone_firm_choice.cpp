/*
 * Shows the current firm view as a button's text and offers the others in a bottom sheet. The
 * graph's notices run redraw, which listens to the business row anew and then calls redrawText; a
 * change to that row or to the language needs only redrawText.
 */
#include "features/shell/topbar/phone_firm_choice.h"

#include <QtCore/QEvent>
#include <QtWidgets/QVBoxLayout>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "features/shell/topbar/firm_choice.h"
#include "l10n/areas/shell_topbar.h"
#include "ui/bottom_sheet.h"
#include "ui/qt_text.h"

namespace tamvio::features::topbar {
namespace {

using ui::qtext;

}  // namespace

PhoneFirmChoice::PhoneFirmChoice(app::PageContext& context, QWidget* parent)
    : QPushButton(parent), context_(context) {
  setObjectName("phone-firm");
  setProperty("kind", "text");
  setFlat(true);
  connect(this, &QPushButton::clicked, this, [this] { openSheet(); });
  for (app::Notice* notice : {&context_.graph.businessChanged, &context_.graph.firmsChanged}) {
    listenings_.push_back(notice->listen([this] { redraw(); }));
  }
  redraw();
}

PhoneFirmChoice::~PhoneFirmChoice() = default;

void PhoneFirmChoice::redraw() {
  // Stopped first, so that no listening on the previous business's row remains when business()
  // throws.
  businessRowListening_.stop();
  try {
    businessRowListening_ = context_.graph.views().business()->changed.listen([this] { redrawText(); });
  } catch (const app::NoBusinessOpen&) {
    // no firms without a business
  }
  redrawText();
}

void PhoneFirmChoice::changeEvent(QEvent* event) {
  QPushButton::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) redrawText();
}

void PhoneFirmChoice::redrawText() {
  setVisible(firmChoiceShown(context_.graph));
  const std::string view = firmView(context_.graph);
  // "All firms" stays as the text when the view is empty or its id is not among the user's firms.
  // With firms f1 and f2 and the view "f2", the name of f2 replaces it.
  std::string name = l10n::ShellTopbarTexts::of(context_.texts()).allFirms();
  for (const auto& [id, firmName] : myFirms(context_.graph))
    if (!view.empty() && id == view) name = firmName;
  setText(qtext(name) + QString::fromUtf8(" \u25BE"));
}

// The sheet deletes itself on closing, so the returned pointer must not be used after that.
ui::BottomSheet* PhoneFirmChoice::openSheet() {
  auto* sheet = new ui::BottomSheet(window());
  sheet->setObjectName("phone-firm-sheet");
  sheet->setAttribute(Qt::WA_DeleteOnClose);
  const std::string view = firmView(context_.graph);
  // The empty id of the first entry is the value chooseFirmView takes as all firms, and it equals
  // firmView's answer for them, which puts the check mark there.
  std::vector<std::pair<std::string, std::string>> entries{{"", l10n::ShellTopbarTexts::of(context_.texts()).allFirms()}};
  for (auto& firm : myFirms(context_.graph)) entries.push_back(std::move(firm));
  for (const auto& [id, name] : entries) {
    auto* entry = new QPushButton(qtext(name), sheet);
    entry->setObjectName(qtext("phone-firm-" + (id.empty() ? std::string("all") : id)));
    entry->setProperty("kind", "text");
    entry->setCheckable(true);
    entry->setChecked(id == view);
    if (id == view) entry->setText(qtext(name) + QString::fromUtf8("  \u2713"));
    // The id is captured by value because `entries` is gone by the time of the click. close()
    // defers the deletion to the event loop, so the captures are still valid for chooseFirmView.
    connect(entry, &QPushButton::clicked, sheet, [this, sheet, id] {
      sheet->close();
      chooseFirmView(context_.graph, id);
    });
    sheet->content()->addWidget(entry);
  }
  sheet->show();
  return sheet;
}

}  // namespace tamvio::features::topbar
