/*
 * Reads a bill's prescription details from JSON, writes them back and lays them out for print.
 * Parsing keeps each text as stored; trimming happens on the way out, in both the JSON and the
 * printed lines, so blank members vanish from either.
 */
#include "domain/medicines/prescription.h"

#include "core/json_fields.h"
#include "core/text.h"

namespace tamvio::domain::medicines {

namespace {

// The member trimmed, or the empty text when absent.
std::string trimmedOf(const std::optional<std::string>& text) { return text ? core::trim(*text) : std::string(); }

void putTrimmed(core::JsonObject& object, const char* key, const std::optional<std::string>& text) {
  std::string trimmed = trimmedOf(text);
  // A text of white space alone trims to "" and its key is never created, which isEmpty relies on.
  if (!trimmed.empty()) object[key] = std::move(trimmed);
}

}  // namespace

Prescription Prescription::parse(std::optional<std::string_view> text) {
  const core::JsonObject object = core::jsonObjectText(text);
  return Prescription{
      core::optionalText(object, "doctor"),  core::optionalText(object, "doctor_reg"),
      core::optionalText(object, "patient"), core::optionalText(object, "patient_address"),
      core::optionalText(object, "rx_no"),
  };
}

core::JsonObject Prescription::toJson() const {
  core::JsonObject object = core::JsonObject::object();
  putTrimmed(object, "doctor", doctor);
  putTrimmed(object, "doctor_reg", doctorReg);
  putTrimmed(object, "patient", patient);
  putTrimmed(object, "patient_address", patientAddress);
  putTrimmed(object, "rx_no", rxNo);
  return object;
}

// Judged by what would be written, so a prescription whose members are all absent or blank counts
// as empty, although it differs from a default one under ==.
bool Prescription::isEmpty() const { return toJson().empty(); }

// The registration number and the address only extend the doctor's and the patient's line. Without
// that name they are not printed, so the list can be empty while isEmpty is false.
std::vector<std::pair<std::string, std::string>> Prescription::printed() const {
  std::vector<std::pair<std::string, std::string>> lines;
  const std::string doctorName = trimmedOf(doctor);
  const std::string reg = trimmedOf(doctorReg);
  const std::string patientName = trimmedOf(patient);
  const std::string address = trimmedOf(patientAddress);
  const std::string number = trimmedOf(rxNo);
  // Doctor "D" with registration "12" prints as "D, Reg. 12".
  if (!doctorName.empty()) lines.emplace_back("Doctor", reg.empty() ? doctorName : doctorName + ", Reg. " + reg);
  if (!patientName.empty()) {
    lines.emplace_back("Patient", address.empty() ? patientName : patientName + ", " + address);
  }
  if (!number.empty()) lines.emplace_back("Prescription no.", number);
  return lines;
}

}  // namespace tamvio::domain::medicines
