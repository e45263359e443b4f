#pragma once
// What the firm dialog and the godown form share: a dialog with a title, its
// column of fields, Cancel and a default Save, and a message bar of its own;
// text fields with their label as hint, the error line under a field, and a
// GSTIN field that types in capitals.
#include <optional>
#include <string>

class QBoxLayout;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;
class QString;

namespace tamvio::l10n {
class CommonTexts;
}

namespace tamvio::features::godowns {

struct PlaceForm {
  QDialog* dialog = nullptr;      // named `name`, deleted when closed
  QVBoxLayout* column = nullptr;  // the fields, top to bottom
  QPushButton* save = nullptr;    // "<name>-save", the default button
  QPushButton* cancel = nullptr;  // "<name>-cancel", rejects
  QBoxLayout* buttons = nullptr;  // the row at the bottom right
};

// The buttons are made last by `finish`, so that Tab reaches them after the fields.
PlaceForm placeForm(QWidget* view, const char* name, const QString& title, int width);
void finish(PlaceForm& form, const l10n::CommonTexts& texts);
// Puts the buttons side by side, or one above the other where they do not
// fit so; again after a button's text changed.
void fitButtons(PlaceForm& form);

QLineEdit* formField(PlaceForm& form, const char* name, const QString& label, const std::optional<std::string>& start,
                     int most = 0);
QLabel* formNote(PlaceForm& form, const char* name);
// Typed letters turn to capitals where the cursor is.
void typeInCapitals(QLineEdit* field);

}  // namespace tamvio::features::godowns
