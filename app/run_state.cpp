#include "app/run_state.h"

#include "pc/runtime.h"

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
    return int16_t(uint16_t(uint32_t(uint16_t(frameRate)) * 5u));
}

}  // namespace app
