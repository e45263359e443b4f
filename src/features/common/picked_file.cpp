#include "features/common/picked_file.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace tamvio::features::reports {

std::string readPickedFile(const QString& path, std::int64_t maxBytes) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw PickedFileUnreadable("The picked file cannot be opened.");
  // The size of the open file, so a file swapped after the check cannot grow past it unread.
  if (file.size() > maxBytes) throw PickedFileUnreadable("The picked file is too large.");
  const QByteArray bytes = file.read(maxBytes + 1);
  if (bytes.size() > maxBytes) throw PickedFileUnreadable("The picked file is too large.");
  if (file.error() != QFileDevice::NoError) throw PickedFileUnreadable("The picked file cannot be read.");
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace tamvio::features::reports
