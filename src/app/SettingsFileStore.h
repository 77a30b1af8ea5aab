// The settings store of the program: SCRIVO.INI in the settings directory,
// read while the main window is built and written while it is destroyed.
#pragma once

#include <string>

#include "app/MainSettings.h"

class SettingsFileStore : public SettingsStore {
public:
    // path defaults to SCRIVO.INI in the settings directory.
    explicit SettingsFileStore(std::string path = {});

    void Read(MainSettings& settings) override;
    // Reads the file again (another instance may have written it since this
    // one started), applies this run's values over it and replaces it
    // atomically; a failure is not reported.
    void Write(const MainSettings& settings) override;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};
