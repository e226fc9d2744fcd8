/*
 * Pairs the window and monitor options with the readers that check a value and store it in
 * WindowsOptions.
 */
#include "hosts/windows/windows_options.h"

namespace hosts {

namespace {

using cli::Refusal;
using cli::ValueKind;
using Read = std::optional<Refusal>;

Read readDisplay(std::string_view value, WindowsOptions& options) {
    std::optional<uint64_t> display = cli::parseNumber(value, 63);
    if (!display) return Refusal{"not a monitor number from 0 to 63", std::string(value)};
    options.display = int(*display);
    return std::nullopt;
}

constexpr cli::Option<WindowsOptions> kOptions[] = {
    {"window", ValueKind::NoValue,
     "  --window          start in a window instead of full screen (Alt+Enter switches)\n",
     cli::setFlag<WindowsOptions, &WindowsOptions::window>},
    {"display", ValueKind::Attached,
     "  --display=N       the window or full screen on monitor N (0 the first)\n", readDisplay},
};

}  // namespace

// A constexpr variable has internal linkage by default; the extern declaration in the header
// included above is what makes this table visible to other files.
constexpr cli::OptionTable<WindowsOptions> kWindowsOptions = kOptions;

}  // namespace hosts
