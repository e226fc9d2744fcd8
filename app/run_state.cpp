#include "app/run_state.h"

#include "pc/runtime.h"
#include "settings/ini_file.h"
#include "settings/settings.h"

namespace app {

int16_t inSeasonOn(int month, int day) {
    return month >= 10 || (month == 1 && day <= 15) ? 1 : 0;
}

int16_t inSeason() {
    dos::date today{};
    dos::getdate(&today);
    return inSeasonOn(today.da_mon, today.da_day);
}

RunState initialRunState() {
    RunState state;
    state.lightsOn = state.starOn = inSeason();
    return state;
}

int16_t framesPerCheck(int16_t frameRate) {
    // A -F value out of range (0, negative, 6554 and more) would give a check
    // length of 0 or less, and the snow would never adapt in that run.
    const settings::Bounds& bounds = settings::boundsOf(settings::SettingsKey::frame_rate);
    settings::IniFile::clampInt(frameRate, int16_t(bounds.min), int16_t(bounds.max));
    return int16_t(frameRate * 5);
}

}  // namespace app
