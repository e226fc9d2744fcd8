#include "settings/settings_file.h"

namespace settings {

namespace {

const std::string separator = ";" + std::string(68, '-') + "\n";

// What the default file adds to a key's comment: the bounds of a number, the
// letters of a flag.
std::string rangeNote(const KeyDescription& d) {
    if (d.kind == KeyKind::YesNo) return " -- (y or n)";
    if (!d.bounds) return "";
    std::string note = " -- (Min:";
    note.append(std::to_string(d.bounds->min)).append("  Max:");
    return note.append(std::to_string(d.bounds->max)).append(")");
}

// Numbers in plain decimal, as "%ld" and "%d" write them for the 32-bit and
// 16-bit fields alike; the range note above them too.
std::string defaultValue(const KeyDescription& d, const Settings& defaults) {
    switch (d.kind) {
        case KeyKind::Long:
            return std::to_string(defaults.*d.longField);
        case KeyKind::Int:
            return std::to_string(defaults.*d.intField);
        case KeyKind::YesNo:
            return defaults.*d.intField ? "y" : "n";
        case KeyKind::Text:
            break;
    }
    return std::string(d.defaultText);
}

}  // namespace

SettingsFile::SettingsFile(const SettingsFilePath& file, Settings& settings, Settings& snapshot)
    : IniFile(file), settings_(settings), snapshot_(snapshot) {}

// Every key of the table in its order, which is the order in which load asks
// for them: a batch never rewinds. A blank line comes before each key that
// opens a block of its own (with a comment, a notice or a section), and one
// ends the file.
std::string SettingsFile::defaultContent() {
    const Settings defaults;
    std::string text;
    for (const KeyDescription& d : kKeyTable) {
        const bool opensBlock =
            d.separatorAbove || !d.notice.empty() || !d.section.empty() || !d.comment.empty();
        if (opensBlock && !text.empty()) text += "\n";
        if (d.separatorAbove) text.append(separator);
        if (!d.notice.empty()) text.append(d.notice).append(separator);
        if (!d.section.empty()) text.append("[").append(d.section).append("]\n");
        if (!d.comment.empty())
            text.append("; ").append(d.comment).append(rangeNote(d)).append("\n");
        text.append(d.name).append("=").append(defaultValue(d, defaults)).append("\n");
    }
    return text + "\n";
}

bool SettingsFile::openForReading() {
    const bool exists = settingsFileExists();
    if (batchOpen()) return true;
    // A file that cannot be created is not reported: opening it below fails.
    if (!exists) createFile(defaultContent());
    return openStream();
}

bool SettingsFile::load() {
    if (!beginBatch()) return true;
    Settings& s = settings_;
    for (const KeyDescription& d : kKeyTable) {
        switch (d.kind) {
            case KeyKind::Long:
                readLong(d.key, s.*d.longField);
                break;
            case KeyKind::Int:
                readInt(d.key, s.*d.intField);
                break;
            case KeyKind::YesNo:
                readYesNo(d.key, s.*d.intField);
                break;
            case KeyKind::Text:
                break;
        }
    }

    // kept: before bounding, so that a value that had to be bounded counts as changed
    // and the next save writes the bounded value back.
    takeSnapshot();

    for (const KeyDescription& d : kKeyTable) {
        if (d.kind == KeyKind::YesNo) clampFlag(s.*d.intField);
        if (!d.bounds) continue;
        if (d.kind == KeyKind::Long) clampLong(s.*d.longField, d.bounds->min, d.bounds->max);
        if (d.kind == KeyKind::Int)
            clampInt(s.*d.intField, int16_t(d.bounds->min), int16_t(d.bounds->max));
    }
    endBatch();
    return true;
}

void SettingsFile::save() {
    if (!settingsFileExists()) return;
    Settings& s = settings_;
    const Settings& was = snapshot_;
    if (viewer_ != nullptr) {
        const korvex::WorldPoint& position = viewer_->position();
        s.viewer_x = position.x;
        s.viewer_y = position.y;
        s.viewer_z = position.z;
    }
    for (const KeyDescription& d : kKeyTable) {
        switch (d.kind) {
            case KeyKind::Long:
                if (s.*d.longField == was.*d.longField) break;
                if (d.savedAs16Bits)
                    writeInt(d.key, int16_t(s.*d.longField));
                else
                    writeLong(d.key, s.*d.longField);
                break;
            case KeyKind::Int:
                if (s.*d.intField != was.*d.intField) writeInt(d.key, s.*d.intField);
                break;
            case KeyKind::YesNo:
                if (s.*d.intField != was.*d.intField) writeYesNo(d.key, s.*d.intField);
                break;
            case KeyKind::Text:
                break;
        }
    }
}

void SettingsFile::setDefaults() {
    settings_.setDefaults();
}

void SettingsFile::takeSnapshot() {
    snapshot_ = settings_;
}

}  // namespace settings
