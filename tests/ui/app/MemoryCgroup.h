// A memory control group of its own for the test process: made below the
// process's group (version 1's memory controller, or version 2 where the
// parent hands the controller down), with a limit, joined, and left and
// removed again on destruction. Needs the right to create groups (root).
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace memcg {

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    out.flush();
    return static_cast<bool>(out);
}

// The directory of this process's memory group and whether it is version 2;
// empty when none is mounted.
inline std::string OwnGroupDir(bool& version2) {
    std::string v1Path;
    std::string v2Path;
    std::istringstream groups(ReadText("/proc/self/cgroup"));
    for (std::string line; std::getline(groups, line);) {
        const size_t a = line.find(':');
        const size_t b = line.find(':', a + 1);
        if (a == std::string::npos || b == std::string::npos) {
            continue;
        }
        const std::string controllers = line.substr(a + 1, b - a - 1);
        if (line.compare(0, a, "0") == 0 && controllers.empty()) {
            v2Path = line.substr(b + 1);
        } else if (("," + controllers + ",").find(",memory,") != std::string::npos) {
            v1Path = line.substr(b + 1);
        }
    }
    std::istringstream mounts(ReadText("/proc/self/mountinfo"));
    std::string v1Mount;
    std::string v2Mount;
    for (std::string line; std::getline(mounts, line);) {
        std::istringstream f(line);
        std::string id, parent, dev, root, point, word;
        f >> id >> parent >> dev >> root >> point;
        while (f >> word && word != "-") {
        }
        std::string type, source, options;
        f >> type >> source >> options;
        if (root != "/") {
            continue;
        }
        if (type == "cgroup2") {
            v2Mount = point;
        } else if (type == "cgroup" &&
                   ("," + options + ",").find(",memory,") != std::string::npos) {
            v1Mount = point;
        }
    }
    if (!v1Mount.empty() && !v1Path.empty()) {
        version2 = false;
        return v1Mount + (v1Path == "/" ? "" : v1Path);
    }
    if (!v2Mount.empty() && !v2Path.empty() &&
        ReadText(v2Mount + v2Path + "/cgroup.subtree_control").find("memory") !=
            std::string::npos) {
        version2 = true;
        return v2Mount + (v2Path == "/" ? "" : v2Path);
    }
    return {};
}

class LimitedGroup {
public:
    // Empty reason: the process now runs in a group limited to limit bytes.
    explicit LimitedGroup(int64_t limit) {
        bool version2 = false;
        parent_ = OwnGroupDir(version2);
        if (parent_.empty()) {
            reason_ = "no memory control group is mounted for this process";
            return;
        }
        dir_ = parent_ + "/scrivo-test-" + std::to_string(::getpid());
        if (::mkdir(dir_.c_str(), 0755) != 0) {
            reason_ = "cannot create a control group under " + parent_;
            dir_.clear();
            return;
        }
        const std::string limitFile = dir_ + (version2 ? "/memory.max" : "/memory.limit_in_bytes");
        if (!WriteText(limitFile, std::to_string(limit)) ||
            !WriteText(dir_ + "/cgroup.procs", std::to_string(::getpid()))) {
            reason_ = "cannot limit or join the control group " + dir_;
            return;
        }
        joined_ = true;
    }
    ~LimitedGroup() {
        if (joined_) {
            WriteText(parent_ + "/cgroup.procs", std::to_string(::getpid()));
        }
        if (!dir_.empty()) {
            ::rmdir(dir_.c_str());
        }
    }
    LimitedGroup(const LimitedGroup&) = delete;
    LimitedGroup& operator=(const LimitedGroup&) = delete;

    const std::string& Reason() const { return reason_; }

private:
    std::string parent_;
    std::string dir_;
    std::string reason_;
    bool joined_ = false;
};

}  // namespace memcg
