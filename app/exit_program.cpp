/*
 * Ends the process from wherever it is called, writing the last settings entries while the
 * settings file object still exists, then releasing it and the graphics context, and only then
 * settling the exit status.
 */
#include "app/exit_program.h"

#include <cstdio>
#include <cstdlib>

#include "app/program.h"
#include "device/graphics_context.h"
#include "device/start_failure.h"
#include "pc/graphics.h"
#include "settings/settings_file.h"

namespace app {

namespace {

std::function<bool()>& endCheck() {
    static std::function<bool()> check;
    return check;
}

}  // namespace

void setEndCheck(std::function<bool()> check) {
    endCheck() = std::move(check);
}

void exitProgram(const char* message) {
    // A null message counts as an orderly end, like an empty one.
    bool fatal = message != nullptr && message[0] != '\0';
    bgi::closegraph();
    if (program.settingsFile) {
        program.settingsFile->writeYesNo(settings::SettingsKey::running, 0);
        if (fatal) program.settingsFile->recordError(message);
    }
    release(program.settingsFile);
    release(program.graphics);
    int status = 0;
    if (fatal) {
        device::printFatalMessage(message);
        status = 1;
    }
    // An unset check is skipped, and a failed one cannot lower a fatal status.
    if (endCheck() && !endCheck()()) status = 1;
    std::fflush(stdout);
    std::exit(status);
}

void failStart(int code) {
    const char* message = device::startFailureMessage(code);
    if (message != nullptr) exitProgram(message);
}

}  // namespace app
