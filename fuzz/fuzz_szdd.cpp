// Arbitrary distribution files as the installer reads them: the SZDD header
// and the expansion never fail the sanitizers, and a successful expansion
// gives exactly the length its header promises.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "setup/SzddReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int fd = memfd_create("szdd", MFD_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) {
        close(fd);
        return 0;
    }
    const bool signed_ = setup::HasSzddSignature(fd);
    const auto header = setup::ReadSzddHeader(fd);
    int64_t expanded = 0;
    const setup::ExpandStatus status = setup::ExpandSzdd(fd, [&expanded](const char*, size_t n) {
        expanded += static_cast<int64_t>(n);
        return true;
    });
    if (status == setup::ExpandStatus::Ok && (!signed_ || !header || expanded != header->length)) {
        std::abort();
    }
    close(fd);
    return 0;
}
