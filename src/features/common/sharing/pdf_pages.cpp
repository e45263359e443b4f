#include "features/common/sharing/pdf_pages.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>

namespace tamvio::features::sharing {
namespace {

constexpr int kEdge = 12;        // room around the pages, for their shadow
constexpr int kBetween = 16;     // between two pages
constexpr int kShadowBlur = 6;
constexpr int kShadowAlpha = 66;  // 26 % black where the shadow meets the page
constexpr double kMostScale = 2.0 * 96.0 / 72.0;  // twice the printed size on a 96 dpi screen

// Rings of fading black around the page: a blur of kShadowBlur pixels, a
// little lower than the page, as paper lying on the desk.
void drawShadow(QPainter& painter, const QRect& page) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const QRectF under = QRectF(page).translated(0, 2);
  for (int ring = kShadowBlur; ring >= 1; --ring) {
    // Each ring adds its share, so the alpha grows towards the page's edge.
    painter.setBrush(QColor(0, 0, 0, kShadowAlpha / kShadowBlur));
    QPainterPath path;
    path.addRoundedRect(under.adjusted(-ring, -ring, ring, ring), ring, ring);
    painter.drawPath(path);
  }
  painter.restore();
}

}  // namespace

PdfPages::PdfPages(const QByteArray& bytes, QWidget* parent)
    : QAbstractScrollArea(parent), bytes_(bytes), buffer_(&bytes_) {
  buffer_.open(QIODevice::ReadOnly);
  document_.load(&buffer_);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setBackgroundRole(QPalette::Window);
  viewport()->setAutoFillBackground(true);
}

PdfPages::~PdfPages() = default;

bool PdfPages::loaded() const {
  return document_.status() == QPdfDocument::Status::Ready && document_.pageCount() > 0;
}

// Each page at the viewport's width less the edges, as high as its own shape
// makes it, centred when it would grow past kMostScale.
void PdfPages::layOut() {
  const int width = viewport()->width();
  if (width == laidOutWidth_) return;
  laidOutWidth_ = width;
  drawn_.clear();
  places_.clear();
  int top = kEdge;
  const int room = std::max(1, width - 2 * kEdge);
  for (int page = 0; page < (loaded() ? document_.pageCount() : 0); ++page) {
    const QSizeF points = document_.pagePointSize(page);
    if (points.width() <= 0 || points.height() <= 0) {
      places_.emplace_back();
      continue;
    }
    const int pageWidth = std::min(room, static_cast<int>(std::lround(points.width() * kMostScale)));
    const int pageHeight = std::max(1, static_cast<int>(std::lround(points.height() * pageWidth / points.width())));
    places_.emplace_back((width - pageWidth) / 2, top, pageWidth, pageHeight);
    top += pageHeight + kBetween;
  }
  const int whole = places_.empty() ? 0 : top - kBetween + kEdge;
  QScrollBar* bar = verticalScrollBar();
  bar->setRange(0, std::max(0, whole - viewport()->height()));
  bar->setPageStep(viewport()->height());
  bar->setSingleStep(40);
}

QImage PdfPages::pageImage(int page) {
  layOut();
  if (page < 0 || page >= static_cast<int>(places_.size()) || places_[page].isEmpty()) return {};
  const auto found = drawn_.find(page);
  if (found != drawn_.end()) return found->second;
  const qreal ratio = devicePixelRatioF();
  QImage image = document_.render(page, (QSizeF(places_[page].size()) * ratio).toSize());
  image.setDevicePixelRatio(ratio);
  drawn_[page] = image;
  return image;
}

void PdfPages::paintEvent(QPaintEvent* event) {
  layOut();
  QPainter painter(viewport());
  const int scrolled = verticalScrollBar()->value();
  const QRect seen = event->rect().translated(0, scrolled);
  int first = -1;
  int last = -1;
  for (int page = 0; page < static_cast<int>(places_.size()); ++page) {
    const QRect place = places_[page];
    if (place.isEmpty() || !place.adjusted(-kShadowBlur, -kShadowBlur, kShadowBlur, kShadowBlur + 2).intersects(seen)) {
      continue;
    }
    if (first < 0) first = page;
    last = page;
    const QRect shown = place.translated(0, -scrolled);
    drawShadow(painter, shown);
    // The page's image is clear where the PDF paints nothing: the sheet under it is white.
    painter.fillRect(shown, Qt::white);
    const QImage image = pageImage(page);
    if (!image.isNull()) painter.drawImage(shown, image);
  }
  // Only the pages in sight and their neighbours stay drawn: a long document keeps a few images, not all.
  for (auto it = drawn_.begin(); it != drawn_.end();) {
    const bool near = first >= 0 && it->first >= first - 1 && it->first <= last + 1;
    it = near ? std::next(it) : drawn_.erase(it);
  }
}

void PdfPages::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  layOut();
}

void PdfPages::scrollContentsBy(int, int) { viewport()->update(); }

}  // namespace tamvio::features::sharing
