#include "features/settings/backup_rules.h"

namespace tamvio::features::settings {
namespace {

// Characters of UTF-8 text: every byte that does not continue a sequence.
int characters(std::string_view text) {
  int count = 0;
  for (const char byte : text) {
    if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++count;
  }
  return count;
}

}  // namespace

PasswordCheck checkNewPassword(std::string_view first, std::string_view second) {
  return PasswordCheck{characters(first) < backupPasswordMinimum, second != first};
}

}  // namespace tamvio::features::settings
