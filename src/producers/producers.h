// The primary producers, the purchase tickets and the sole-proprietor return as the menus call
// them, and the producers' forms that the monthly return file takes through its hook.
#pragma once

namespace quorvel {

class XmlReturnOut;
class RecordView;

// The register of primary producers.
void osterm();
// The purchase tickets.
void felvas();
// The sole-proprietor return 2258.
void ev_bev();

// The producers' 2208M forms of the month `who` (a ProducerFormsHook of monthly_return.h):
// mode 'I' counts the producers whose purchases of the month do not add up to 0 and writes
// nothing; mode 'N' writes their forms on `out` after the open form, with the declarant and
// period of the header `hav00`, leaves the last one open and returns 0. A table that cannot
// be had ("File foglalt " shown), a missing template, or a count that differs from the
// export's `osdb` of the count call is an xb::Error with its reason.
int producerForms(char mode, XmlReturnOut* out, RecordView* hav00);

}  // namespace quorvel
