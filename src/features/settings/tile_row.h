#pragma once
// One row of the settings page: a leading mark, a title over an optional
// subtitle (wrapped, at most the given number of lines, the whole text then
// in the tool tip) and an optional control or forward mark at the end. The
// row is a flat button, so it takes focus and Enter or Space press it.
#include <QtWidgets/QPushButton>

class QLabel;
class QHBoxLayout;

namespace tamvio::features::settings {

class TileRow : public QPushButton {
  Q_OBJECT
public:
  TileRow(const QString& icon, const QString& title, const QString& subtitle, QWidget* parent = nullptr);

  void setTitle(const QString& title);
  void setSubtitle(const QString& subtitle, int maxLines = 0);  // 0: any number of lines
  // A control at the end of the row (a switch, a drop-down), or the forward mark for none.
  void setTrailing(QWidget* control);
  void showForward();
  QLabel* titleLabel() const { return title_; }
  QLabel* subtitleLabel() const { return subtitle_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

protected:
  void resizeEvent(QResizeEvent* event) override;
  // Enter presses the row as Space does (a page's buttons take only Space).
  void keyPressEvent(QKeyEvent* event) override;

private:
  void fitSubtitle();

  QHBoxLayout* row_;
  QLabel* title_;
  QLabel* subtitle_;
  QString fullSubtitle_;
  int maxLines_ = 0;
};

}  // namespace tamvio::features::settings
