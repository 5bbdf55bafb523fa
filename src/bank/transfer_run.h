// The one salary transfer run behind the eight bank routines, driven by a description of
// what each receiver does differently.
#pragma once

#include "src/bank/transfer_layouts.h"

namespace quorvel::bank {

struct Receiver {
    const char* title;
    Layout layout;
    const char* headerMark = "    ";  // group header, columns 19-22
    const char* extension = ".121";   // group file name
    bool endMark = false;             // group: a line holding CHR(26) after the trailer
    bool folderField = false;         // the folder is typed (HVB), else fixed and shown
    bool advice = false;              // the test-transfer advice before the form is read
    bool countAfter = false;          // the count and sum after writing
};

void transferRun(const Receiver& r);

}  // namespace quorvel::bank
