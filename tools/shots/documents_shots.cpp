/*
 * Wraps the documents list in a widget that owns the shop it reads. The exported functions differ
 * only in the document type and in whether the due filter is clicked once the list is built.
 */
#include "documents_shots.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "features/documents/documents_screen.h"
#include "l10n/app_localizations.h"
#include "shot_shop.h"

namespace tamvio::shots {

namespace {

// Owns the sample shop for as long as the page shows it.
class DocumentsShot : public QWidget {
public:
  // The members below are initialised before this body runs, so the context is complete when the
  // page receives it.
  DocumentsShot(ShotContext& context, const std::string& type, bool dueOnly) : texts_(context.texts) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    page_ = new features::documents::DocumentsScreen(documents_, type, this);
    column->addWidget(page_);
    if (dueOnly) {
      if (auto* due = page_->findChild<QPushButton*>("filter-due")) due->click();
    }
  }
  // Left to QWidget, the page would be deleted only after the members, with the shop already gone.
  ~DocumentsShot() override { delete page_; }  // before the graph it reads
  DocumentsShot(const DocumentsShot&) = delete;
  DocumentsShot& operator=(const DocumentsShot&) = delete;

private:
  // Only a reference: the texts of the shot context must outlive this widget.
  const l10n::AppLocalizations& texts_;
  // Must stay declared above the context, whose initialiser takes the graph and clock from it.
  ShotShop shop_;
  features::documents::DocumentsContext documents_{.graph = shop_.graph,
                                                   .texts = [this]() -> const l10n::AppLocalizations& { return texts_; },
                                                   .router = [this]() -> app::Router& { return shop_.router; },
                                                   .clock = shop_.clock};
  QWidget* page_ = nullptr;
};

}  // namespace

QWidget* documentsShot(ShotContext& context) { return new DocumentsShot(context, "sale", false); }
QWidget* documentsDueShot(ShotContext& context) { return new DocumentsShot(context, "sale", true); }
QWidget* documentsEmptyShot(ShotContext& context) { return new DocumentsShot(context, "debit_note", false); }

}  // namespace tamvio::shots
