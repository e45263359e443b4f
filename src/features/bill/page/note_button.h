#pragma once
// The note of the active draft: a button showing it on one line (or "Add a
// note to this bill"), which opens a dialog to write it. The payments block
// places it; the save keeps the note as the bill's notes.
#include <QtWidgets/QPushButton>

namespace tamvio::features::billpage {

class BillPageHost;

// A button showing one line, cut with an ellipsis to the width the layout gives.
class LineButton : public QPushButton {
public:
  explicit LineButton(QWidget* parent = nullptr);
  void setLine(const QString& line);

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void fit();

  QString line_;
  bool tipIsLine_ = false;  // the tool tip was set here, to the cut line
};

class NoteButton : public LineButton {
public:
  explicit NoteButton(BillPageHost& host, QWidget* parent = nullptr);
  // Shows the draft's note again.
  void sync();

private:
  void edit();

  BillPageHost& host_;
};

}  // namespace tamvio::features::billpage
