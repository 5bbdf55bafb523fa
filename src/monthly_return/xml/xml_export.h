// The monthly return 2208 XML file as a whole: the employer form, one employee form per
// return record of the month and kind, the producers' forms and the end, written through
// the kit's outgoing file, so nothing appears under the name until it is complete.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "src/monthly_return/xml/xml_fields.h"
#include "src/monthly_return/xml/xml_util.h"

namespace quorvel {

// The file code offered first: the first five characters of `path` + "_" + four blanks.
std::string defaultFileCode(std::string_view path);
// filenev: the code without trailing blanks, the month's number without a leading zero, the
// kind without trailing blanks, ".xml" (code "12_", month "03", kind "E " give "12_3E.xml").
std::string returnFileName(std::string_view code, std::string_view who, std::string_view wjelleg);

// Writes the file at a host path from the run's tables as the export holds them (hav, hav00,
// kparam, hav01, hav02, hav0103 for kind E, hav04 ... hav12 in their orders, dolgozo by tax
// identifier) and its month and kind. Every layout is read and
// checked before the file is opened. Any failure is an xb::Error, and then no file of that
// name is made and an earlier one stays. Returns the number of employee forms written.
// `progress` is told the running count of each employee before his form, dolgozo on him.
int writeReturnXml(XmlRun& run, const std::string& hostPath, const std::function<void(int)>& progress = {});

}  // namespace quorvel
