#pragma once
// The parts the sign-in screens share: buttons in the theme's kinds, the
// app bar, the page column, and the one-action-at-a-time rule of
// screens that talk to the server.
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include "ui/qt_text.h"

class QPushButton;
class QVBoxLayout;
class QWidget;

namespace tamvio::l10n {
class SigninTexts;
}

namespace tamvio::features::signin {

// Goes to a path of the router.
using Go = std::function<void(std::string_view path)>;

using ui::qtext;

// kind: "outlined", "text", or nullptr for the filled button.
QPushButton* makeButton(const QString& text, const char* kind, const char* objectName);
// A round button with one icon of the icon font.
QPushButton* iconButton(const QString& glyph, const char* objectName);

// A card that is a button: leading picture, title, optional subtitle and a trailing picture.
QPushButton* cardButton(const char* objectName, QWidget* leading, const QString& title, const QString& subtitle,
                        QWidget* trailing);

// A row with a back arrow (when `back` is given; object name "back"), a title
// and the actions at its end.
QWidget* appBar(const QString& title, std::function<void()> back, QWidget* action = nullptr);

// Lays the page out: the app bar (when given) above a scrolling column at
// most maxWidth wide, centred across. Returns the column's layout.
QVBoxLayout* pageColumn(QWidget* page, int maxWidth, QWidget* bar = nullptr);

// A message bar over the screen's window (made there when it has none), so
// that it stays when the redirect replaces the screen right after.
void showMessageOver(QWidget* screen, const l10n::SigninTexts& texts, const QString& text);
void showErrorOver(QWidget* screen, const l10n::SigninTexts& texts, const std::exception_ptr& failure);

// Hands a failure nobody on the screen handles to the application's error
// handling, from the event loop.
void reportUnhandled(std::exception_ptr failure);

// One server action of a screen: setBusy(true), the action, a failure shown
// with showErrorOver, setBusy(false); nothing is touched once `screen` is gone.
// True when the action succeeded. The caller keeps the functions until it ends.
QCoro::Task<bool> runBusy(QWidget* screen, const l10n::SigninTexts& texts,
                          const std::function<void(bool)>& setBusy, const std::function<QCoro::Task<void>()>& action);

}  // namespace tamvio::features::signin
