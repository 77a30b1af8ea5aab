// The self-pipe: the handler only writes the signal's number (write is
// async-signal-safe) and keeps errno; everything else happens when the
// event loop reads the pipe.
#include "platform/SignalPipe.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace {

int gWriteEnd = -1;
int gReadEnd = -1;

extern "C" void OnEndSignal(int signo) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signo);
    // A full pipe already holds a signal to act on; the byte may be lost.
    [[maybe_unused]] const ssize_t ignored = ::write(gWriteEnd, &byte, 1);
    errno = saved;
}

}  // namespace

int InstallEndSignalPipe() {
    if (gReadEnd >= 0) {
        return gReadEnd;
    }
    int ends[2];
    if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) {
        return -1;
    }
    gReadEnd = ends[0];
    gWriteEnd = ends[1];
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signo : {SIGTERM, SIGHUP, SIGINT}) {
        ::sigaction(signo, &action, nullptr);
    }
    ::signal(SIGXFSZ, SIG_IGN);
    return gReadEnd;
}

int ReadEndSignal(int fd) {
    unsigned char byte = 0;
    for (;;) {
        const ssize_t got = ::read(fd, &byte, 1);
        if (got == 1) {
            return byte;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        return 0;
    }
}
