/*
 * Sets up the server's SQLite tables and indexes with a single script run over the given
 * connection. Each table and index is made only when missing, so a second run leaves the stored
 * rows alone, but it also leaves an existing table in its old shape: a column added to the script
 * does not reach a file made before. The tables hold each other's ids without foreign keys, so
 * SQLite itself does not keep them in step.
 */
#include "devserver/server_schema.h"

#include "data/local/sql/connection.h"

namespace tamvio::devserver {

// SQLite refuses to switch to WAL inside a transaction, so call this with none open on the
// connection.
void createServerSchema(data::sql::Connection& db) {
  // The uniqueness rules carry behaviour. (business_id, op_id) lets an operation be stored once
  // per business. SQLite counts nulls as different, so several devices of one business may have a
  // null install_id. seq is one counter for the whole table: pushes for businesses A, B and A get
  // 1, 2 and 3, so A sees 1 and 3, growing but with gaps.
  db.exec(R"sql(
PRAGMA journal_mode = WAL;
CREATE TABLE IF NOT EXISTS users (
  id TEXT PRIMARY KEY, phone TEXT NOT NULL UNIQUE, name TEXT);
CREATE TABLE IF NOT EXISTS tokens (
  token TEXT PRIMARY KEY, user_id TEXT NOT NULL, install_id TEXT NOT NULL, created_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS otp_codes (
  id INTEGER PRIMARY KEY, phone TEXT NOT NULL, code TEXT NOT NULL, issued_ms INTEGER NOT NULL,
  wrong_tries INTEGER NOT NULL DEFAULT 0, used INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS otp_codes_phone ON otp_codes (phone, issued_ms);
-- Who asked for codes (the caller's address): one caller may not send codes to number after number.
CREATE TABLE IF NOT EXISTS otp_requests (client TEXT NOT NULL, issued_ms INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS otp_requests_client ON otp_requests (client, issued_ms);
CREATE TABLE IF NOT EXISTS businesses (
  id TEXT PRIMARY KEY, name TEXT NOT NULL, state_code TEXT, gst_mode TEXT, gstin TEXT,
  owner_id TEXT NOT NULL, created_ms INTEGER NOT NULL, devices_made INTEGER NOT NULL DEFAULT 0);
-- grid: the JSON object of permissions, scope, firm_ids and firm_permissions.
CREATE TABLE IF NOT EXISTS members (
  business_id TEXT NOT NULL, user_id TEXT NOT NULL, role TEXT NOT NULL, grid TEXT NOT NULL,
  PRIMARY KEY (business_id, user_id));
CREATE TABLE IF NOT EXISTS roles (
  business_id TEXT NOT NULL, role TEXT NOT NULL, grid TEXT NOT NULL, PRIMARY KEY (business_id, role));
-- Businesses a person was removed from: reported once as retired by GET /me.
CREATE TABLE IF NOT EXISTS retired (
  user_id TEXT NOT NULL, business_id TEXT NOT NULL, PRIMARY KEY (user_id, business_id));
-- install_id: the computer that acts as this device now (null once taken over).
CREATE TABLE IF NOT EXISTS devices (
  id TEXT PRIMARY KEY, business_id TEXT NOT NULL, install_id TEXT, name TEXT NOT NULL, platform TEXT NOT NULL,
  series_code TEXT NOT NULL, can_write INTEGER NOT NULL, full_access INTEGER NOT NULL,
  revoked INTEGER NOT NULL DEFAULT 0,
  UNIQUE (business_id, install_id), UNIQUE (business_id, series_code));
CREATE TABLE IF NOT EXISTS device_users (
  device_id TEXT NOT NULL, user_id TEXT NOT NULL, PRIMARY KEY (device_id, user_id));
-- One global order per business: seq. op is the operation object as it is pulled.
CREATE TABLE IF NOT EXISTS ops (
  seq INTEGER PRIMARY KEY AUTOINCREMENT, business_id TEXT NOT NULL, op_id TEXT NOT NULL,
  device_id TEXT NOT NULL, pusher_id TEXT NOT NULL, entity TEXT NOT NULL, entity_id TEXT NOT NULL,
  op_type TEXT NOT NULL, user_id TEXT, op TEXT NOT NULL, firm_id TEXT, received_ms INTEGER NOT NULL,
  UNIQUE (business_id, op_id));
CREATE INDEX IF NOT EXISTS ops_business ON ops (business_id, seq);
-- The firm of each document, from the last of its operations that named one.
CREATE TABLE IF NOT EXISTS entity_firms (
  business_id TEXT NOT NULL, entity TEXT NOT NULL, entity_id TEXT NOT NULL, firm_id TEXT NOT NULL,
  PRIMARY KEY (business_id, entity, entity_id));
CREATE TABLE IF NOT EXISTS numbers (
  business_id TEXT NOT NULL, kind TEXT NOT NULL, prefix TEXT NOT NULL, next_number INTEGER NOT NULL,
  PRIMARY KEY (business_id, kind, prefix));
)sql");
}

}  // namespace tamvio::devserver
