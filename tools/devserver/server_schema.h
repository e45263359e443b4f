#pragma once
// The stand-in server's own SQLite tables. Created when missing, so a server
// started again over the same file keeps its accounts, businesses and
// operations.
namespace tamvio::data::sql {
class Connection;
}

namespace tamvio::devserver {

void createServerSchema(data::sql::Connection& db);

}  // namespace tamvio::devserver
