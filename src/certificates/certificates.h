// The employer certificates, annual data sheets, wage cards, employee lists and forms and the
// insurance-period certificate as the menus call them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/entry/get.h"
#include "src/ui/list_run.h"
#include "src/ui/open_table.h"
#include "src/ui/selection_values.h"

namespace quorvel {

// The certificate of the contributions deducted.
void nyugli();
// The employer's certificate on leaving.
void muvisz();
// The income certificate.
void jovig();
// The annual data sheet.
void adlap();
// The wage card.
void beka();
// The company card.
void ceka();
// The employee master list.
void doltoli();
// The employee master sheets.
void doltola();
// The leave list or card.
void szabli();
// The certificate of taking into the register.
void donyil();
// The certificate of the insured person's notification.
void dobe();
// The unified labour register data sheets; no menu item calls it.
void EMUNYI();
// The certificate of the father's working-time allowance.
void apa_ig();
// The advance-tax declaration on the family allowance.
void csk_nyilat();
// The advance-tax declaration on the tax credit, two to a page; no menu item calls it.
void aj_nyil();
// The insurance-period certificate print.
void cnylis();
// The collection of the insurance-period certificate data.
void cnyosz();
// The row editor of the insurance-period certificate: one employee's rows browsed and edited.
void cnymod();
// The insurance-period certificate rows of the target year written as the NYENYI text file.
void cnyflop();

// An amount of forints in Hungarian words followed by " Forint ", rounded to whole forints
// ("Egymillió-kettöszázharmincnégyezerötszázhatvanhét Forint "); 0 gives the suffix alone, a
// negative amount "Mínusz " and the words of its absolute value, and from 1,000,000,000 on a
// group with "milliárd-" stands in front.
std::string betuvel(double ft);
// The words of a group of three digit characters with leading blanks ("135": egyszázharmincöt).
std::string szazas(std::string_view szam);
// The words of one digit character: units, tens with nothing after and tens before a units
// word. A blank, "0" and any other text give the empty string.
std::string egyes(std::string_view ee);
std::string tizes(std::string_view ee);
std::string tizen(std::string_view ee);
// Makes betuvel, szazas, egyes, tizes and tizen reachable by name from evaluated text.
void registerCertificateFunctions();

// The range selection the annual lists and the leaving certificates share: a work-place and
// an employee range defaulting to the year's payroll results, a framed form with pick lists,
// the confirmation, the list output, the count and the walk over the employees in work-place
// order with the progress window, and the end of the list. A run describes its form and its
// walk once and calls the steps it uses in its own order.
struct RangeSelectionSpec {
    // The frame of the form; the title at row `top`, column `titleCol` in CIAN.
    std::string title{};
    int top = 5, left = 10, bottom = 20, right = 70;
    int titleCol = 20;
    // Prompts of the range fields from row `top` + 2 at `promptCol`, each field one column
    // after its prompt.
    int promptCol = 11;
    // Only the work-place range (the company card): the defaults take the work places alone.
    bool workPlacesOnly = false;
    // Whether ask() confirms: otherwise (the company card) the form is read and the run goes
    // on whatever key left it, with no question.
    bool confirm = true;
    // The run's own fields below the range fields, read in the same edit.
    std::function<void(xb::GetList&)> extraFields{};
    // After the edit, Esc or not, before the question: a second edit of the run; .F. ends the
    // form unconfirmed.
    std::function<bool()> afterRead{};
    // The list output: its PDF base name (pdffile), print mode (nyom_mod) and the printer
    // attributes set when it opens.
    std::string pdfName{};
    std::string printMode = "MIN";
    std::string startStyle = "Alap|";
    // The page header, when the list has one (see ListSetup).
    std::function<bool(int page)> header{};
    int rowLimit = 58;
    // The walk's order of dolgozo (work place, then personnel number).
    std::string walkOrder = "dolgozom";
    // Whether the walk goes to the end of the table rather than to the first work place past
    // mh2: an order that is not by work place.
    bool walkToEnd = false;
    // A record the walk passes over before its range test (the wage card's leavers of the
    // year); count() still counts it.
    std::function<bool()> passOver{};
    // The text of the progress window for the employee the walk stands on; empty: the name.
    std::function<std::string()> progressText{};
    int progressRow = 19, progressCol = 16;
};

class RangeSelection {
public:
    // Declares the run's variables (mh1, mh2, dg1, dg2, wmhely, wtorzs, wok, kesz, keszul,
    // wsorsz, spulfi) as privates of the calling routine, which its callees see by name.
    explicit RangeSelection(RangeSelectionSpec spec);
    ~RangeSelection();
    RangeSelection(const RangeSelection&) = delete;
    RangeSelection& operator=(const RangeSelection&) = delete;

    // The defaults: dg1, wtorzs and dg2 from the first and last result in order jar (not
    // with workPlacesOnly), then mh1, wmhely and mh2 in order jarm. Blank when jar is empty.
    void takeDefaults(OpenTable& jar);
    // The work-place step alone, for a run whose employee defaults come from elsewhere.
    void takeWorkPlaceDefaults(OpenTable& jar);
    // The range fields as the form lays them out, for a run that builds its own form.
    void rangeFields(xb::GetList& list) const;
    // The form and the confirmation: .T. once the user said yes (wok "I"). Otherwise wok is
    // "N", the default directory is cleared and nothing is printed. Without `confirm` the
    // form alone, its afterRead included, and .T.
    bool ask();
    // The selection as the form left it, read once when it closed (after ask()).
    const SelectionValues& chosen() const;
    // The output opened (printer, or the work text file listWorkFile() of the workstation);
    // .F. when it could not start, the output then ended with the reason shown.
    bool startOutput();
    ListRun& run();
    // Whether the employee dolgozo stands on lies in both ranges.
    bool inRange(const xb::Table& dolgozo) const;
    // The walk's order and end as the form chose them (see walkOrder, walkToEnd).
    void walkIn(std::string order, bool toEnd);
    // kesz: the employees of the table in both ranges.
    double count(OpenTable& dolgozo);
    // The walk in walkOrder from the first record until the end or (without walkToEnd) the
    // first work place past mh2; for each employee in range not passed over keszul grows, the progress shows, and `each` does the
    // work with dolgozo selected on him. .F. once `each` gave .F. or the output failed.
    bool walk(OpenTable& dolgozo, const std::function<bool()>& each);
    // The end of the list: the end line, eject, printing off and the viewer. .F. for a list
    // that had failed.
    bool finish();

private:
    struct State;
    RangeSelectionSpec spec_;
    std::unique_ptr<State> state_;
};

}  // namespace quorvel
