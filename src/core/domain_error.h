#pragma once
// Base of every refusal that a rule of the books raises. Callers branch on the
// class and on `reason()`, a snake_case code that is part of the system's
// vocabulary (shown, logged and tested); the text form adds detail.
#include <stdexcept>
#include <string>

namespace tamvio::core {

class DomainError : public std::runtime_error {
public:
  DomainError(std::string reason, const std::string& text)
      : std::runtime_error(text), reason_(std::move(reason)) {}
  explicit DomainError(const std::string& reason) : DomainError(reason, reason) {}

  const std::string& reason() const noexcept { return reason_; }

private:
  std::string reason_;
};

// A stored or received text that does not have the form its reader needs.
class FormatError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

}  // namespace tamvio::core
