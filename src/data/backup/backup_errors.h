#pragma once
// The refusals of opening and restoring a backup file. Each carries its
// snake_case reason; the backup screen shows its own text for each class.
#include <string>

#include "core/domain_error.h"

namespace tamvio::data::backup {

// Too short, a wrong magic, an iteration count outside the accepted range, or
// contents that do not have the form of a backup.
class NotABackup : public core::DomainError {
public:
  NotABackup() : core::DomainError("not_a_backup", "This is not a backup file of this app.") {}
};

// The tag does not verify: a wrong password and a changed file look the same.
class WrongBackupPassword : public core::DomainError {
public:
  WrongBackupPassword()
      : core::DomainError("wrong_backup_password", "This password does not open the backup (or the file was changed).") {}
};

// The password is right (the stream's first bytes decrypt to the fixed start
// of a gzip stream) yet the tag does not verify: bytes were changed after the
// key material, or the file was cut short. A change in the salt, the nonce or
// the iteration count derives another key and still looks like a wrong
// password: nothing in the file checks those bytes.
class DamagedBackup : public core::DomainError {
public:
  DamagedBackup()
      : core::DomainError("damaged_backup",
                          "This backup file is damaged: it was changed or cut short. Try another copy.") {}
};

// A format version above ours, or a snapshot of a newer schema.
class BackupFromNewerApp : public core::DomainError {
public:
  BackupFromNewerApp()
      : core::DomainError("backup_from_newer_app",
                          "This backup was made by a newer version of the app. Update the app first.") {}
};

// The snapshot holds another business than the open one.
class BackupOfOtherBusiness : public core::DomainError {
public:
  explicit BackupOfOtherBusiness(std::string businessName)
      : core::DomainError("backup_of_other_business",
                          "This backup is of " + businessName + ". Open that business first, then restore."),
        businessName_(std::move(businessName)) {}
  const std::string& businessName() const noexcept { return businessName_; }

private:
  std::string businessName_;
};

}  // namespace tamvio::data::backup
