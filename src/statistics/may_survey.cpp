// The May survey: its run over the frame of the surveys.
#include "src/statistics/statistics.h"
#include "src/statistics/survey_run.h"

namespace quorvel {

void KSH_maj() {
    survey::SurveyFrame frame(survey::Kind::May);
    if (!frame.start()) return;
}

}  // namespace quorvel
