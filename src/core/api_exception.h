#pragma once
// The one failure of a server call. Status 0 means that no answer came (no
// connection, or a time-out); 429 is the server's answer to too many
// one-time-password requests.
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tamvio::core {

class ApiException : public std::runtime_error {
public:
  // Field name -> its messages, both in the order the server sent them: the
  // first message of the first field is what the user is shown.
  using FieldErrors = std::vector<std::pair<std::string, std::vector<std::string>>>;

  // An empty message becomes "Something went wrong (<status>).".
  ApiException(int status, std::string message, FieldErrors fieldErrors = {});

  int status() const noexcept { return status_; }
  const std::string& message() const noexcept { return message_; }
  const FieldErrors& fieldErrors() const noexcept { return fieldErrors_; }
  // "ApiException(<status>, <message>)".
  std::string toString() const { return "ApiException(" + std::to_string(status_) + ", " + message_ + ")"; }

private:
  int status_;
  std::string message_;
  FieldErrors fieldErrors_;
};

}  // namespace tamvio::core
