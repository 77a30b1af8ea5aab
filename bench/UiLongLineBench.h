// scrivo-uibench long-line: keystrokes at the end of a 32,000-byte line of
// 3-byte characters in the UTF-8 view, each with its paint.
#pragma once

// argv[0] is "long-line"; the result is the process's exit code.
int LongLineCommand(int argc, char** argv);
