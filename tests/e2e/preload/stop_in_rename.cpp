// Preloaded into the program (LD_PRELOAD) to stop it in the middle of a
// rewrite of its settings file, as a debugger, SIGSTOP or a frozen network
// file system would: the Nth rename() (YULEMERE_STOP_AT_RENAME, 1 the first)
// raises SIGSTOP before it renames, with the temporary file written and the
// lock held. SIGCONT lets the rename go on.
#include <dlfcn.h>
#include <signal.h>

#include <cstdlib>

namespace {

using RenameCall = int (*)(const char*, const char*);

int renamesSeen = 0;

}  // namespace

extern "C" int rename(const char* from, const char* to) {
    static const auto real = reinterpret_cast<RenameCall>(dlsym(RTLD_NEXT, "rename"));
    const char* stopAt = std::getenv("YULEMERE_STOP_AT_RENAME");
    if (stopAt != nullptr && ++renamesSeen == std::atoi(stopAt)) raise(SIGSTOP);
    return real(from, to);
}
