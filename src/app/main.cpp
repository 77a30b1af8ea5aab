// The editor program: checks for a display, then runs the editor.
#include <cstdio>

#include "app/DisplayCheck.h"
#include "app/EditorApp.h"
#include "platform/ProgramInfo.h"

int main(int argc, char** argv) {
    if (std::optional<std::string> text = InfoOptionText(argc, argv)) {
        std::fputs(text->c_str(), stdout);
        return 0;
    }
    if (std::optional<std::string> reason = MissingDisplayReason()) {
        std::fprintf(stderr, "scrivo: %s\n", reason->c_str());
        return 1;
    }
    return EditorMain(argc, argv);
}
