// FileOutcome of the save rule's results.
#include "text/FileOutcome.h"

#include <cstring>

#include "platform/AtomicFile.h"

FileOutcome OutcomeOf(const ReplaceResult& result) {
    switch (result.failed) {
        case ReplaceStep::None:
            return {};
        case ReplaceStep::Target:
            return FileOutcome::Failed(kLoadCannotOpen, FileStep::Target, result.error);
        case ReplaceStep::Create:
            return FileOutcome::Failed(kLoadCannotOpen, FileStep::Create, result.error);
        // Breaks to the return after the switch instead of returning here, so a step value outside
        // these cases is also reported as a failed write.
        case ReplaceStep::Write:
            break;
    }
    return FileOutcome::Failed(kLoadWriteFailed, FileStep::Write, result.error);
}

const char* ReasonText(const FileOutcome& outcome) {
    // The text belongs to the C library, and a later strerror call may overwrite it.
    return outcome.error != 0 ? std::strerror(outcome.error) : "";
}
