// The sample company of the demo installation: its data from the text tables of schema/demo/,
// and its March 2022 computed and stored by the group payroll run, driven without a screen.
#pragma once

#include <string>

namespace quorvel {

// The serial number (and directory name) the sample company gets in the register.
constexpr const char* kSampleCompanyDir = "1";

// Puts the sample company into a year directory that fillYearDirectory has just filled and
// that no program uses yet: the register record, the company directory made as the register
// makes a new company's, the records of schema/demo/<table>.tsv appended by the strict loader
// of the shipped records, then the program's own start-up, the company form saved (which
// writes the parameter record's identity fields) with the company's account, address and
// contact put on that record from the register record, company selection, group payroll
// run of every work place (the leaver through the individual run) for March 2022 paid on
// 10 April, and the preparation of the March return, each driven by keys on a screen that is
// never shown. The organisation-name prompt is left for the user's first start and the
// workstation register is left empty. Throws an xb::Error with a Hungarian message when a
// step fails.
void addSampleCompany(const std::string& yearDir, const std::string& schemaDir);

}  // namespace quorvel
