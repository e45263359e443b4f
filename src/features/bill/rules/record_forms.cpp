/*
 * Turns transport and prescription records into editable texts, judges those texts and builds
 * records from them again. An absent value becomes an empty string for editing and is made absent
 * again on the way back. The functions share no state, and transportOf does not ask for the
 * outcome of checkTransport, so a caller runs the check first.
 */
#include "features/bill/rules/record_forms.h"

#include <algorithm>

#include "core/text.h"

namespace tamvio::features::billpage {

namespace {

std::optional<std::string> trimmedOrNone(std::string_view text) {
  std::string trimmed = core::trim(text);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

std::optional<std::string> typedOrNone(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

bool blankText(std::string_view text) { return core::trim(text).empty(); }

}  // namespace

TransportForm transportForm(const domain::billing::Transport& transport) {
  TransportForm form;
  form.transporter = transport.transporter.value_or("");
  form.vehicleNo = transport.vehicleNo.value_or("");
  form.lrNo = transport.lrNo.value_or("");
  form.lrDate = transport.lrDate;
  form.mode = transport.mode;
  if (transport.distanceKm) form.distance = std::to_string(*transport.distanceKm);
  return form;
}

Distance distanceOf(std::string_view text) {
  const std::string trimmed = core::trim(text);
  // The default Distance is valid without a number, so a blank text passes the check and the
  // record gets no distance.
  if (trimmed.empty()) return {};
  // More than five digits cannot be in range; it also keeps the sum below from overflowing.
  const bool digits = trimmed.size() <= 5 && std::all_of(trimmed.begin(), trimmed.end(), [](char c) {
                        return c >= '0' && c <= '9';
                      });
  if (!digits) return {false, std::nullopt};
  std::int64_t km = 0;
  // The digits are gathered from the left: "120" goes 1, 12, 120. Five digits reach 99999 at most,
  // which the next line then refuses.
  for (char c : trimmed) km = km * 10 + (c - '0');
  if (km > kMostKm) return {false, std::nullopt};
  return {true, km};
}

TransportChecks checkTransport(const TransportForm& form) {
  return {!domain::billing::Transport::validVehicle(form.vehicleNo), !distanceOf(form.distance).valid};
}

domain::billing::Transport transportOf(const TransportForm& form) {
  domain::billing::Transport transport;
  transport.transporter = trimmedOrNone(form.transporter);
  if (auto vehicle = trimmedOrNone(form.vehicleNo)) transport.vehicleNo = core::upperCase(*vehicle);
  transport.lrNo = trimmedOrNone(form.lrNo);
  transport.lrDate = form.lrDate;
  transport.mode = form.mode;
  // Only km is read, so a refused distance would arrive here as none, just like a blank one.
  transport.distanceKm = distanceOf(form.distance).km;
  return transport;
}

PrescriptionForm prescriptionForm(const domain::medicines::Prescription& prescription) {
  return {prescription.doctor.value_or(""), prescription.doctorReg.value_or(""), prescription.patient.value_or(""),
          prescription.patientAddress.value_or(""), prescription.rxNo.value_or("")};
}

bool registrationNeeded(const std::set<std::string>& schedules) {
  return schedules.contains("X") || schedules.contains("N");
}

PrescriptionChecks checkPrescription(const PrescriptionForm& form, bool registrationRequired) {
  // True marks a missing text, so a blank registration number counts only when it is required.
  return {blankText(form.doctor), registrationRequired && blankText(form.doctorReg), blankText(form.patient)};
}

domain::medicines::Prescription prescriptionOf(const PrescriptionForm& form) {
  // Spaces alone are not empty here, so they pass on as typed.
  return {typedOrNone(form.doctor), typedOrNone(form.doctorReg), typedOrNone(form.patient),
          typedOrNone(form.patientAddress), typedOrNone(form.rxNo)};
}

}  // namespace tamvio::features::billpage
