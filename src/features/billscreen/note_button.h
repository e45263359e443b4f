#pragma once
// The note of the active draft: a button showing it on one line (or "Add a
// note to this bill"), which opens a dialog to write it. The payments block
// places it; the save keeps the note as the bill's notes.
#include <QtWidgets/QPushButton>

namespace tamvio::features::billpage {

class BillPageHost;

class NoteButton : public QPushButton {
public:
  explicit NoteButton(BillPageHost& host, QWidget* parent = nullptr);
  // Shows the draft's note again.
  void sync();

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void edit();

  BillPageHost& host_;
};

}  // namespace tamvio::features::billpage
