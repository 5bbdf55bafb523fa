// The settlement sheet build's writes as data: each sheet field with the formula of its value,
// read in order by the one routine that writes a sheet.
#pragma once

#include <initializer_list>
#include <vector>

#include "src/ui/record_view.h"

namespace quorvel::settlement {

struct SheetWrite {
    enum class Op {
        Employee,            // the employee master's field from[0]
        Text,                // the text from[0]
        Copy,                // the certificate's field from[0]
        Scaled,              // the certificate's from[0] times factor, not rounded
        ScaledRounded,       // the same rounded to whole units, halves away from zero
        Sum,                 // the sheet's own fields added, as written so far
        Difference,          // the sheet's from[0] less from[1]
        PositiveDifference,  // the same, 0 when negative
        AboveCertificate,    // the sheet's from[0] less the certificate's from[1], 0 when negative
        Tax,                 // adotab of the sheet's from[0]
    };
    const char* field;
    Op op;
    std::vector<const char*> from;
    double factor = 1;
};

// Every field the build writes, in the order it writes them.
const std::vector<SheetWrite>& sheetWrites();

// The writes into the sheet record `sheet` stands on, from the certificate and the employee
// master records the other two stand on.
void writeSheet(RecordView& sheet, RecordView& certificate, RecordView& employee);

}  // namespace quorvel::settlement
