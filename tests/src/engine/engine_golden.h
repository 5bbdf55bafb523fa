// Golden cases of the engine: one file per case under tests/golden/engine/, read into an
// in-memory fixture, run, and compared variable by variable with the values written by hand.
//
//     # what the case shows, with the arithmetic
//     == company            one "field value" per line (kparam)
//     == employee           one "field value" per line (dolgozo)
//     == run                month N, wkida DATE, wtorzs NUMBER, call ROUTINE, arg NAME VALUE
//     == codes              CODE field=value ...   (flags of a pay code; "_" is a blank)
//     == items              CODE MONTH KIDA OSSZEG field=value ...  ("-": blank month / empty date)
//     == results            MONTH KIDA field=value ...   (the employee's earlier jar records)
//     == hozcsjk            MONTH field=value ...
//     == expected           NAME VALUE (a result, a work value or "result"); notice TEXT
//
// Dates are written yyyy.mm.dd, "-" for the empty date. `call` is JARadki when not given;
// other routines are registered by the tests with ENGINE_GOLDEN_ROUTINE. Every notice the
// run gives must be listed, in order.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "src/engine/engine.h"
#include "src/engine/memory_inputs.h"

namespace engine_golden {

using Args = std::map<std::string, std::string>;
// A routine under test; its return value is compared with the expected "result" (return
// NaN when it gives none).
using Routine = std::function<double(quorvel::EngineRun&, const Args&)>;

struct Registration {
    Registration(const std::string& name, Routine routine);
};

// A date of a golden file ("-" or blank: the empty date).
xb::Date date(const std::string& text);

// Runs one case file (name relative to tests/golden/engine/); failures are reported.
void runCase(const std::string& file);

}  // namespace engine_golden

#define ENGINE_GOLDEN_CAT2(a, b) a##b
#define ENGINE_GOLDEN_CAT(a, b) ENGINE_GOLDEN_CAT2(a, b)
// ENGINE_GOLDEN_ROUTINE("name") { ... return value; }   with `run` and `args` in scope.
#define ENGINE_GOLDEN_ROUTINE(name)                                                            \
    static double ENGINE_GOLDEN_CAT(golden_routine_, __LINE__)(quorvel::EngineRun&,           \
                                                               const engine_golden::Args&);   \
    static const engine_golden::Registration ENGINE_GOLDEN_CAT(golden_registration_, __LINE__)( \
        name, ENGINE_GOLDEN_CAT(golden_routine_, __LINE__));                                  \
    static double ENGINE_GOLDEN_CAT(golden_routine_, __LINE__)(                               \
        [[maybe_unused]] quorvel::EngineRun& run, [[maybe_unused]] const engine_golden::Args& args)
