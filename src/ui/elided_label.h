#pragma once
// A plain-text label that shows its text in at most a given number of lines
// of its current width, the last one ending in "…" when more would follow;
// while it is cut, the whole text is its tool tip (and that of the control it
// stands in, when it lets the mouse through to it). Its height follows its
// font, so a bigger text size never clips it.
#include <QtWidgets/QLabel>

class QLineEdit;

namespace tamvio::ui {

// The text broken where it allows (anywhere in a long run without blanks).
QString elidedToLines(const QString& text, const QFont& font, int width, int lines);

class ElidedLabel : public QLabel {
  Q_OBJECT
public:
  explicit ElidedLabel(int lines = 1, QWidget* parent = nullptr);
  ElidedLabel(const QString& text, int lines, QWidget* parent);
  void setFullText(const QString& text);
  const QString& fullText() const { return full_; }
  // At most this many lines from now on (a row whose height the text size outgrew).
  void setLines(int lines);
  // Whether the text shown is cut.
  bool elided() const { return elided_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void refresh();
  void showTip(const QString& tip);
  int lineHeight() const;
  int lines_;
  QString full_;
  bool elided_ = false;
};

// The field's tool tip holds its whole placeholder while the field is too
// narrow to show it all (the field then draws it cut with "…").
void tipWhenHintCut(QLineEdit* field);

}  // namespace tamvio::ui
