// The employer's annual assessment finished: the run that its computation and its print share
// (the assessment's tables held exclusively, the range screen), and the computation of one
// settlement sheet.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memvar/memvar.h"
#include "src/ui/layout_form.h"
#include "src/ui/open_table.h"

namespace quorvel::assessment {

// The rules of the computation that only an earlier tax year had: the tax credit of row 29
// and the special tax above 7 137 000 of rows 241 to 252. The tax year's rules have neither,
// and both cells stay 0.
struct Rules {
    bool taxCredit = false;
    bool specialTax = false;
};
Rules rulesOf(int taxYear);

// Rounded to whole forints, a half away from zero: the computation's one rounding.
double forints(double amount);

// The record steps on the settlement record `m29` stands on, in their order, each cell
// written before a later step reads it. `s620` is the employee's declaration of row 620 (blank
// for an employee without one). `ownReturn` is told the message of the record whose
// allowances oblige him to file his own return; the steps go on after it.
void computeSheet(RecordView& m29, std::string_view s620, const Rules& rules,
                  const std::function<void(const std::string& message)>& ownReturn);

// The tables of the run, in the order they are opened.
struct Run {
    OpenTable kparam;
    std::vector<LayoutRow> form;  // F_m29 in ssz order
    OpenTable dolgozo;  // on torzsszam, followed by m29
    OpenTable nyilat;   // on torzsszam
    OpenTable m293;     // on adoszam
    OpenTable m29;      // on nev
};

// The variables the run's lookups, writers and cells read by name: dg1, dg2, wtorzs, wjelleg
// and wok, declared for the routine that owns `own`.
void declareRunVariables(xb::Private& own);

// The entry's steps up to the computation: the tables opened exclusively with their indexes
// built anew, the range screen read (neither Esc nor the range stops the run), and m29 on its
// name index, related to dolgozo. False when a table could not be had: reported, and the run
// ends with what it opened closed. The computation checks the payroll store itself (journals
// completed, ber taken exclusively for a moment); the print opens ber shared on its own, so it
// passes false here and no workstation's open ber refuses it.
bool openRun(Run& run, bool checkStore = true);

// The computation of every settlement sheet, the pack and, for a first filing, the numbering.
// Nothing changes when the question is declined or m293 cannot be opened again.
void aszam(Run& run);

}  // namespace quorvel::assessment
