// The October survey 1405: its run over the frame of the surveys.
#include "src/statistics/statistics.h"
#include "src/statistics/survey_run.h"

namespace quorvel {

void KSH_okt() {
    survey::SurveyFrame frame(survey::Kind::October);
    if (!frame.start()) return;
}

}  // namespace quorvel
