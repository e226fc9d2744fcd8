// The program's one settings file, yulmr.INI: a commented default file
// written when there is none, the load of the Settings record with its
// bounds, and a save that writes back only the values that changed.
#pragma once

#include <string>
#include <string_view>

#include "korvex/viewer.h"
#include "settings/ini_file.h"
#include "settings/settings.h"

namespace settings {

class SettingsFile : public IniFile {
  public:
    // Works on the program's live record and its snapshot, which outlive it.
    SettingsFile(const SettingsFilePath& file, Settings& settings, Settings& snapshot);

    // Creates the default file first when there is no settings file.
    bool openForReading() override;
    // Reads the record in file order, snapshots it, then bounds it. Nothing is
    // read when the file cannot be opened: the record keeps what it holds.
    bool load() override;
    // Takes the viewer's position into the record, then writes every field that
    // differs from the snapshot. Nothing when the settings file is gone.
    void save() override;
    void setDefaults() override;
    void takeSnapshot() override;

    // The viewer whose position save writes back; without one the record's
    // position is written as it stands. The viewer must outlive the save.
    void setViewer(const korvex::Viewer* viewer) { viewer_ = viewer; }

    // The content of a new settings file, with "\n" line ends.
    static std::string defaultContent();

  private:
    Settings& settings_;
    Settings& snapshot_;
    const korvex::Viewer* viewer_ = nullptr;
};

}  // namespace settings
