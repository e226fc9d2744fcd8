#include "settings/settings_file.h"

namespace settings {

namespace {

const std::string separator = ";" + std::string(68, '-') + "\n";

template <typename T>
std::string range(Bounds<T> bounds) {
    return "(Min:" + std::to_string(bounds.min) + "  Max:" + std::to_string(bounds.max) + ")\n";
}

std::string keyLine(SettingsKey key, std::string_view value) {
    return std::string(keyName(key)) + "=" + std::string(value) + "\n";
}

std::string keyLine(SettingsKey key, int32_t value) {
    return keyLine(key, std::to_string(value));
}

std::string flagLine(SettingsKey key, Flag value) {
    return keyLine(key, value ? "y" : "n");
}

}  // namespace

SettingsFile::SettingsFile(std::string_view programPath, Settings& settings, Settings& snapshot)
    : IniFile(programPath), settings_(settings), snapshot_(snapshot) {}

// The keys stand in the order in which load asks for them: a batch never
// rewinds.
std::string SettingsFile::defaultContent() {
    using K = SettingsKey;
    const Settings d;
    std::string text;
    text += "; Most recent error encountered\n" + keyLine(K::errors, "") + "\n";
    text += "; Viewer position\n" + keyLine(K::viewer_x, d.viewer_x) +
            keyLine(K::viewer_y, d.viewer_y) + keyLine(K::viewer_z, d.viewer_z) + "\n";
    text += "; Viewing magnification -- " + range(zoomBounds) + keyLine(K::zoom, d.zoom) + "\n";
    text += "; Vertical viewing pitch -- " + range(pitchBounds) + keyLine(K::pitch, d.pitch) + "\n";
    text += "; Maximum available snowflakes -- " + range(maxFlakesBounds) +
            keyLine(K::max_flakes, d.max_flakes) + "\n";
    text +=
        "; Snow speed -- " + range(snowSpeedBounds) + keyLine(K::snow_speed, d.snow_speed) + "\n";
    text += "; Tree branches (divided by 3) -- " + range(branchesBounds) +
            keyLine(K::branches, d.branches) + "\n";
    text +=
        "; Frame rate -- " + range(frameRateBounds) + keyLine(K::frame_rate, d.frame_rate) + "\n";
    text += "; Frame delay value -- " + range(frameDelayBounds) +
            keyLine(K::frame_delay, d.frame_delay) + "\n";
    text +=
        "; Up-Down enabled -- (y or n)\n" + flagLine(K::updown_enabled, d.updown_enabled) + "\n";
    text += "; Mono-Colored lights -- (y or n)\n" + flagLine(K::mono_color, d.mono_color) + "\n";
    text += "; Blinking -- (y or n)\n" + flagLine(K::blinking, d.blinking) + "\n";
    text += "; Automatic orbiting -- (y or n)\n" + flagLine(K::auto_orbit, d.auto_orbit) + "\n";
    text +=
        "; Automatic color changes -- (y or n)\n" + flagLine(K::auto_color, d.auto_color) + "\n";
    text += "; Show opening title screen -- (y or n)\n" + flagLine(K::title, d.title) + "\n";
    text += separator + "; Password alarm -- (y or n)\n" + keyLine(K::password_beep, "y") + "\n";
    text += separator;
    text += "; Both the DOS and Windows screen savers will avoid activation if\n";
    text += "; any of the programs listed after the \"app\" keyword are currently\n";
    text += "; running.  The programs may be listed with or without an extension.\n";
    text += ";\n";
    text += "; The Windows screen saver will not start if any window is active\n";
    text += "; whose title is listed after the: \"win\" keyword.\n";
    text += separator;
    text += "[disturb_not]\n" + keyLine(K::app, "example1.exe,example2") +
            keyLine(K::win, "Example Window Title1,Example Title2") + "\n";
    text += separator;
    text += "; The settings shown below after the \"command_line\" keyword are\n";
    text += "; appended to the default options used by the Windows Control Panel\n";
    text += "; launcher and are ignored when using the program in DOS.\n";
    text += ";\n";
    text += "; When running in DOS, indicate options on the command line, or by\n";
    text += "; setting the INI variables listed above.\n";
    text += separator;
    text += "[win_settings]\n" + keyLine(K::command_line, "") + keyLine(K::running, "n") + "\n";
    return text;
}

bool SettingsFile::openForReading() {
    const bool exists = settingsFileExists();
    if (batchOpen()) return true;
    // A file that cannot be created is not reported: opening it below fails.
    if (!exists) createFile(defaultContent());
    return openStream();
}

bool SettingsFile::load() {
    using K = SettingsKey;
    if (!beginBatch()) return true;
    Settings& s = settings_;
    readLong(K::viewer_x, s.viewer_x);
    readLong(K::viewer_y, s.viewer_y);
    readLong(K::viewer_z, s.viewer_z);
    readInt(K::zoom, s.zoom);
    readLong(K::pitch, s.pitch);
    readInt(K::max_flakes, s.max_flakes);
    readInt(K::snow_speed, s.snow_speed);
    readInt(K::branches, s.branches);
    readInt(K::frame_rate, s.frame_rate);
    readInt(K::frame_delay, s.frame_delay);
    readYesNo(K::updown_enabled, s.updown_enabled);
    readYesNo(K::mono_color, s.mono_color);
    readYesNo(K::blinking, s.blinking);
    readYesNo(K::auto_orbit, s.auto_orbit);
    readYesNo(K::auto_color, s.auto_color);
    readYesNo(K::title, s.title);

    // Before bounding, so that a value that had to be bounded counts as changed
    // and the next save writes the bounded value back.
    takeSnapshot();

    clampInt(s.zoom, zoomBounds.min, zoomBounds.max);
    clampLong(s.pitch, pitchBounds.min, pitchBounds.max);
    clampInt(s.max_flakes, maxFlakesBounds.min, maxFlakesBounds.max);
    clampInt(s.snow_speed, snowSpeedBounds.min, snowSpeedBounds.max);
    clampInt(s.branches, branchesBounds.min, branchesBounds.max);
    clampInt(s.frame_rate, frameRateBounds.min, frameRateBounds.max);
    clampInt(s.frame_delay, frameDelayBounds.min, frameDelayBounds.max);
    clampFlag(s.updown_enabled);
    clampFlag(s.mono_color);
    clampFlag(s.blinking);
    clampFlag(s.auto_orbit);
    clampFlag(s.auto_color);
    clampFlag(s.title);
    endBatch();
    return true;
}

void SettingsFile::save() {
    using K = SettingsKey;
    if (!settingsFileExists()) return;
    Settings& s = settings_;
    const Settings& was = snapshot_;
    if (viewer_ != nullptr) {
        const korvex::WorldPoint& position = viewer_->position();
        s.viewer_x = position.x;
        s.viewer_y = position.y;
        s.viewer_z = position.z;
    }
    if (s.viewer_x != was.viewer_x) writeLong(K::viewer_x, s.viewer_x);
    if (s.viewer_y != was.viewer_y) writeLong(K::viewer_y, s.viewer_y);
    if (s.viewer_z != was.viewer_z) writeLong(K::viewer_z, s.viewer_z);
    if (s.zoom != was.zoom) writeInt(K::zoom, s.zoom);
    // kept: the pitch goes through the 16-bit writer; its range fits.
    if (s.pitch != was.pitch) writeInt(K::pitch, static_cast<int16_t>(s.pitch));
    if (s.max_flakes != was.max_flakes) writeInt(K::max_flakes, s.max_flakes);
    if (s.snow_speed != was.snow_speed) writeInt(K::snow_speed, s.snow_speed);
    if (s.branches != was.branches) writeInt(K::branches, s.branches);
    if (s.frame_rate != was.frame_rate) writeInt(K::frame_rate, s.frame_rate);
    if (s.frame_delay != was.frame_delay) writeInt(K::frame_delay, s.frame_delay);
    if (s.updown_enabled != was.updown_enabled) writeYesNo(K::updown_enabled, s.updown_enabled);
    if (s.mono_color != was.mono_color) writeYesNo(K::mono_color, s.mono_color);
    if (s.blinking != was.blinking) writeYesNo(K::blinking, s.blinking);
    if (s.auto_orbit != was.auto_orbit) writeYesNo(K::auto_orbit, s.auto_orbit);
    if (s.auto_color != was.auto_color) writeYesNo(K::auto_color, s.auto_color);
    if (s.title != was.title) writeYesNo(K::title, s.title);
}

void SettingsFile::setDefaults() {
    settings_.setDefaults();
}

void SettingsFile::takeSnapshot() {
    snapshot_ = settings_;
}

}  // namespace settings
