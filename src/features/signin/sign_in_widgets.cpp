/*
 * Builds the widgets the sign-in screens are put together from, and runs their server actions. The
 * builders return widgets without a parent, which the caller places in a layout that takes them
 * over. Messages go to a host on the screen's window, so they do not depend on the screen staying
 * alive. An action runs between two calls of the screen's busy switch, and a failure ends up in
 * the same message host.
 */
#include "features/signin/sign_in_widgets.h"

#include <algorithm>

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "l10n/areas/signin.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/narrow.h"
#include "ui/plain_label.h"

namespace tamvio::features::signin {

QPushButton* makeButton(const QString& text, const char* kind, const char* objectName) {
  auto* button = new QPushButton(text);
  button->setObjectName(objectName);
  if (kind != nullptr) button->setProperty("kind", kind);
  return button;
}

QPushButton* iconButton(const QString& glyph, const char* objectName) {
  auto* button = makeButton(glyph, "text", objectName);
  button->setStyleSheet("font-family: 'Material Icons'; font-size: 24px; min-width: 40px; padding: 0;");
  button->setFixedSize(48, 48);
  return button;
}

namespace {

constexpr int kCardHeight = 72;

// A button as tall as the texts laid out in it need at its width.
class CardButton : public QPushButton {
public:
  // The flag in the size policy tells layouts that the height depends on the width, as the wrapped
  // texts need.
  CardButton() {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  // The size methods use layout() unchecked, so a layout has to be installed before the card is
  // first measured; cardButton does this right after creating it.
  QSize sizeHint() const override { return layout()->sizeHint().expandedTo({0, kCardHeight}); }
  QSize minimumSizeHint() const override { return layout()->minimumSize(); }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override {
    return std::max(kCardHeight, layout()->totalHeightForWidth(width));
  }
};

}  // namespace

QPushButton* cardButton(const char* objectName, QWidget* leading, const QString& title, const QString& subtitle,
                        QWidget* trailing) {
  auto* card = new CardButton;
  card->setObjectName(objectName);
  card->setProperty("kind", "outlined");
  auto* row = new QHBoxLayout(card);
  // The 8 above and the 8 below are the 16 taken off the strut: 56 + 8 + 8 gives the 72 of
  // kCardHeight. Change them together.
  row->setContentsMargins(16, 8, 16, 8);
  // Layouts ask the card's own layout for its height at a width, not the card: the floor holds there too.
  row->addStrut(kCardHeight - 16);
  row->setSpacing(16);
  row->addWidget(leading);
  auto* words = new QVBoxLayout;
  words->setSpacing(2);
  auto* heading = ui::plainLabel(title, {.style = "titleMedium", .wraps = true});
  heading->setObjectName("card-title");
  words->addWidget(heading);
  if (!subtitle.isEmpty()) {
    auto* line = ui::plainLabel(subtitle, {.style = "bodyMedium", .wraps = true});
    line->setObjectName("card-subtitle");
    ui::setTone(line, "muted");
    words->addWidget(line);
  }
  // Joining the card's layout makes the labels children of the card, so the search for children
  // below finds them too.
  row->addLayout(words, 1);
  if (trailing != nullptr) row->addWidget(trailing);
  // The card takes the clicks on its texts and pictures.
  for (auto* child : card->findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
  return card;
}

QWidget* appBar(const QString& title, std::function<void()> back, QWidget* action) {
  auto* bar = new QWidget;
  bar->setObjectName("app-bar");
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(8, 4, 8, 4);
  // An empty function means a page with nowhere to go back to, and no arrow is made.
  if (back) {
    auto* arrow = iconButton("arrow_back", "back");
    QObject::connect(arrow, &QPushButton::clicked, bar, std::move(back));
    row->addWidget(arrow);
  }
  auto* heading = ui::plainLabel(title, {.style = "titleLarge", .wraps = true});
  heading->setObjectName("app-bar-title");
  row->addWidget(heading, 1);
  if (action != nullptr) row->addWidget(action);
  return bar;
}

QVBoxLayout* pageColumn(QWidget* page, int maxWidth, QWidget* bar) {
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  if (bar != nullptr) outer->addWidget(bar);
  auto* scroll = new QScrollArea;
  scroll->setObjectName("page-scroll");
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(24, 16, 24, 24);
  column->setSpacing(12);
  scroll->setWidget(new ui::Narrow(body, maxWidth));
  // Has to follow setWidget, which switches the background fill on.
  scroll->widget()->setAutoFillBackground(false);
  outer->addWidget(scroll, 1);
  return column;
}

namespace {

// Looks only at the window's direct children and reuses a host found there, so repeated messages
// do not pile up hosts.
QWidget* hostWindow(QWidget* screen) {
  QWidget* window = screen->window();
  if (window->findChild<ui::MessageBarHost*>(QString(), Qt::FindDirectChildrenOnly) == nullptr)
    new ui::MessageBarHost(window);
  return window;
}

}  // namespace

void showMessageOver(QWidget* screen, const l10n::SigninTexts& texts, const QString& text) {
  ui::showMessage(hostWindow(screen), texts, text);
}

void showErrorOver(QWidget* screen, const l10n::SigninTexts& texts, const std::exception_ptr& failure) {
  ui::showError(hostWindow(screen), texts, failure);
}

// The lambda holds its own copy of the exception pointer and is tied to the application object, so
// the failure is still raised when the screen that reported it is gone.
void reportUnhandled(std::exception_ptr failure) {
  // Thrown from an event of its own, where the application's handler catches it.
  QTimer::singleShot(0, QCoreApplication::instance(), [failure] { std::rethrow_exception(failure); });
}

QCoro::Task<bool> runBusy(QWidget* widget, const l10n::SigninTexts& texts,
                          const std::function<void(bool)>& setBusy, const std::function<QCoro::Task<void>()>& action) {
  const QPointer<QWidget> screen(widget);
  setBusy(true);
  std::exception_ptr failure;
  try {
    // The call itself is inside the try, so an action that throws before it returns a task is
    // handled like one that fails later.
    QCoro::Task<void> running = action();
    co_await running;
  } catch (...) {
    failure = std::current_exception();
  }
  // The screen may have been deleted during the wait, and setBusy may reach into it. False here
  // means only that the screen is gone; the action itself may have succeeded.
  if (!screen) co_return false;
  if (failure) showErrorOver(screen, texts, failure);
  setBusy(false);
  co_return !failure;
}

}  // namespace tamvio::features::signin
