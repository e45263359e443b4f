#pragma once
// The prescription details of a medicine bill (doctor, registration number,
// patient, address, prescription number), kept as a JSON text in the bill's
// `prescription` column. Every member may be absent; texts are written
// trimmed and left out when blank.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json_object.h"

namespace tamvio::domain::medicines {

struct Prescription {
  std::optional<std::string> doctor;
  std::optional<std::string> doctorReg;
  std::optional<std::string> patient;
  std::optional<std::string> patientAddress;
  std::optional<std::string> rxNo;

  // Empty for null or empty text and for JSON that is not an object. Raises
  // the JSON parser's error for text that is not JSON and a type error for a
  // member that is neither text nor null.
  static Prescription parse(std::optional<std::string_view> text);
  core::JsonObject toJson() const;
  bool isEmpty() const;
  // (label, value) pairs to print: the doctor (with the registration number),
  // the patient (with the address), the prescription number.
  std::vector<std::pair<std::string, std::string>> printed() const;

  friend bool operator==(const Prescription&, const Prescription&) = default;
};

}  // namespace tamvio::domain::medicines
