#pragma once
// The texts of the transport and prescription dialogs, their checks and the
// records they make. Nothing here is logged: prescriptions are health data.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "domain/billing/transport.h"
#include "domain/medicines/prescription.h"

namespace tamvio::features::billpage {

inline constexpr std::int64_t kMostKm = 4000;

struct TransportForm {
  std::string transporter;
  std::string vehicleNo;
  std::string lrNo;
  std::optional<std::string> lrDate;  // yyyy-MM-dd; the dialog can set it but not remove it
  std::optional<std::string> mode;    // none: "(optional)"
  std::string distance;
};

// The form prefilled from a record (the distance as its number).
TransportForm transportForm(const domain::billing::Transport& transport);

// A blank distance is none; otherwise the trimmed text must be a whole
// number from 0 to 4000: none is returned as `valid = false`.
struct Distance {
  bool valid = true;
  std::optional<std::int64_t> km;
};
Distance distanceOf(std::string_view text);

struct TransportChecks {
  bool vehicleBad = false;
  bool distanceBad = false;
  bool pass() const { return !vehicleBad && !distanceBad; }
};
TransportChecks checkTransport(const TransportForm& form);

// The record of a form that passed its checks: texts trimmed and none when
// blank, the vehicle number in capitals.
domain::billing::Transport transportOf(const TransportForm& form);

struct PrescriptionForm {
  std::string doctor;
  std::string doctorReg;
  std::string patient;
  std::string patientAddress;
  std::string rxNo;
};

PrescriptionForm prescriptionForm(const domain::medicines::Prescription& prescription);

// Schedules X and N also need the doctor's registration number.
bool registrationNeeded(const std::set<std::string>& schedules);

// Which required fields are blank once trimmed.
struct PrescriptionChecks {
  bool doctor = false;
  bool doctorReg = false;
  bool patient = false;
  bool pass() const { return !doctor && !doctorReg && !patient; }
};
PrescriptionChecks checkPrescription(const PrescriptionForm& form, bool registrationRequired);

// The five texts as typed (a text left empty is none); stored trimmed by the record.
domain::medicines::Prescription prescriptionOf(const PrescriptionForm& form);

}  // namespace tamvio::features::billpage
