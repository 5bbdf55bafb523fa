// The statistical office's surveys as the menus call them, and what the previous-year
// October survey shares of them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/dbf/table.h"
#include "platform/memvar/memvar.h"
#include "src/ui/open_table.h"

namespace quorvel {

// The May survey.
void KSH_maj();
// The October survey.
void KSH_okt();
// The October survey's completion window, naming APEH\ + wM003 + ".csv"; any key closes
// it. True.
bool KSH_inf10();
// The May survey's completion window, naming its two files in NAV after wtsz; any key
// closes it. True.
bool KSH_info();

// The previous year's October survey, reference year 2021, which no menu offers: the
// October survey's steps with the 2021 dates of the walk and of items 07 to 09, and MEV "19"
// shown, not entered; kparam and jogcim are kept open for the run as well. Its file and
// window are the October survey's.
void KSH_okt_old();
// The previous year's completion window: KSH_inf10's, naming Quorvel\2021\APEH\. True.
bool KSH_inf10_old();

// The " Jogcímek " screen: the ten pay-code lists of the October survey (jc141 .. jc237)
// declared in `vars` with their defaults and entered in one form, picture "999", no check;
// Esc keeps what was left.
void payCodeListsForm(xb::Private& vars);
// The same lists shown as they stand, in the same layout.
void showPayCodeLists();

// One employee's October sheet values: wv01 .. wv24 reset, then the sums of his items in
// `ber` over the run's pay-code lists (jc141 .. jc237), read by a seek in the ber index under
// the store's locks. `dolgozo` stands on the employee and is not moved; afterwards `ber` is
// selected, past its last record. False, with the values reset and nothing summed, when the
// store's locks could not be had in time.
bool ber_su(OpenTable& dolgozo, OpenTable& ber, OpenTable& jar);
// The previous-year survey's name of the same sums: ber_su itself.
bool ber_su_old(OpenTable& dolgozo, OpenTable& ber, OpenTable& jar);

// --- The October survey's steps that the previous-year October survey runs as well ---

// The two survey tables of one company that a run holds alone from its start to its end.
struct SurveyTables {
    std::string companyDir;  // the DOS name of the company directory, "1" .. "999"
    OpenTable head;          // ksh1405f, or ksh_bor
    OpenTable rows;          // ksh1405, or ksh_adat
};

// Takes the tables `head` and `rows` of the company `t.companyDir` exclusively (NET_USE's 5
// seconds) before anything changes, each made from the year directory's template when missing
// or of another layout, and emptied. False, with the reason shown and nothing replaced, when
// a template is missing ("Hiányzik a felmérés mintája: ksh1405.dbf") or a table is held by
// another workstation ("File foglalt ").
bool holdSurveyTables(SurveyTables& t, std::string_view head, std::string_view rows);

// The review of the October employee records: BROWSE from the first record, left with Esc,
// and again, with the record named, while a text value holds a ";" (it would split its line
// of the office's file).
void reviewOctoberRecords(OpenTable& rows);

// The pay-code listing shown while the October file is written: the screen cleared, "#START"
// at row 0 and the lists as the slots jc141 .. jc237 hold them, down to row 16, one blank
// between two codes of a row.
void showPayCodeListing();

// The October file's lines from the head record (chapters 0 and 1) and the employee records
// (chapter 3, deleted ones hidden), each given to `line` as it is made, without its line end;
// V24 only `withSite`.
void csvLines(xb::Table& head, xb::Table& rows, bool withSite, const std::function<void(std::string_view)>& line);

// The October file APEH\ + wM003 + ".csv" in the year directory (APEH made when missing),
// from the held tables, in code page 852 with CR LF between the lines; V24 is written when
// wM009_1 is four blanks. Whole or not at all: false, with "Az adatszolgáltatás fájl nem
// készült el!" shown and an earlier file kept, when it could not be made.
bool writeOctoberFile(SurveyTables& t);

}  // namespace quorvel
