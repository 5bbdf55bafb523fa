// The report viewer over a list's work text file, with its print question, the Windows printer,
// the PDF file and the DOS printer.
//
// The outside print program of the lists is replaced by the platform's print module: the
// Windows printer is the system's default print queue fed with the text (lp -n copies), the
// PDF is written by the PDF writer at once. Either is reported as done only when the spooler
// took the job or the PDF exists; a failure is shown in a message box.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/term/keyboard.h"
#include "platform/value/value.h"

namespace xb {
class PrintChannel;
}

namespace quorvel {

// Shows the text file (a name relative to the year directory; letter case does not matter)
// full-screen, reading from the file only the lines it shows; what the user types there
// changes only the copy on screen, held as the changed lines alone. Then asks whether to
// print it, and prints the file itself on the Windows printer, into a PDF or on the DOS
// printer. F11 and F12 stay bound to WIN_pdf and WIN_NY. Always .F.
bool MegNez(std::string_view myfile);

// The Windows printer (pdffile empty) or the PDF (pdffile the list's base name; the PDF is
// path\mmdd_pdffile.pdf and pdffile holds that name afterwards) when WIN_NYOM is "WIN";
// then WIN_NYOM is emptied.
void dosnyom(std::string_view myfile);

// The DOS printer: `content` on the user's printer between the condensed set-up and the
// reset, then a form feed, as one spooler job, behind a flashing "[ Nyomtatás ]";
// lKepernyore is false while the printer is addressed and `screenAfter` afterwards. A
// failure is shown in a message box.
void printOnDosPrinter(const std::function<std::string()>& content, xb::Value screenAfter);
// The same with the content written straight to the channel by `write` (a file a piece at a
// time), after `before` when given; a failure of either is shown as the content's would be.
void printFileOnDosPrinter(const std::function<void(xb::PrintChannel&)>& write, xb::Value screenAfter,
                           const std::function<void()>& before = {});

// Hot keys F12 and F11: the Windows printer, the PDF of the current list. A second press
// switches the choice off again. The key event is not looked at.
void WIN_NY(const xb::KeyEvent& = {});
void WIN_pdf(const xb::KeyEvent& = {});

// The viewer's three-line question box in cSzin; it does not wait. Always .T.
bool MuvelNY(std::string_view cUzen, std::string_view cuzen2, std::string_view cuzen3,
             std::string_view cSzin);

}  // namespace quorvel
