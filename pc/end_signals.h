// The signals that ask a run to end (SIGTERM from a screen saver or a
// shutdown, SIGINT from the terminal, SIGHUP when the terminal or the
// session goes away). Caught from the process's first instruction on, they
// only raise a flag that each host answers through Host::quitRequested(), so
// that the program ends in order, as on ESC, whatever it is doing. On
// Windows the console's events stand for them: Ctrl+C, Ctrl+Break, the
// console closed, the user logging off, the system shutting down.
#pragma once

namespace pc {

// Installs the handlers; the launch code has it called as the process is
// loaded, before any library starts up.
void catchEndSignals();

// Whether one of the signals has come.
bool endSignalled();

}  // namespace pc
