#include "data/backup/backup_file.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <system_error>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "core/domain_error.h"
#include "core/version.h"
#include "data/backup/backup_errors.h"
#include "data/backup/scratch_folder.h"
#include "data/backup/sqlite_image.h"
#include "data/local/sql/connection.h"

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

// Bytes 16-17 (page size, 1 meaning 65536), 24 (change counter), 28 (page
// count) and 92 (the counter for which the page count holds) of a database
// header; the page count of files written by any recent SQLite is valid.
constexpr std::size_t databaseHeaderSize = 100;
constexpr std::string_view databaseMagic{"SQLite format 3\0", 16};

// The number of bytes the snapshot starting at `image` declares; 0 when it
// is no database header.
std::uint64_t declaredSnapshotSize(const unsigned char* image) {
  if (!std::equal(databaseMagic.begin(), databaseMagic.end(), image)) return 0;
  const std::uint32_t sizeField = (std::uint32_t{image[16]} << 8) | image[17];
  const std::uint32_t pageSize = sizeField == 1 ? 65536 : sizeField;
  if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return 0;
  const std::uint32_t pages = getUint32(image + 28);
  if (pages == 0 || getUint32(image + 24) != getUint32(image + 92)) return 0;
  return std::uint64_t{pageSize} * pages;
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


// The fixed buffer of every step of sealing and opening.
constexpr std::size_t bufferSize = std::size_t{1} << 20;

// Bytes to write into, not cleared first.
class Buffer {
public:
  explicit Buffer(std::size_t size) : data_(new unsigned char[size]), size_(size) {}
  unsigned char* data() { return data_.get(); }
  std::size_t size() const { return size_; }

private:
  std::unique_ptr<unsigned char[]> data_;
  std::size_t size_;
};

// Where a sealed file's bytes come from (its size, a read at an offset) and
// where bytes go; one form over memory, one over a file.
struct SealedInput {
  std::uint64_t size;
  std::function<void(std::uint64_t at, unsigned char* into, std::size_t count)> read;
};
using ByteSink = std::function<void(const unsigned char* data, std::size_t size)>;
// Fills up to `room` bytes; 0 at the end.
using ByteSource = std::function<std::size_t(unsigned char* into, std::size_t room)>;

// Steps: new salt and nonce; the prefix written; [h][header] and then the
// snapshot packed by gzip at level 6 and encrypted as each buffer fills; the
// tag written last.
void sealStream(const BackupHeader& header, const ByteSource& snapshot, std::uint64_t snapshotSize,
                const std::string& password, std::uint32_t iterations, const ByteSink& out,
                const BackupProgress& progress) {
  const Bytes salt = randomBytes(saltSize);
  const Bytes nonce = randomBytes(nonceSize);
  Bytes prefix;
  for (const char c : magic) prefix.push_back(static_cast<unsigned char>(c));
  prefix.push_back(formatVersion);
  putUint32(prefix, iterations);
  prefix.insert(prefix.end(), salt.begin(), salt.end());
  prefix.insert(prefix.end(), nonce.begin(), nonce.end());
  out(prefix.data(), prefix.size());

  const CipherContext cipher = gcmContext(true, key(password, salt.data(), iterations), nonce.data());
  Buffer packed(bufferSize);
  Buffer sealed(bufferSize + 32);
  const auto encryptOut = [&](std::size_t size) {
    int produced = 0;
    if (EVP_EncryptUpdate(cipher.get(), sealed.data(), &produced, packed.data(), static_cast<int>(size)) != 1) {
      throw CryptoError("encryption failed");
    }
    out(sealed.data(), static_cast<std::size_t>(produced));
  };
  ZStream z(true);
  const auto pack = [&](const unsigned char* data, std::size_t size, int flush) {
    z.stream.next_in = const_cast<Bytef*>(data);
    z.stream.avail_in = static_cast<uInt>(size);
    int rc = Z_OK;
    do {
      z.stream.next_out = packed.data();
      z.stream.avail_out = static_cast<uInt>(packed.size());
      rc = deflate(&z.stream, flush);
      if (rc == Z_STREAM_ERROR) throw std::runtime_error("compression failed");
      encryptOut(packed.size() - z.stream.avail_out);
    } while (z.stream.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
  };

  const std::string headerText = headerJson(header).dump();
  Bytes lead;
  putUint32(lead, static_cast<std::uint32_t>(headerText.size()));
  lead.insert(lead.end(), headerText.begin(), headerText.end());
  pack(lead.data(), lead.size(), Z_NO_FLUSH);
  Buffer chunk(bufferSize);
  std::uint64_t done = 0;
  while (const std::size_t got = snapshot(chunk.data(), chunk.size())) {
    pack(chunk.data(), got, Z_NO_FLUSH);
    done += got;
    if (progress && snapshotSize > 0) progress(std::min(1.0, static_cast<double>(done) / snapshotSize));
  }
  pack(nullptr, 0, Z_FINISH);

  int produced = 0;
  if (EVP_EncryptFinal_ex(cipher.get(), sealed.data(), &produced) != 1) throw CryptoError("encryption failed");
  out(sealed.data(), static_cast<std::size_t>(produced));
  unsigned char tag[tagSize];
  if (EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(tagSize), tag) != 1) {
    throw CryptoError("no tag");
  }
  out(tag, tagSize);
}

// What zlib writes first in every gzip stream of ours: the magic, deflate,
// no flags, no time, no extra flags at level 6 (the system byte follows and
// differs). A right key gives these back; a wrong one random bytes.
constexpr std::array<unsigned char, 9> gzipStart{0x1f, 0x8b, 0x08, 0, 0, 0, 0, 0, 0};

// Whether the first plaintext bytes are those of a stream of ours, one or
// two changed bytes allowed (a change in the ciphertext changes the same
// byte of the plaintext, and nothing else).
bool startsAsOurs(const Bytes& start) {
  if (start.size() < gzipStart.size()) return false;
  int same = 0;
  for (std::size_t i = 0; i < gzipStart.size(); ++i) same += start[i] == gzipStart[i] ? 1 : 0;
  return same >= 7;
}

// The plaintext as it is inflated: [h][header][snapshot], the snapshot given
// on to the sink. Anything out of shape only marks the stream broken (told
// once the tag has verified); unpacking past the limit, or a snapshot that
// declares more than it may hold, is refused at once.
class Unpacked {
public:
  Unpacked(const ByteSink& sink, std::uint64_t limit) : sink_(sink), limit_(limit) {}

  void take(const unsigned char* data, std::size_t size) {
    total_ += size;
    if (total_ > limit_) throw NotABackup();
    while (size > 0 && !broken_) {
      if (phase_ == Phase::length) {
        collect(lead_, 4, data, size);
        if (lead_.size() < 4) return;
        headerSize_ = getUint32(lead_.data());
        if (headerSize_ > BackupFile::maxHeaderSize) {
          broken_ = true;
          return;
        }
        phase_ = Phase::header;
      } else if (phase_ == Phase::header) {
        const std::size_t n = std::min<std::size_t>(size, headerSize_ - headerText_.size());
        headerText_.append(reinterpret_cast<const char*>(data), n);
        data += n;
        size -= n;
        if (headerText_.size() == headerSize_) phase_ = Phase::databaseHeader;
      } else if (phase_ == Phase::databaseHeader) {
        collect(databaseHead_, databaseHeaderSize, data, size);
        if (databaseHead_.size() < databaseHeaderSize) return;
        declared_ = declaredSnapshotSize(databaseHead_.data());
        if (declared_ == 0) {
          broken_ = true;
          return;
        }
        if (declared_ > BackupFile::maxSnapshotSize || declared_ + 4 + headerSize_ > limit_) throw NotABackup();
        give(databaseHead_.data(), databaseHead_.size());
        phase_ = Phase::snapshot;
      } else {
        give(data, size);
        return;
      }
    }
  }

  bool broken() const { return broken_; }
  void breakOff() { broken_ = true; }
  // The whole of what the header declared arrived, and nothing more.
  bool complete() const { return !broken_ && phase_ == Phase::snapshot && given_ == declared_; }
  const std::string& headerText() const { return headerText_; }

private:
  enum class Phase { length, header, databaseHeader, snapshot };
  static void collect(Bytes& into, std::size_t want, const unsigned char*& data, std::size_t& size) {
    const std::size_t n = std::min(size, want - into.size());
    into.insert(into.end(), data, data + n);
    data += n;
    size -= n;
  }
  void give(const unsigned char* data, std::size_t size) {
    given_ += size;
    if (given_ > declared_) {
      broken_ = true;  // goes on past the last page
      return;
    }
    sink_(data, size);
  }

  const ByteSink& sink_;
  std::uint64_t limit_;
  std::uint64_t total_ = 0;
  Phase phase_ = Phase::length;
  Bytes lead_;
  std::uint32_t headerSize_ = 0;
  std::string headerText_;
  Bytes databaseHead_;
  std::uint64_t declared_ = 0;
  std::uint64_t given_ = 0;
  bool broken_ = false;
};

// Steps: size, magic, version and iteration count checked; the key derived;
// the ciphertext decrypted a buffer at a time up to the tag, its first bytes
// telling whether the key fits: a tag that does not verify is DamagedBackup
// with a fitting key, else WrongBackupPassword; then decrypted again and
// inflated into Unpacked as it comes (stopping at the first broken byte, or
// at once past the limit); then the stream's shape (NotABackup), the header
// and its schema version.
BackupHeader unsealStream(const SealedInput& in, const std::string& password, const ByteSink& snapshot,
                          const BackupProgress& progress) {
  if (in.size < BackupFile::minimumSize) throw NotABackup();
  unsigned char prefix[cipherAt];
  in.read(0, prefix, cipherAt);
  if (!std::equal(magic.begin(), magic.end(), prefix)) throw NotABackup();
  if (prefix[magic.size()] > formatVersion) throw BackupFromNewerApp();  // 0 and 1 read alike
  const std::uint32_t iterations = getUint32(prefix + iterationsAt);
  if (iterations < 1 || iterations > BackupFile::maxIterations) throw NotABackup();
  unsigned char tag[tagSize];
  in.read(in.size - tagSize, tag, tagSize);

  const std::array<unsigned char, keySize> fileKey = key(password, prefix + saltAt, iterations);
  const std::uint64_t cipherSize = in.size - cipherAt - tagSize;
  // A small file needs no whole buffer: opening thousands stays quick.
  const std::size_t slice = static_cast<std::size_t>(std::min<std::uint64_t>(bufferSize, cipherSize + 1));
  Buffer sealed(slice);
  Buffer plain(slice + 32);
  // One pass over the ciphertext, each decrypted slice given to `use`; true
  // when the tag verifies.
  const auto pass = [&](const std::function<void(const unsigned char*, std::size_t)>& use, double from, double share) {
    const CipherContext cipher = gcmContext(false, fileKey, prefix + nonceAt);
    for (std::uint64_t at = 0; at < cipherSize;) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(slice, cipherSize - at));
      in.read(cipherAt + at, sealed.data(), n);
      at += n;
      int produced = 0;
      if (EVP_DecryptUpdate(cipher.get(), plain.data(), &produced, sealed.data(), static_cast<int>(n)) != 1) {
        throw CryptoError("decryption failed");
      }
      use(plain.data(), static_cast<std::size_t>(produced));
      if (progress && cipherSize > 0) progress(from + share * static_cast<double>(at) / static_cast<double>(cipherSize));
    }
    if (EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tagSize), tag) != 1) {
      throw CryptoError("tag set-up failed");
    }
    int produced = 0;
    return EVP_DecryptFinal_ex(cipher.get(), plain.data(), &produced) == 1;
  };

  // First the tag, over bytes that go nowhere: nothing unverified is ever
  // inflated, and decrypting costs a fraction of inflating.
  Bytes start;
  const bool verified = pass(
      [&](const unsigned char* data, std::size_t size) {
        if (start.size() < gzipStart.size())
          start.insert(start.end(), data, data + std::min(size, gzipStart.size() - start.size()));
      },
      0.0, 0.2);
  if (!verified) {
    if (startsAsOurs(start)) throw DamagedBackup();
    throw WrongBackupPassword();
  }

  Unpacked unpacked(snapshot, BackupFile::inflateLimit(in.size));
  ZStream z(false);
  bool ended = false;
  Buffer inflated(std::min(bufferSize, std::max<std::size_t>(slice * 4, 1 << 16)));
  const bool again = pass(
      [&](const unsigned char* data, std::size_t size) {
        if (ended || unpacked.broken()) return;
        z.stream.next_in = const_cast<Bytef*>(data);
        z.stream.avail_in = static_cast<uInt>(size);
        while (!ended && !unpacked.broken() && (z.stream.avail_in > 0 || z.stream.avail_out == 0)) {
          z.stream.next_out = inflated.data();
          z.stream.avail_out = static_cast<uInt>(inflated.size());
          const int rc = inflate(&z.stream, Z_NO_FLUSH);
          unpacked.take(inflated.data(), inflated.size() - z.stream.avail_out);
          if (rc == Z_STREAM_END) {
            ended = true;
          } else if (rc == Z_BUF_ERROR) {
            break;  // wants more input
          } else if (rc != Z_OK) {
            unpacked.breakOff();
          }
        }
      },
      0.2, 0.8);
  if (!again) throw DamagedBackup();  // changed between the two passes
  if (!ended || !unpacked.complete()) throw NotABackup();
  const Json json = Json::parse(unpacked.headerText(), nullptr, false);  // no exceptions: discarded on failure
  if (json.is_discarded()) throw NotABackup();
  BackupHeader header = headerFrom(json);
  if (header.schemaVersion > local::AppDatabase::schemaVersion) throw BackupFromNewerApp();
  return header;
}

[[noreturn]] void failOn(const std::filesystem::path& path, const char* what) {
  throw std::system_error(errno, std::generic_category(), std::string(what) + " " + path.string());
}

// A descriptor closed when the value goes.
struct FileDescriptor {
  int fd;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
  int release() { return std::exchange(fd, -1); }
};

void readAt(int fd, std::uint64_t at, unsigned char* into, std::size_t count, const std::filesystem::path& path) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pread(fd, into + done, count - done, static_cast<off_t>(at + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failOn(path, "cannot read");
    if (n == 0) throw NotABackup();  // shorter than it was a moment ago
    done += static_cast<std::size_t>(n);
  }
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
  return headerOf(database.connection(), deviceId, installId, seriesCode, now);
}

BackupHeader BackupFile::headerOf(sql::Connection& connection, const std::string& deviceId,
                                  const std::string& installId, const std::string& seriesCode, core::Moment now) {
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

std::uint64_t BackupFile::inflateLimit(std::uint64_t fileSize) {
  const std::uint64_t absolute = maxSnapshotSize + 4 + maxHeaderSize;
  if (fileSize > (absolute - inflateFloor) / maxInflateRatio) return absolute;
  return std::min(absolute, fileSize * maxInflateRatio + inflateFloor);
}

void BackupFile::snapshotInto(sql::Connection& connection, const std::filesystem::path& file) {
  sql::Statement vacuum(connection, "VACUUM INTO ?1");
  vacuum.bind(1, file.string());
  vacuum.run();
}

Bytes BackupFile::seal(const BackupHeader& header, const Bytes& snapshot, const std::string& password,
                       std::uint32_t iterations) {
  Bytes file;
  std::size_t read = 0;
  const ByteSource source = [&](unsigned char* into, std::size_t room) {
    const std::size_t n = std::min(room, snapshot.size() - read);
    std::memcpy(into, snapshot.data() + read, n);
    read += n;
    return n;
  };
  sealStream(header, source, snapshot.size(), password, iterations,
             [&](const unsigned char* data, std::size_t size) { file.insert(file.end(), data, data + size); }, {});
  return file;
}

OpenedBackup BackupFile::open(const Bytes& file, const std::string& password) {
  const SealedInput in{file.size(), [&](std::uint64_t at, unsigned char* into, std::size_t count) {
                         std::memcpy(into, file.data() + at, count);
                       }};
  OpenedBackup opened;
  const ByteSink sink = [&](const unsigned char* data, std::size_t size) {
    opened.snapshot.insert(opened.snapshot.end(), data, data + size);
  };
  opened.header = unsealStream(in, password, sink, {});
  return opened;
}

void BackupFile::sealFile(const BackupHeader& header, const std::filesystem::path& snapshot,
                          const std::string& password, const std::filesystem::path& out,
                          const BackupProgress& progress, std::uint32_t iterations) {
  FileDescriptor from{::open(snapshot.c_str(), O_RDONLY | O_CLOEXEC)};
  if (from.fd < 0) failOn(snapshot, "cannot open");
  struct stat status {};
  if (::fstat(from.fd, &status) != 0) failOn(snapshot, "cannot read");
  FileDescriptor to{::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)};
  if (to.fd < 0) failOn(out, "cannot create");
  const ByteSource source = [&](unsigned char* into, std::size_t room) -> std::size_t {
    for (;;) {
      const ssize_t n = ::read(from.fd, into, room);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) failOn(snapshot, "cannot read");
      return static_cast<std::size_t>(n);
    }
  };
  sealStream(header, source, static_cast<std::uint64_t>(status.st_size), password, iterations,
             [&](const unsigned char* data, std::size_t size) { writeAll(to.fd, data, size, out); }, progress);
  flushAndClose(to.release(), out);
}

BackupHeader BackupFile::openFile(const std::filesystem::path& file, const std::string& password,
                                  const std::filesystem::path& snapshot, const BackupProgress& progress) {
  FileDescriptor from{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
  if (from.fd < 0) failOn(file, "cannot open");
  struct stat status {};
  if (::fstat(from.fd, &status) != 0) failOn(file, "cannot read");
  if (!S_ISREG(status.st_mode)) throw NotABackup();
  FileDescriptor to{::open(snapshot.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)};
  if (to.fd < 0) failOn(snapshot, "cannot create");
  try {
    const SealedInput in{static_cast<std::uint64_t>(status.st_size),
                         [&](std::uint64_t at, unsigned char* into, std::size_t count) {
                           readAt(from.fd, at, into, count, file);
                         }};
    const BackupHeader header = unsealStream(
        in, password, [&](const unsigned char* data, std::size_t size) { writeAll(to.fd, data, size, snapshot); },
        progress);
    flushAndClose(to.release(), snapshot);
    return header;
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove(snapshot, ignored);
    throw;
  }
}

}  // namespace tamvio::data::backup
