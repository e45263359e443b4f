#pragma once
// The pages of a PDF read from memory, one under another at the view's width
// (never wider than twice their printed size), white with a soft shadow on the
// view's background. A page is drawn here, on the window's thread, when it
// comes into sight, and kept while the width stays: what the window shows is
// the page itself, never a blank sheet waiting for another thread. Scrolls by
// wheel, scroll bar and keys. The bytes and the document live as long as the
// view.
#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtGui/QImage>
#include <QtPdf/QPdfDocument>
#include <QtWidgets/QAbstractScrollArea>

#include <map>
#include <vector>

namespace tamvio::features::sharing {

class PdfPages : public QAbstractScrollArea {
  Q_OBJECT
public:
  explicit PdfPages(const QByteArray& bytes, QWidget* parent = nullptr);
  ~PdfPages() override;

  // Read, with at least one page.
  bool loaded() const;
  QPdfDocument* document() { return &document_; }
  // The page as the view draws it at its width now; null for no such page.
  QImage pageImage(int page);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

private:
  void layOut();

  QByteArray bytes_;
  QBuffer buffer_;
  QPdfDocument document_;
  std::vector<QRect> places_;    // of the pages, from the top of the first, at laidOutWidth_
  int laidOutWidth_ = -1;
  std::map<int, QImage> drawn_;  // pages drawn at the current places
};

}  // namespace tamvio::features::sharing
