/*
 * Turns command-line arguments into changes of the settings and the run state through one table of
 * names and functions. Reading upper-cases each argument and calls the function of every row it
 * matches, handing over the argument and the targets in a shared context; the plain check asks the
 * same table and calls nothing.
 */
#include "app/switches.h"

#include <cstring>
#include <string>

#include "pc/runtime.h"

namespace app {

namespace {

struct SwitchContext {
    const char* argument;
    settings::Settings& settings;
    RunState& runState;
    bool portDump;
};

// A switch's on/off value: off when a third character 0 follows the switch.
int16_t switchValue(const char* argument) {
    return std::strlen(argument) > 2 && argument[2] == '0' ? 0 : 1;
}

struct Switch {
    const char* name;
    // A plain function pointer, so the functions in the table cannot capture and get everything
    // from the context.
    void (*apply)(SwitchContext&);
};

// -F20 stores 20, while -F alone leaves the frame rate as it was.
constexpr Switch kSwitches[] = {
    {"-F",
     [](SwitchContext& c) {
         // kept: -FX reads as 0, which the next load bounds to the minimum
         if (std::strlen(c.argument) > 2)
             c.settings.frame_rate = int16_t(uint16_t(dos::atol(c.argument + 2)));
     }},
    {"-T", [](SwitchContext& c) { c.settings.title = switchValue(c.argument); }},
    {"-M", [](SwitchContext& c) { c.runState.watchMouse = switchValue(c.argument); }},
    {"-P", [](SwitchContext& c) { c.runState.watchPorts = switchValue(c.argument); }},
    {"-U", [](SwitchContext& c) { c.settings.updown_enabled = switchValue(c.argument); }},
    {"-A", [](SwitchContext& c) { c.settings.auto_orbit = switchValue(c.argument); }},
    {"-C", [](SwitchContext& c) { c.settings.auto_color = switchValue(c.argument); }},
    {"-TEST", [](SwitchContext& c) { c.portDump = true; }},
};

bool matches(const char* argument, const char* name) {
    if (std::strcmp(name, "-TEST") == 0) return std::strcmp(argument, name) == 0;
    // kept: two characters decide, so -TEST and -TEST1 also count as -T
    return std::strncmp(argument, name, 2) == 0;
}

}  // namespace

bool isSwitch(std::string_view argument) {
    // strupr writes in place and needs a terminating zero, which a string_view need not have.
    std::string upper(argument);
    dos::strupr(upper.data());
    for (const Switch& s : kSwitches)
        if (matches(upper.c_str(), s.name)) return true;
    return false;
}

bool readSwitches(const std::vector<char*>& arguments, settings::Settings& settings,
                  RunState& runState) {
    SwitchContext context{nullptr, settings, runState, false};
    for (char* argument : arguments) {
        dos::strupr(argument);
        context.argument = argument;
        // The search goes on after a match: -TEST runs the -T row, where its third character E
        // gives 1, and then its own.
        for (const Switch& s : kSwitches)
            if (matches(argument, s.name)) s.apply(context);
    }
    return context.portDump;
}

}  // namespace app
