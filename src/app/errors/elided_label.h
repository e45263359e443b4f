#pragma once
// A plain-text label that shows its text in at most a given number of lines
// of its current width, the last one ending in "…" when more would follow.
#include <QLabel>

namespace tamvio::app {

// The text broken where it allows (anywhere in a long run without blanks).
QString elidedToLines(const QString& text, const QFont& font, int width, int lines);

class ElidedLabel : public QLabel {
public:
  explicit ElidedLabel(int lines, QWidget* parent = nullptr);
  void setFullText(const QString& text);
  const QString& fullText() const { return full_; }

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void refresh();
  int lines_;
  QString full_;
};

}  // namespace tamvio::app
