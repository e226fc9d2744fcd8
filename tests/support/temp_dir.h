// A fresh folder for one test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <string>

#include "settings/ini_file.h"

namespace test_support {

class TempDir {
  public:
    // A new folder under the system's temporary folder, named prefix and six
    // random characters.
    explicit TempDir(const std::string& prefix = "yulemere-test-");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    // The program's own path in this folder.
    std::string program() const { return file("yulemere"); }
    // The settings file in this folder, under the name a desktop run gives it.
    settings::SettingsFilePath settingsFile() const { return {file("yulmr.INI")}; }

  private:
    std::filesystem::path path_;
};

}  // namespace test_support
