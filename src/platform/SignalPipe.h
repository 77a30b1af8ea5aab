// Ending signals (SIGTERM, SIGHUP, SIGINT) turned into bytes on a pipe, so
// that the event loop does the work outside the signal handler.
#pragma once

// Installs the handlers once for the process and returns the pipe's reading
// end (non-blocking, close-on-exec), or -1 when it cannot be made. Also has
// SIGXFSZ ignored, so that a write past the file-size limit fails with
// EFBIG instead of ending the program with the document unsaved.
int InstallEndSignalPipe();

// The next signal number waiting on the pipe, or 0 when none is.
int ReadEndSignal(int fd);
