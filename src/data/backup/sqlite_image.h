#pragma once
// A whole SQLite database as bytes in memory: taken from an open connection
// and loaded into one, so that a plaintext copy of a business never lies in a
// file another user could read.
#include <string_view>
#include <vector>

#include "data/local/sql/connection.h"

namespace tamvio::data::backup {

using Bytes = std::vector<unsigned char>;

// The bytes of the connection's schema `schema` ("main" or an attached name),
// written as a rollback-journal file so that it opens anywhere.
Bytes serializeDatabase(sql::Connection& connection, std::string_view schema = "main");
// Replaces the contents of the connection's schema `schema` with the image.
// The connection owns a copy; the schema must not be in use.
void deserializeDatabase(sql::Connection& connection, const Bytes& image, std::string_view schema = "main");

}  // namespace tamvio::data::backup
