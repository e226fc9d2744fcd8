// The web page host: shows the VGA page on the page's canvas, turns the
// browser's key and mouse events into BIOS key words and mouse driver
// readings, sounds the PC speaker through Web Audio, keeps the browser's
// time and keeps the program's directory (its settings file) in the
// browser's storage.
//
// The program's waits (a delay, the hold after a page flip, a busy poll)
// sleep through Asyncify: the browser runs its events and animation frames
// meanwhile, and the canvas takes the newest page at each animation frame.
// The frames keep the pace of pc/frame_pace.h at the rate of the page's
// animation frames; none are made while the tab is hidden.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "pc/host.h"

namespace hosts {

class WebHost : public pc::Host {
  public:
    // programDirectory: where the program's file stands in the page's file
    // system; its files are loaded from the browser's storage when the host
    // is attached.
    explicit WebHost(std::string programDirectory);
    ~WebHost() override;
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    void attach(pc::Machine& machine) override;
    bool openDisplay() override;
    void closeDisplay() override;
    void pageFlipped() override;
    void service() override;
    uint64_t millis() override;
    void delay(uint32_t ms) override;
    void speaker(uint32_t hz) override;
    bool quitRequested() const override { return false; }

    // Offers a command to the page's controls, which send its key as the
    // keyboard does: the group it belongs to, its key label as the help
    // screen writes it, what it does.
    void offerCommand(const char* group, const char* key, const char* description);
    // Offers a setting to the page's settings form, the index-th: its key,
    // its label, a checkbox or a slider from min to max, its default. The
    // page changes it through the launch code's yulemere_change_setting.
    void offerSetting(int index, const char* key, const char* label, bool checkbox, int min,
                      int max, int initial);

    // At the end of the run: the settings file's last rewrite into the
    // browser's storage, the speaker silent. Always true.
    bool finish();
    // The program's directory into the browser's storage at once, if it
    // changed (the page is going away).
    void storeNow();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace hosts
