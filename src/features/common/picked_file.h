#pragma once
// Reading a file the person picked, capped before a byte is read: a picked
// file may be anything (a film, a disk image), and the pages hold it whole.
#include <cstdint>
#include <stdexcept>
#include <string>

#include <QtCore/QString>

namespace tamvio::features::reports {

// The file is larger than the page takes, or cannot be opened or read.
class PickedFileUnreadable : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The file's bytes; PickedFileUnreadable past `maxBytes` or when it cannot be read.
std::string readPickedFile(const QString& path, std::int64_t maxBytes);

}  // namespace tamvio::features::reports
