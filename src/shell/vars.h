// The run's shared variables: every name the start-up creates, with its initial value and
// the start-up step that creates it. Evaluated text and every routine reach them by name.
#pragma once

#include <string>
#include <vector>

#include "platform/value/value.h"

namespace quorvel {

struct SharedVar {
    std::string name;
    xb::Value initial;  // arrays are made afresh at each declaration
    bool isPublic;      // declared PUBLIC (a public without a value holds .F.)
    int step;           // the start-up step that creates it
};

// The catalogue, in the order the start-up creates the variables. The colour pairs, SZINES
// and the box strings (steps 11 and 13) are the screen toolkit's and not listed here.
const std::vector<SharedVar>& sharedVarCatalogue();

// Creates (or sets back to its initial value) every variable of one step.
void declareSharedVars(int step);

// The names of the 76 company-form variables (step 14), M_CEGNEV ... M_OSSZ12.
const std::vector<std::string>& companyFormVarNames();

// The system's and the maker's names.
extern const char* const kMakerName;

}  // namespace quorvel
