#include "data/backup/sqlite_image.h"

#include <sqlite3.h>

#include <cstring>
#include <string>

namespace tamvio::data::backup {

namespace {

// Bytes 18 and 19 of a database header: 2 marks a WAL file, which an image in
// memory cannot be; 1 is the rollback journal.
void markRollbackJournal(unsigned char* image, std::size_t size) {
  if (size < 20) return;
  if (image[18] == 2) image[18] = 1;
  if (image[19] == 2) image[19] = 1;
}

}  // namespace

Bytes serializeDatabase(sql::Connection& connection, std::string_view schema) {
  const std::string name(schema);
  sqlite3_int64 size = 0;
  unsigned char* data = sqlite3_serialize(connection.handle(), name.c_str(), &size, 0);
  if (data == nullptr) {
    // An empty database has no pages to serialize.
    if (size == 0) return {};
    connection.fail(SQLITE_NOMEM);
  }
  Bytes image(data, data + size);
  sqlite3_free(data);
  markRollbackJournal(image.data(), image.size());
  return image;
}

void deserializeDatabase(sql::Connection& connection, const Bytes& image, std::string_view schema) {
  const std::string name(schema);
  const auto size = static_cast<sqlite3_int64>(image.size());
  auto* data = static_cast<unsigned char*>(sqlite3_malloc64(image.empty() ? 1 : image.size()));
  if (data == nullptr) connection.fail(SQLITE_NOMEM);
  if (!image.empty()) std::memcpy(data, image.data(), image.size());
  markRollbackJournal(data, image.size());
  // SQLite frees the buffer itself, also when the call fails.
  const int rc = sqlite3_deserialize(connection.handle(), name.c_str(), data, size, size,
                                     SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
  if (rc != SQLITE_OK) connection.fail(rc);
}

}  // namespace tamvio::data::backup
