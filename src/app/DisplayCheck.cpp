// The display check: the X11 or Wayland socket the toolkit would use must
// answer, unless another platform was asked for explicitly.
#include "app/DisplayCheck.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr const char kX11SocketDir[] = "/tmp/.X11-unix/X";

// An unset variable and an empty one look the same to the callers. The view points into the
// environment itself and holds only until that variable is changed.
std::string_view Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string_view(value) : std::string_view();
}

// Only tests whether something accepts the connection; it is closed at once and nothing is sent.
// An abstract name is marked by a zero byte in front, which the zeroed addr supplies.
bool ConnectUnix(const std::string& path, bool abstract) {
    sockaddr_un addr{};
    const size_t offset = abstract ? 1 : 0;
    // Leaves room for one zero byte, in front of an abstract name or at the end of a path.
    if (path.size() + offset >= sizeof(addr.sun_path)) {
        return false;
    }
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path + offset, path.data(), path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    // An abstract name is counted exactly, as extra zero bytes would become part of it, while a
    // path includes its terminator. With Linux's offset of 2, "/tmp/.X11-unix/X0" gives 2 + 1 + 17
    // = 20 or 2 + 17 + 1 = 20.
    const auto len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() +
                                            (abstract ? 0 : 1));
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&addr), len) == 0;
    close(fd);
    return ok;
}

// A local X display (":0", "unix:0.0") must answer on its socket; a display
// on another host is left to the toolkit.
bool X11Answers() {
    const std::string_view display = Env("DISPLAY");
    if (display.empty()) {
        return false;
    }
    const size_t colon = display.rfind(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    const std::string_view host = display.substr(0, colon);
    if (!host.empty() && host != "unix") {
        return true;
    }
    std::string_view number = display.substr(colon + 1);
    // Cuts off the screen number: "0.0" becomes "0". Without a dot find returns npos and the whole
    // text stays.
    number = number.substr(0, number.find('.'));
    if (number.empty()) {
        return false;
    }
    const std::string path = std::string(kX11SocketDir) + std::string(number);
    // The server may listen on only one of the two sockets, so either answer is enough.
    return ConnectUnix(path, true) || ConnectUnix(path, false);
}

bool WaylandAnswers() {
    const std::string_view name = Env("WAYLAND_DISPLAY");
    if (name.empty()) {
        return false;
    }
    // An absolute name is the socket's path itself. Otherwise it is looked up in the runtime
    // directory, so "wayland-0" becomes "/run/user/1000/wayland-0" there.
    if (name.front() == '/') {
        return ConnectUnix(std::string(name), false);
    }
    const std::string_view runtime = Env("XDG_RUNTIME_DIR");
    if (runtime.empty()) {
        return false;
    }
    return ConnectUnix(std::string(runtime) + "/" + std::string(name), false);
}

}  // namespace

std::optional<std::string> MissingDisplayReason() {
    const std::string_view platform = Env("QT_QPA_PLATFORM");
    // With a platform named, only that one is tested; others, such as "offscreen", need no display
    // and pass.
    if (!platform.empty()) {
        if (platform.starts_with("xcb") && !X11Answers()) {
            return "cannot open the X display \"" + std::string(Env("DISPLAY")) + "\"";
        }
        // In a list such as "wayland;xcb" Qt can go on to the next entry, so a silent Wayland
        // socket is no reason to stop.
        if (platform.starts_with("wayland") && !WaylandAnswers() &&
            platform.find(';') == std::string_view::npos) {
            return "cannot connect to the Wayland display \"" +
                   std::string(Env("WAYLAND_DISPLAY")) + "\"";
        }
        return std::nullopt;
    }
    if (X11Answers() || WaylandAnswers()) {
        return std::nullopt;
    }
    if (Env("DISPLAY").empty() && Env("WAYLAND_DISPLAY").empty()) {
        return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    }
    // If both variables are set, the message names the X display.
    return "cannot open the display \"" +
           std::string(Env("DISPLAY").empty() ? Env("WAYLAND_DISPLAY") : Env("DISPLAY")) + "\"";
}
