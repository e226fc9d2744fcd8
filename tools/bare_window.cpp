// A window that does nothing but show a picture at the display's rate: each
// frame it fills its SDL window surface and presents all of it, sleeping
// once between frames and taking its events once a frame. tools/measure-sdl
// measures the program against it, as the least a window of that size costs.
//   bare_window WIDTH HEIGHT     (ends on Escape, or when closed)
#include <SDL.h>
#include <errno.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using Nanos = int64_t;
constexpr Nanos kSecond = 1'000'000'000;

Nanos monotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return Nanos(now.tv_sec) * kSecond + now.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bare_window WIDTH HEIGHT\n");
        return 2;
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::atoi(argv[1]), std::atoi(argv[2]), 0);
    if (!window) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_DisplayMode mode{};
    const int hz = SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) == 0 &&
                           mode.refresh_rate > 0
                       ? mode.refresh_rate
                       : 70;
    const Nanos period = kSecond / hz;
    Nanos next = monotonicNow();
    for (bool running = true; running;) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            running = running && event.type != SDL_QUIT &&
                      !(event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE);
        if (SDL_Surface* surface = SDL_GetWindowSurface(window)) {
            SDL_FillRect(surface, nullptr, 0);
            SDL_UpdateWindowSurface(window);
        }
        next += period;
        timespec when{time_t(next / kSecond), long(next % kSecond)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr) == EINTR) {
        }
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
