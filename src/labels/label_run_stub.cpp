// Stand-ins until the print loop is linked in: a run reports that it is not
// available and prints nothing.
#include "label_run.h"

#include "platform/prompts.h"

namespace labels {

bool runLabelJob(const LabelJobRequest&) {
  platform::prompts().info("Label printing is not available in this build.");
  return false;
}

bool printCalibrationSheet(const CalibrationRequest&) {
  platform::prompts().info("Label printing is not available in this build.");
  return false;
}

}  // namespace labels
