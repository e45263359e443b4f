#pragma once
// A dialog's frame in the kit: a fixed-width dialog with a title and its
// buttons at the bottom right, a scroll area as tall as its content up to a
// limit or up to the screen, and the note under a field.
#include <QtWidgets/QDialog>
#include <QtWidgets/QScrollArea>

#include <optional>
#include <string>

class QBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tamvio::ui {

// A field's message under it: shown with the text, hidden without one.
void showNote(QLabel* label, const std::optional<std::string>& message);

// A scroll area whose wished height is its content's at the given width
// (the dialog's fixed one), at most `limit`.
class FitScroll : public QScrollArea {
public:
  FitScroll(int width, int limit, QWidget* parent);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

private:
  int width_;
  int limit_;
};

// A scroll area for a dialog's content that grows with it up to the free
// height of the dialog's screen, the dialog kept as tall as that content
// needs and on its screen: when it opens (its texts then have their real
// sizes) and whenever the content lays itself out again (a choice made, a
// group opened, a note shown). Its content is set with setWidget before the
// dialog opens; the caller adds it to the dialog's layout.
FitScroll* screenTallScroll(QDialog* dialog, int dialogWidth);

// Takes the holder's child widgets out of its layout; they go once the event
// that asked (perhaps a tap on one of them) is over.
void clearChildren(QWidget* holder);

// The width of a picker's content: its dialog's less the side margins.
int contentWidth(int dialogWidth);

// Names the dialog and lays it out: its title (also the window's), the
// returned column for the content, and a row of buttons at the bottom right;
// `width` wide.
QVBoxLayout* pickerFrame(QDialog* dialog, const char* name, const QString& title, int width, QBoxLayout** buttons);

// Makes the dialog as tall as its content needs at its fixed width.
void fitHeight(QDialog* dialog);

// A button of the theme's kind ("text", "outlined", "chip"; null: filled).
QPushButton* pickerButton(const QString& text, const char* kind, const QString& objectName, QWidget* parent);

}  // namespace tamvio::ui
