// What the web host asks of the page, in page_library.js: the canvas, the
// sound, the browser's storage, the lock keys, the commands' controls, the
// settings' form and the full screen switch.
#pragma once

#include <cstdint>

extern "C" {
// Sets up the canvas's drawing at the browser's animation frames and the
// sound that the first key or click may start.
void yulemere_page_start();
// The page to show at the next animation frame: width x height pixels, four
// bytes each (red, green, blue, alpha), of which lines [top, bottom) changed
// since the last call; height 0 shows black.
void yulemere_screen_show(const uint8_t* pixels, int width, int height, int top, int bottom);
// Sleeps until the page's next animation frame has drawn the page shown.
void yulemere_wait_for_draw();
// How often the page's animation frames come, from their recent times: 0
// until enough of them came.
double yulemere_display_hz();
// The PC speaker: a square wave of hz, or silence for 0.
void yulemere_speaker(uint32_t hz);
// Copies the regular files of a directory from the browser's storage into
// the file system, or from the file system into the storage.
void yulemere_storage_load(const char* directory);
void yulemere_storage_save(const char* directory);
// One frame took busyMs of the program's own time (waits left out).
void yulemere_frame_done(double busyMs);
// The lock keys' state with the key event being handled: Caps Lock 1, Num
// Lock 2, Scroll Lock 4.
int yulemere_lock_keys();
// A command the page may offer as a control: its group's name, its key
// label as the help screen writes it ("  U", " F3", "ESC") and what it does.
void yulemere_page_command(const char* group, const char* key, const char* description);
// A setting the page's form offers, the index-th: its key, the words beside
// its control, a checkbox (1) or a slider from min to max, and its default.
void yulemere_page_setting(int index, const char* key, const char* label, int checkbox, int min,
                           int max, int initial);
// Into or out of full screen (only inside a key or click handler).
void yulemere_toggle_fullscreen();
}
