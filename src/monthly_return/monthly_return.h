// The monthly return 2208 as the tax menus call it, and what the other subsystems use of it:
// the return tables' description (return_tables.h) and the pension fund membership test.
#pragma once

#include "src/monthly_return/return_tables.h"
#include "src/monthly_return/xml/xml_fields.h"
#include "src/ui/record_view.h"

namespace quorvel {

// Preparation of the month's return from the payroll.
void havados();
// Set-up of the pay codes' return row codes from the year's reference list.
void jcoszko2();
// The per-employee sheets of a return.
void thab();
// The employer summary, sheets 01 and 02.
void hav_ossz();
// The check table of a month's return against its payroll, without a menu item.
void Bev_el();
// The per-employee sheet print: only points to the form program that prints the sheets.
void hab_nyom();
// The paper print of the employees' sheets of a month and kind, without a menu item.
void hab_lista();
// The XML file of the return.
void hav_xml();

// Registers the export's functions that filter texts name (lap_08_ki) with the expression
// engine; the start-up calls it once.
void registerReturnFunctions();

// The primary producers' forms of the return file, written by the producers' subsystem,
// which the shell installs at start-up. Mode 'I' counts the producers with purchases in the
// month and writes nothing (`hav00` null); mode 'N' writes their forms on `out` with the
// declarant and period of the header record `hav00` and returns 0. A failure (a table
// refused, forms out of step with the count) is an xb::Error with its reason. Until
// installed: 0 in both modes, nothing written.
using ProducerFormsHook = int (*)(char mode, XmlReturnOut* out, RecordView* hav00);
void setProducerFormsHook(ProducerFormsHook hook);
int felv0908(char mode, XmlReturnOut* out, RecordView* hav00);

// The declarant and the period of a form head from the return's header record, as every
// form of the return file gives them (the employees' and the producers').
namespace returnxml {
XmlDeclarant declarantOf(RecordView& hav00);
XmlPeriod periodOf(RecordView& hav00);
}  // namespace returnxml

// Whether the employee on the current record of the table open as "dolgozo" is a member of a
// private pension fund in the month `who` of the tax year. Changes nothing.
bool MNYP_tag();

}  // namespace quorvel
