/*
 * Replaces an empty message with a standard sentence, so what() and message() hold the same text.
 */
#include "core/api_exception.h"

namespace tamvio::core {

namespace {

std::string messageOrDefault(int status, std::string message) {
  return message.empty() ? "Something went wrong (" + std::to_string(status) + ")." : message;
}

}  // namespace

// The base class is initialised first and copies the message; only message_ may move it.
ApiException::ApiException(int status, std::string message, FieldErrors fieldErrors)
    : std::runtime_error(messageOrDefault(status, message)),
      status_(status),
      message_(messageOrDefault(status, std::move(message))),
      fieldErrors_(std::move(fieldErrors)) {}

}  // namespace tamvio::core
