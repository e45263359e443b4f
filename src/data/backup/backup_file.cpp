#include "data/backup/backup_file.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "core/domain_error.h"
#include "core/version.h"
#include "data/backup/backup_errors.h"
#include "data/backup/sqlite_image.h"

namespace tamvio::data::backup {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view magic = "BILLBK01";
constexpr unsigned char formatVersion = 1;
constexpr std::size_t saltSize = 16;
constexpr std::size_t nonceSize = 12;
constexpr std::size_t tagSize = 16;
constexpr std::size_t keySize = 32;
constexpr std::size_t iterationsAt = 9;
constexpr std::size_t saltAt = 13;
constexpr std::size_t nonceAt = saltAt + saltSize;
constexpr std::size_t cipherAt = nonceAt + nonceSize;
constexpr int gzipLevel = 6;
constexpr int gzipWindow = 15 + 16;  // zlib's window bits plus 16: a gzip wrapper

class CryptoError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

void putUint32(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

std::uint32_t getUint32(const unsigned char* in) {
  return (std::uint32_t{in[0]} << 24) | (std::uint32_t{in[1]} << 16) | (std::uint32_t{in[2]} << 8) | in[3];
}

Bytes randomBytes(std::size_t count) {
  Bytes bytes(count);
  if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) throw CryptoError("no secure random bytes");
  return bytes;
}

// PBKDF2-HMAC-SHA256 over the password's UTF-8 bytes: a 256-bit key.
std::array<unsigned char, keySize> key(const std::string& password, const unsigned char* salt,
                                       std::uint32_t iterations) {
  std::array<unsigned char, keySize> out{};
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt, static_cast<int>(saltSize),
                        static_cast<int>(iterations), EVP_sha256(), static_cast<int>(keySize), out.data()) != 1) {
    throw CryptoError("key derivation failed");
  }
  return out;
}

CipherContext gcmContext(bool encrypt, const std::array<unsigned char, keySize>& key, const unsigned char* nonce) {
  CipherContext context(EVP_CIPHER_CTX_new());
  if (!context) throw CryptoError("no cipher context");
  const auto init = encrypt ? EVP_EncryptInit_ex : EVP_DecryptInit_ex;
  if (init(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonceSize), nullptr) != 1 ||
      init(context.get(), nullptr, nullptr, key.data(), nonce) != 1) {
    throw CryptoError("cipher set-up failed");
  }
  return context;
}

// EVP lengths are ints: the data goes through in slices.
constexpr std::size_t slice = 1 << 30;

// Ciphertext followed by the tag, appended to `out`.
void encrypt(const Bytes& plain, const std::array<unsigned char, keySize>& key, const unsigned char* nonce,
             Bytes& out) {
  const CipherContext context = gcmContext(true, key, nonce);
  const std::size_t start = out.size();
  out.resize(start + plain.size() + tagSize);
  std::size_t written = 0;
  for (std::size_t at = 0; at < plain.size(); at += slice) {
    const int length = static_cast<int>(std::min(slice, plain.size() - at));
    int produced = 0;
    if (EVP_EncryptUpdate(context.get(), out.data() + start + written, &produced, plain.data() + at, length) != 1) {
      throw CryptoError("encryption failed");
    }
    written += static_cast<std::size_t>(produced);
  }
  int produced = 0;
  if (EVP_EncryptFinal_ex(context.get(), out.data() + start + written, &produced) != 1) {
    throw CryptoError("encryption failed");
  }
  written += static_cast<std::size_t>(produced);
  if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(tagSize),
                          out.data() + start + written) != 1) {
    throw CryptoError("no tag");
  }
  out.resize(start + written + tagSize);
}

// The plaintext, or WrongBackupPassword when the tag does not verify.
Bytes decrypt(const unsigned char* cipher, std::size_t size, const unsigned char* tag,
              const std::array<unsigned char, keySize>& key, const unsigned char* nonce) {
  const CipherContext context = gcmContext(false, key, nonce);
  Bytes plain(size);
  std::size_t written = 0;
  for (std::size_t at = 0; at < size; at += slice) {
    const int length = static_cast<int>(std::min(slice, size - at));
    int produced = 0;
    if (EVP_DecryptUpdate(context.get(), plain.data() + written, &produced, cipher + at, length) != 1) {
      throw CryptoError("decryption failed");
    }
    written += static_cast<std::size_t>(produced);
  }
  Bytes expected(tag, tag + tagSize);
  if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tagSize), expected.data()) != 1) {
    throw CryptoError("tag set-up failed");
  }
  int produced = 0;
  if (EVP_DecryptFinal_ex(context.get(), plain.data() + written, &produced) != 1) throw WrongBackupPassword();
  plain.resize(written + static_cast<std::size_t>(produced));
  return plain;
}

struct ZStream {
  z_stream stream{};
  bool deflating;
  explicit ZStream(bool deflate) : deflating(deflate) {
    const int rc = deflate ? deflateInit2(&stream, gzipLevel, Z_DEFLATED, gzipWindow, 8, Z_DEFAULT_STRATEGY)
                           : inflateInit2(&stream, gzipWindow);
    if (rc != Z_OK) throw std::runtime_error("zlib set-up failed");
  }
  ~ZStream() { deflating ? deflateEnd(&stream) : inflateEnd(&stream); }
  ZStream(const ZStream&) = delete;
  ZStream& operator=(const ZStream&) = delete;
};

// zlib counts in uInt: large inputs are fed in slices.
constexpr std::size_t zslice = 1 << 30;

// Feeds `in` through the stream into a growing output until `step` (one
// deflate or inflate call, told whether all input is given) reports the end.
template <typename Step>
Bytes pump(z_stream& stream, const Bytes& in, std::size_t outSize, Step step) {
  Bytes out(std::max<std::size_t>(outSize, 4096));
  std::size_t fed = 0;
  std::size_t written = 0;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    if (stream.avail_in == 0 && fed < in.size()) {
      const std::size_t chunk = std::min(zslice, in.size() - fed);
      stream.next_in = const_cast<Bytef*>(in.data() + fed);
      stream.avail_in = static_cast<uInt>(chunk);
      fed += chunk;
    }
    if (written == out.size()) out.resize(out.size() * 2);
    stream.next_out = out.data() + written;
    stream.avail_out = static_cast<uInt>(std::min(zslice, out.size() - written));
    const std::size_t before = stream.avail_out;
    rc = step(fed == in.size() && stream.avail_in == 0);
    written += before - stream.avail_out;
  }
  out.resize(written);
  return out;
}

Bytes gzip(const Bytes& plain) {
  ZStream z(true);
  return pump(z.stream, plain, deflateBound(&z.stream, static_cast<uLong>(std::min(plain.size(), zslice))) + 64,
              [&](bool allGiven) {
                const int rc = deflate(&z.stream, allGiven ? Z_FINISH : Z_NO_FLUSH);
                if (rc == Z_STREAM_ERROR) throw std::runtime_error("compression failed");
                return rc;
              });
}

// Inflates a gzip stream step by step, never further than the caller asks:
// how much a backup holds is only known once its first bytes are read.
class Inflater {
public:
  explicit Inflater(const Bytes& packed) : z_(false), packed_(packed) {}

  // Inflates into `out` until it holds `size` bytes or the stream ends.
  // NotABackup when the stream is broken or cut short.
  void fillTo(Bytes& out, std::size_t size) {
    z_stream& stream = z_.stream;
    while (!ended_ && out.size() < size) {
      if (stream.avail_in == 0 && fed_ < packed_.size()) {
        const std::size_t chunk = std::min(zslice, packed_.size() - fed_);
        stream.next_in = const_cast<Bytef*>(packed_.data() + fed_);
        stream.avail_in = static_cast<uInt>(chunk);
        fed_ += chunk;
      }
      // Grows with what arrives, not with what is claimed.
      const std::size_t at = out.size();
      const std::size_t room = std::min({size - at, zslice, std::max<std::size_t>(at, 1 << 16)});
      out.resize(at + room);
      stream.next_out = out.data() + at;
      stream.avail_out = static_cast<uInt>(room);
      const int rc = inflate(&stream, Z_NO_FLUSH);
      out.resize(at + room - stream.avail_out);
      if (rc == Z_STREAM_END) {
        ended_ = true;
      } else if (rc == Z_BUF_ERROR) {
        // No progress with all input given and room to write: cut short.
        if (stream.avail_in == 0 && fed_ == packed_.size()) throw NotABackup();
      } else if (rc != Z_OK) {
        throw NotABackup();
      }
    }
  }

private:
  ZStream z_;
  const Bytes& packed_;
  std::size_t fed_ = 0;
  bool ended_ = false;
};

// Bytes 16-17 (page size, 1 meaning 65536), 24 (change counter), 28 (page
// count) and 92 (the counter for which the page count holds) of a database
// header; the page count of files written by any recent SQLite is valid.
constexpr std::size_t databaseHeaderSize = 100;
constexpr std::string_view databaseMagic{"SQLite format 3\0", 16};

// The number of bytes the snapshot starting at `image` declares, or
// NotABackup when it is no database or larger than any backup is allowed.
std::size_t declaredSnapshotSize(const unsigned char* image) {
  if (!std::equal(databaseMagic.begin(), databaseMagic.end(), image)) throw NotABackup();
  const std::uint32_t sizeField = (std::uint32_t{image[16]} << 8) | image[17];
  const std::uint32_t pageSize = sizeField == 1 ? 65536 : sizeField;
  if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) throw NotABackup();
  const std::uint32_t pages = getUint32(image + 28);
  if (pages == 0 || getUint32(image + 24) != getUint32(image + 92)) throw NotABackup();
  const std::uint64_t size = std::uint64_t{pageSize} * pages;
  if (size > BackupFile::maxSnapshotSize) throw NotABackup();
  return static_cast<std::size_t>(size);
}

std::string isoUtc(core::Moment moment) {
  using namespace std::chrono;
  const auto millis = floor<milliseconds>(moment);
  const auto day = floor<days>(millis);
  const year_month_day date(day);
  const hh_mm_ss time(millis - day);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
  return text;
}

// The application's version without its build number ("1.0.1+19" gives "1.0.1").
std::string versionText() {
  const std::string_view version = core::appVersion;
  return std::string(version.substr(0, version.find('+')));
}

Json headerJson(const BackupHeader& header) {
  Json json = Json::object();
  json["business_id"] = header.businessId;
  json["business_name"] = header.businessName;
  json["device_id"] = header.deviceId;
  json["series_code"] = header.seriesCode;
  json["install_id"] = header.installId;
  json["schema_version"] = header.schemaVersion;
  json["app_version"] = header.appVersion;
  json["created_at"] = isoUtc(header.createdAt);
  json["bills"] = header.bills;
  json["unsent"] = header.unsent;
  return json;
}

// Every key required with its type; anything else is not a backup.
BackupHeader headerFrom(const Json& json) {
  if (!json.is_object()) throw NotABackup();
  const auto text = [&](const char* key) {
    const auto found = json.find(key);
    if (found == json.end() || !found->is_string()) throw NotABackup();
    return found->get<std::string>();
  };
  const auto integer = [&](const char* key) {
    const auto found = json.find(key);
    if (found == json.end() || !found->is_number_integer()) throw NotABackup();
    return found->get<std::int64_t>();
  };
  BackupHeader header;
  header.businessId = text("business_id");
  header.businessName = text("business_name");
  header.deviceId = text("device_id");
  header.seriesCode = text("series_code");
  header.installId = text("install_id");
  header.schemaVersion = integer("schema_version");
  header.appVersion = text("app_version");
  try {
    header.createdAt = core::parseMoment(text("created_at"));
  } catch (const core::FormatError&) {
    throw NotABackup();
  }
  header.bills = integer("bills");
  header.unsent = integer("unsent");
  return header;
}

std::int64_t countOf(sql::Connection& connection, std::string_view sql) {
  sql::Statement select(connection, sql);
  return select.step() ? select.integer(0) : 0;
}

}  // namespace

Bytes BackupFile::snapshot(local::AppDatabase& database) {
  sql::Connection& source = database.connection();
  sql::Connection copy(":memory:");
  sqlite3_backup* backup = sqlite3_backup_init(copy.handle(), "main", source.handle(), "main");
  if (backup == nullptr) copy.fail(sqlite3_errcode(copy.handle()));
  sqlite3_backup_step(backup, -1);
  // finish reports the step's failure too.
  if (const int rc = sqlite3_backup_finish(backup); rc != SQLITE_OK) copy.fail(rc);
  copy.exec("VACUUM");  // compacted, as a restored file should be
  return serializeDatabase(copy);
}

BackupHeader BackupFile::headerOf(local::AppDatabase& database, const std::string& deviceId,
                                  const std::string& installId, const std::string& seriesCode, core::Moment now) {
  sql::Connection& connection = database.connection();
  BackupHeader header;
  {
    sql::Statement select(connection, "SELECT id, name FROM business");
    if (!select.step()) throw std::runtime_error("the business table holds no row");
    header.businessId = select.text(0);
    header.businessName = select.text(1);
    if (select.step()) throw std::runtime_error("the business table holds more than one row");
  }
  header.deviceId = deviceId;
  header.seriesCode = seriesCode;
  header.installId = installId;
  header.schemaVersion = local::AppDatabase::schemaVersion;
  header.appVersion = versionText();
  header.createdAt = now;
  header.bills = countOf(connection, "SELECT count(*) AS n FROM invoices WHERE status <> 'draft'");
  header.unsent = countOf(connection, "SELECT count(*) AS n FROM outbox");
  return header;
}

Bytes BackupFile::seal(const BackupHeader& header, const Bytes& snapshot, const std::string& password,
                       std::uint32_t iterations) {
  const std::string headerText = headerJson(header).dump();
  Bytes plain;
  plain.reserve(4 + headerText.size() + snapshot.size());
  putUint32(plain, static_cast<std::uint32_t>(headerText.size()));
  plain.insert(plain.end(), headerText.begin(), headerText.end());
  plain.insert(plain.end(), snapshot.begin(), snapshot.end());
  Bytes packed = gzip(plain);
  Bytes().swap(plain);

  const Bytes salt = randomBytes(saltSize);
  const Bytes nonce = randomBytes(nonceSize);
  Bytes file;
  file.reserve(cipherAt + packed.size() + tagSize);
  for (const char c : magic) file.push_back(static_cast<unsigned char>(c));
  file.push_back(formatVersion);
  putUint32(file, iterations);
  file.insert(file.end(), salt.begin(), salt.end());
  file.insert(file.end(), nonce.begin(), nonce.end());
  encrypt(packed, key(password, salt.data(), iterations), nonce.data(), file);
  return file;
}

OpenedBackup BackupFile::open(const Bytes& file, const std::string& password) {
  if (file.size() < minimumSize) throw NotABackup();
  if (!std::equal(magic.begin(), magic.end(), file.begin())) throw NotABackup();
  if (file[magic.size()] > formatVersion) throw BackupFromNewerApp();  // 0 and 1 read alike
  const std::uint32_t iterations = getUint32(file.data() + iterationsAt);
  if (iterations < 1 || iterations > maxIterations) throw NotABackup();

  const std::size_t cipherSize = file.size() - cipherAt - tagSize;
  const Bytes packed = decrypt(file.data() + cipherAt, cipherSize, file.data() + file.size() - tagSize,
                               key(password, file.data() + saltAt, iterations), file.data() + nonceAt);
  Inflater inflater(packed);
  Bytes plain;
  inflater.fillTo(plain, 4);
  if (plain.size() < 4) throw NotABackup();
  const std::uint32_t headerSize = getUint32(plain.data());
  if (headerSize > maxHeaderSize) throw NotABackup();
  const std::size_t snapshotAt = 4 + std::size_t{headerSize};
  inflater.fillTo(plain, snapshotAt + databaseHeaderSize);
  if (plain.size() < snapshotAt + databaseHeaderSize) throw NotABackup();
  const std::size_t total = snapshotAt + declaredSnapshotSize(plain.data() + snapshotAt);
  // One byte more than declared shows a stream that goes on past the snapshot.
  inflater.fillTo(plain, total + 1);
  if (plain.size() != total) throw NotABackup();
  const auto headerBegin = plain.begin() + 4;
  const auto headerEnd = headerBegin + headerSize;
  const Json json = Json::parse(headerBegin, headerEnd, nullptr, false);  // no exceptions: discarded on failure
  if (json.is_discarded()) throw NotABackup();
  OpenedBackup opened{headerFrom(json), {}};
  if (opened.header.schemaVersion > local::AppDatabase::schemaVersion) throw BackupFromNewerApp();
  plain.erase(plain.begin(), headerEnd);
  opened.snapshot = std::move(plain);
  return opened;
}

}  // namespace tamvio::data::backup
