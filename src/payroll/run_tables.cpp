// The run's tables lent from the work areas' aliases, and the run's work file.
#include "src/payroll/run_tables.h"

#include <string_view>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/os/file.h"
#include "platform/value/error.h"
#include "src/ui/prelude.h"

namespace quorvel {

std::string workAlias() {
    std::string alias = varText("KB_file");
    return alias.empty() ? "KISBER" : alias;
}

xb::Table& PayrollRun::workFile() const {
    // Callers get a reference, so a work file that is not open has to end here, with an error
    // naming its alias.
    if (!work) throw xb::Error("A munkafájl nincs megnyitva", "szamit", workAlias());
    return *work;
}

ReadOnce::ReadOnce() = default;
ReadOnce::~ReadOnce() = default;
ReadOnce::ReadOnce(ReadOnce&&) noexcept = default;
ReadOnce& ReadOnce::operator=(ReadOnce&&) noexcept = default;

bool ReadOnce::holds(const xb::Table& t, uint64_t round) {
    const uint64_t gen = xb::os::fileSystemGeneration();
    // An earlier read holds only for the same path and file system generation. Within one round
    // the file is not asked again; in a new round it must also report no change.
    if (file_ && path_ == t.path() && generation_ == gen && (round_ == round || !file_->mayHaveChanged())) {
        round_ = round;
        return true;
    }
    round_ = round;
    // From here the answer is false. The file is opened anew so that the next call has a stamp to
    // compare with.
    file_.reset();
    try {
        file_ = xb::os::fileSystem().open(t.path(), xb::os::OpenMode::ReadOnly);
        path_ = t.path();
        generation_ = gen;
        file_->mayHaveChanged();  // the stamp what is read next is checked against
    } catch (const xb::Error&) {
        file_.reset();  // read each time
    }
    return false;
}

BorrowedRun::BorrowedRun() {
    run.kparam = lentTable("kparam");
    run.mhely = lentTable("mhely");
    run.dolgozo = lentTable("dolgozo");
    run.hoz_tart = lentTable("HOZ_tart");
    run.jogcim = lentTable("jogcim");
    run.teljes = lentTable("teljes");
    run.havijc = lentTable("havijc");
    run.ido = lentTable("ido");
    run.ber = lentTable("ber");
    run.jar = lentTable("jar");
    run.hozcsjk = lentTable("hozcsjk");
    run.work = lentTable(workAlias());
}

BorrowedRun::~BorrowedRun() {
    // The handles let go of their tables in this body, before the member run is itself destroyed.
    // The constructor does not fill dolgozo2 and help, but they are released too if the holder has
    // set them.
    for (OpenTable* t : {&run.kparam, &run.mhely, &run.dolgozo, &run.dolgozo2, &run.hoz_tart, &run.help, &run.jogcim,
                         &run.teljes, &run.havijc, &run.ido, &run.ber, &run.jar, &run.hozcsjk, &run.work})
        if (*t) t->release();
}

}  // namespace quorvel
