// scrivo-uibench edit-view: typing, cutting, undoing and pasting on a loaded
// document through the text control.
#pragma once

// argv[0] is "edit-view"; the result is the process's exit code.
int EditViewCommand(int argc, char** argv);
