#pragma once
// Qt's own dialogs (the file dialog, message boxes) carry English texts of
// their own. This translator answers them from our catalogue, in the
// language the application speaks now, so that a person who chose Hindi does
// not meet English column headers or buttons. Texts it does not know stay as
// Qt has them.
#include <functional>

#include <QtCore/QTranslator>

namespace tamvio::l10n {
class PlatformTexts;
}

namespace tamvio::platform {

class QtTextsTranslator : public QTranslator {
public:
  explicit QtTextsTranslator(std::function<const l10n::PlatformTexts&()> texts, QObject* parent = nullptr);

  QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                    int n = -1) const override;
  bool isEmpty() const override { return false; }

private:
  std::function<const l10n::PlatformTexts&()> texts_;
};

}  // namespace tamvio::platform
