#pragma once
// What a person reads on a screen, and whether any of it is English where
// the language shown has its own words. The words a language keeps in
// English come from the catalogue itself: a text of a key that reads the same
// in that language as in English (the brand, "GST", "PIN", "UPI", numbers).
#include <nlohmann/json.hpp>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QWidget>
#include <QtCore/QRegularExpression>
#include <QtGui/QTextDocumentFragment>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tamvio::features::testing {

// One language file of the catalogue.
inline nlohmann::ordered_json catalogueFile(const std::string& code) {
  std::ifstream in(std::string(TAMVIO_L10N_TEXTS) + "/" + code + ".json");
  return nlohmann::ordered_json::parse(in);
}

// The English texts that language `code` says in words of its own.
inline const std::set<std::string>& englishOnly(const std::string& code) {
  static std::map<std::string, std::set<std::string>> made;
  if (const auto found = made.find(code); found != made.end()) return found->second;
  const auto english = catalogueFile("en");
  const auto language = catalogueFile(code);
  std::set<std::string> translated;
  std::set<std::string> kept;
  for (const auto& [key, text] : english.items()) {
    if (!text.is_string() || text.get<std::string>().find('{') != std::string::npos) continue;
    const std::string words = text.get<std::string>();
    (language.at(key) == text ? kept : translated).insert(words);
  }
  std::set<std::string> only;
  for (const auto& words : translated) {
    if (!kept.contains(words)) only.insert(words);
  }
  return made.emplace(code, std::move(only)).first->second;
}

// Plain lower-case English words in brackets ("Change (money account)"): a
// name of the program's own put into a text, where the language has words for
// it (a technical detail shown as it is, such as an error's own words, stands
// outside brackets).
inline bool programWords(const QString& part, const std::string& code) {
  static const QRegularExpression words(QStringLiteral(R"(^[a-z]{2,}(?: [a-z]+)*$)"));
  if (code == "en" || !words.match(part).hasMatch()) return false;
  static std::map<std::string, std::set<std::string>> kept;  // the texts the language keeps as English has them
  if (!kept.contains(code)) {
    const auto english = catalogueFile("en");
    const auto language = catalogueFile(code);
    std::set<std::string>& same = kept[code];
    for (const auto& [key, text] : english.items()) {
      if (text.is_string() && language.at(key) == text) same.insert(text.get<std::string>());
    }
  }
  return !kept.at(code).contains(part.toStdString());
}

struct ShownText {
  std::string where;  // the widget's object name and what of it ("tip", "hint", ...)
  std::string text;
  bool operator==(const ShownText&) const = default;
  auto operator<=>(const ShownText&) const = default;
};

// A button's text as it reads: "&&" shows "&", a single "&" marks the key.
inline QString withoutMnemonic(QString text) {
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove('&');
  text.replace(QChar(1), QChar('&'));
  return text;
}

inline bool iconGlyphs(const QWidget& widget) { return widget.font().family() == QStringLiteral("Material Icons"); }

// Every text a person reads on `top` and the windows it holds: labels, button
// texts, hints, tool tips, accessible names, window titles and menu entries.
inline std::vector<ShownText> shownTexts(QWidget* top) {
  std::vector<ShownText> shown;
  const auto add = [&](const QWidget& widget, const char* what, const QString& text) {
    if (!text.trimmed().isEmpty()) shown.push_back({widget.objectName().toStdString() + " " + what, text.toStdString()});
  };
  const auto addMenu = [&](const QWidget& widget, const QMenu* menu) {
    if (menu == nullptr) return;
    for (const QAction* action : menu->actions()) {
      if (!action->isSeparator()) add(widget, "menu", withoutMnemonic(action->text()));
    }
  };
  QList<QWidget*> widgets = top->findChildren<QWidget*>();
  widgets.prepend(top);
  for (QWidget* widget : widgets) {
    if (widget != top && !widget->isVisibleTo(top)) continue;
    if (widget->isWindow() && widget != top && !widget->isVisible()) continue;
    if (widget->isWindow()) add(*widget, "title", widget->windowTitle());
    add(*widget, "tip", widget->toolTip());
    add(*widget, "name", widget->accessibleName());
    const bool glyphs = iconGlyphs(*widget);
    if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && !glyphs) {
      const bool rich = label->textFormat() == Qt::RichText ||
                        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
      add(*widget, "text", rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text());
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget); button != nullptr && !glyphs) {
      add(*widget, "text", withoutMnemonic(button->text()));
    } else if (auto* field = qobject_cast<QLineEdit*>(widget)) {
      add(*widget, "hint", field->placeholderText());
    } else if (auto* choice = qobject_cast<QComboBox*>(widget)) {
      for (int i = 0; i < choice->count(); ++i) add(*widget, "entry", choice->itemText(i));
    }
    if (auto* tool = qobject_cast<QToolButton*>(widget)) addMenu(*widget, tool->menu());
    if (auto* push = qobject_cast<QPushButton*>(widget)) addMenu(*widget, push->menu());
  }
  return shown;
}

// The texts shown in English where language `code` has words of its own; a
// text made of several (a label and its shortcut, a line of parts joined by
// " · ") counts by each of its parts.
inline std::vector<std::string> englishLeftIn(const std::vector<ShownText>& shown, const std::string& code) {
  static const QRegularExpression joins(QStringLiteral(R"(\s{2,}|\n| · | / |\s*[▾✓]\s*)"));
  static const QRegularExpression bracketed(QStringLiteral(R"(\(([^()]*)\))"));
  const auto& only = englishOnly(code);
  std::vector<std::string> left;
  for (const ShownText& item : shown) {
    const QString text = QString::fromStdString(item.text);
    bool named = false;
    for (const auto& match : bracketed.globalMatch(text)) named = named || programWords(match.captured(1).trimmed(), code);
    if (named) {
      left.push_back(item.where + ": " + item.text);
      continue;
    }
    QStringList parts = text.split(joins, Qt::SkipEmptyParts);
    parts.prepend(text);
    for (const QString& part : parts) {
      if (only.contains(part.trimmed().toStdString())) {
        left.push_back(item.where + ": " + item.text);
        break;
      }
    }
  }
  return left;
}

}  // namespace tamvio::features::testing
