/*
 * Shows a draft's note on a button and lets it be rewritten in a dialog. The base button keeps the
 * full line apart from the text on display, so a resize can cut it afresh. A click starts a
 * detached coroutine that opens the dialog with the current note and waits for it to close. The
 * answer then goes into the host's draft, the host is touched and the button shows the note again.
 */
#include "features/bill/page/note_button.h"

#include <QtCore/QPointer>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>

#include <algorithm>
#include <memory>

#include <QCoro/QCoroTask>

#include "app/errors/error_hooks.h"
#include "app/root/page_context.h"
#include "core/text.h"
#include "features/bill/rules/bill_draft.h"
#include "features/bill/page/bill_page_host.h"
#include "features/bill/repeat/schedule_dialog.h"
#include "l10n/areas/bill_page.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/modal_dialog.h"
#include "ui/qt_text.h"

namespace tamvio::features::billpage {

namespace {

// Compared with QString::size(), which counts UTF-16 units, so an emoji can take two of the 500.
constexpr int noteLimit = 500;
constexpr int noteWidth = 420;
constexpr int noteLines = 3;

using ui::qtext;

// The note as written, or nothing when the dialog was cancelled.
QCoro::Task<std::optional<std::string>> writeNote(QWidget* parent, const l10n::BillPageTexts& texts,
                                                  std::string current) {
  QVBoxLayout* column = nullptr;
  QPointer<QDialog> dialog = ui::modalDialog(parent, "bp-note-dialog", qtext(texts.billNote()), &column);
  auto* field = new QPlainTextEdit(dialog);
  field->setObjectName("bp-note-text");
  field->setPlaceholderText(qtext(texts.billNoteHint()));
  field->setPlainText(qtext(current));
  // Tab moves on to the dialog's buttons instead of writing a tab into the note.
  field->setTabChangesFocus(true);
  field->setFixedWidth(noteWidth);
  field->setFixedHeight(field->fontMetrics().lineSpacing() * noteLines + 2 * field->frameWidth() + 8);
  // At most 500 characters: what is typed beyond them is cut off.
  QObject::connect(field, &QPlainTextEdit::textChanged, field, [field] {
    const QString text = field->toPlainText();
    if (text.size() <= noteLimit) return;
    // setPlainText would emit textChanged and enter this handler again. It also puts the cursor at
    // the start, hence the move to the end.
    const QSignalBlocker quiet(field);
    field->setPlainText(text.left(noteLimit));
    field->moveCursor(QTextCursor::End);
  });
  column->addWidget(field);
  // Shared by the button's callback and this coroutine. It stays empty on cancel, while a note
  // cleared and confirmed gives an empty string, which edit() treats differently.
  auto written = std::make_shared<std::optional<std::string>>();
  repeat::addCancelOrGo(dialog, column, texts, "bp-note-cancel", texts.done(), "bp-note-done",
                        [field, written] { *written = core::trim(field->toPlainText().toStdString()); });
  field->setFocus();
  co_await ui::openUntilClosed(dialog);
  co_return *written;
}

}  // namespace

LineButton::LineButton(QWidget* parent) : QPushButton(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void LineButton::setLine(const QString& line) {
  // Line breaks and runs of spaces become single spaces, so a note of several lines fits on one.
  line_ = line.simplified();
  fit();
}

void LineButton::resizeEvent(QResizeEvent* event) {
  QPushButton::resizeEvent(event);
  fit();
}

void LineButton::fit() {
  // The room the style leaves for the text: inside its padding, less the icon and its gap.
  QStyleOptionButton option;
  initStyleOption(&option);
  const int contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width();
  const int iconRoom = icon().isNull() ? 0 : iconSize().width() + 4;
  // With contents 200 wide and a 16 wide icon, 200 - 20 - 4 leaves 176 for the text; a very narrow
  // button gives 0, not a negative width.
  const int room = std::max(0, contents - iconRoom - 4);
  const QString shown = fontMetrics().elidedText(line_, Qt::ElideRight, room);
  if (text() != shown) setText(shown);
  // While it is cut the whole line is the tool tip; an owner's own tip is left alone otherwise.
  const bool cut = shown != line_;
  if (cut) {
    setToolTip(line_);
  } else if (tipIsLine_) {
    setToolTip(QString());
  }
  // Remembered so that a later fit with enough room clears only a tip that was set here.
  tipIsLine_ = cut;
}

NoteButton::NoteButton(BillPageHost& host, QWidget* parent) : LineButton(parent), host_(host) {
  setObjectName("bp-note");
  setProperty("kind", "outlined");
  setIcon(ui::glyphIcon("notes", palette().color(QPalette::ButtonText)));
  connect(this, &QPushButton::clicked, this, [this] { edit(); });
  sync();
}

void NoteButton::sync() {
  const BillDraft* draft = host_.draft();
  const QString note = draft && draft->notes ? qtext(*draft->notes) : QString();
  setLine(note.isEmpty() ? qtext(l10n::BillPageTexts::of(host_.context().texts()).addBillNote()) : note);
  if (!note.isEmpty()) setToolTip(note);  // the whole note, even where it fits
}

void NoteButton::edit() {
  BillDraft* draft = host_.draft();
  if (!draft) return;
  QPointer<NoteButton> guard(this);
  // The coroutine's lambda captures nothing: what it needs after the wait is passed as parameters,
  // which live in its frame.
  app::detached(
      [](QPointer<NoteButton> self, BillPageHost& host, std::string current) -> QCoro::Task<> {
        const auto written = co_await writeNote(self, host.context().texts(), std::move(current));
        if (!self || !written || !host.shown() || !host.draft()) co_return;
        // A note trimmed to nothing is stored as no note, not as an empty string.
        host.draft()->notes = written->empty() ? std::nullopt : std::optional(*written);
        host.touch();
        self->sync();
      }(guard, host_, draft->notes.value_or("")),
      [guard, &host = host_](const std::exception_ptr& failure) {
        if (guard) ui::showErrorOver(guard->window(), host.context().texts(), failure);
      });
}

}  // namespace tamvio::features::billpage
