// The eight bank routines of the transfer menu: one transfer run, told per receiver what it
// does differently.
#include "src/bank/bank.h"

#include "src/bank/transfer_run.h"

namespace quorvel {

using bank::Layout;
using bank::Receiver;
using bank::transferRun;

void HVB() {
    transferRun(Receiver{.title = " Munkabér átutalás - HVB ", .layout = Layout::Group, .folderField = true});
}
void monor() {
    transferRun(Receiver{.title = " Munkabér átutalás - Monor és Vid. TKSZ. ", .layout = Layout::Group});
}
void otp() { transferRun(Receiver{.title = " Munkabér átutalás - OTP ", .layout = Layout::Otp}); }
void MKB() {
    transferRun(Receiver{.title = " Munkabér átutalás - MKB ", .layout = Layout::Group, .endMark = true});
}
void MAK() {
    transferRun(Receiver{.title = " Munkabér átutalás - Magyar Államkincstár ", .layout = Layout::Mak});
}
void raiff() {
    transferRun(Receiver{.title = " Munkabér átutalás - Raiffeisen Bank ",
                         .layout = Layout::Group,
                         .headerMark = "T208",
                         .endMark = true,
                         .advice = true,
                         .countAfter = true});
}
void KandH() {
    transferRun(Receiver{.title = " Munkabér átutalás - K & H  ",
                         .layout = Layout::Group,
                         .extension = ".CAT",
                         .endMark = true,
                         .advice = true,
                         .countAfter = true});
}
void bpBank() {
    transferRun(Receiver{.title = " Munkabér átutalás - BP Bank ",
                         .layout = Layout::Bb,
                         .advice = true,
                         .countAfter = true});
}

}  // namespace quorvel
