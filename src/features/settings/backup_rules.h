#pragma once
// The checks of a new backup password, apart from the dialog. A backup file
// travels on pen drives and in shared folders, and its password is all that
// keeps the books in it private: at least 8 characters are asked for here.
// Files made earlier with a shorter password still open.
#include <string_view>

namespace tamvio::features::settings {

inline constexpr int backupPasswordMinimum = 8;

struct PasswordCheck {
  bool tooShort = false;  // fewer than 8 characters (not bytes)
  bool differ = false;    // the second entry is not exactly the first
  bool ok() const { return !tooShort && !differ; }
};

// Both as typed, untrimmed.
PasswordCheck checkNewPassword(std::string_view first, std::string_view second);

}  // namespace tamvio::features::settings
