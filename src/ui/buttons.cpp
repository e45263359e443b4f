#include "ui/buttons.h"

#include <algorithm>

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "ui/icon_glyph.h"
#include "ui/plain_label.h"

namespace tamvio::ui {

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
  CardButton() {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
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
  row->setContentsMargins(16, 8, 16, 8);
  // Layouts ask the card's own layout for its height at a width, not the card: the floor holds there too.
  row->addStrut(kCardHeight - 16);
  row->setSpacing(16);
  row->addWidget(leading);
  auto* words = new QVBoxLayout;
  words->setSpacing(2);
  auto* heading = plainLabel(title, {.style = "titleMedium", .wraps = true});
  heading->setObjectName("card-title");
  words->addWidget(heading);
  if (!subtitle.isEmpty()) {
    auto* line = plainLabel(subtitle, {.style = "bodyMedium", .wraps = true});
    line->setObjectName("card-subtitle");
    setTone(line, "muted");
    words->addWidget(line);
  }
  row->addLayout(words, 1);
  if (trailing != nullptr) row->addWidget(trailing);
  // The card takes the clicks on its texts and pictures.
  for (auto* child : card->findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
  return card;
}

}  // namespace tamvio::ui
