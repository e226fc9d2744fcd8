// The graphics library of the emulated PC: its state and the operations
// behind the bgi:: calls of pc/graphics.h, drawing through the VGA model's
// registers and display memory as a real driver does.
#pragma once

#include <cstdint>

#include "pc/graphics.h"

namespace pc {

// The library's state (mode, viewport, pages, colours, fill and text style)
// and the operations behind the bgi:: calls. It drives the hardware of the
// machine installed with MachineScope, to which it belongs.
class GraphicsLibrary {
  public:
    void initgraph(int* driver, int* mode);
    void closegraph();
    int graphresult();
    int graphMode() const;
    // The name of mode, "Invalid mode" for one that does not exist.
    static const char* modeName(int mode);
    int maxX() const;
    int maxY() const;
    void aspectRatio(int* xasp, int* yasp) const;

    void setViewport(int left, int top, int right, int bottom, int clip);
    void clearViewport();
    void setActivePage(int page);
    void setVisualPage(int page);

    void setFillStyle(int pattern, int colour);
    void bar(int left, int top, int right, int bottom);
    void setColour(int colour);

    void setTextStyle(int font, int direction, int charSize);
    void setTextJustify(int horizontal, int vertical);
    void outTextXY(int x, int y, const char* text);
    int textWidth(const char* text) const;
    int textHeight(const char* text) const;
    bgi::textsettingstype textSettings() const { return text_; }

    void setAllPalette(const bgi::palettetype* palette);
    void getPalette(bgi::palettetype* palette);
    void setRgbPalette(int colourNumber, int red, int green, int blue);

    int registerDriver(const void* driver);
    int registerFont(const void* font);

  private:
    struct Rect {
        int left, top, right, bottom;
    };

    bool requireOpen();
    void resetState();
    int pageCount() const;
    Rect clipRect() const;
    uint16_t activeSegment() const { return uint16_t(0xA000 + activePage_ * 0x800); }
    // A rectangle in absolute pixels, inside the screen, in one colour.
    void fillScreenRect(const Rect& r, uint8_t colour);
    void strokeLine(int x0, int y0, int x1, int y1, bool skipFirst, const Rect& clip);
    void plotPixel(int x, int y, const Rect& clip);

    bool open_ = false;
    int mode_ = 0;
    int result_ = bgi::grOk;
    Rect viewport_{0, 0, 0, 0};
    bool clip_ = true;
    int activePage_ = 0;
    int fillPattern_ = bgi::SOLID_FILL, fillColour_ = 15;
    int colour_ = 15;
    static constexpr bgi::textsettingstype kDefaultText{bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1,
                                                        bgi::LEFT_TEXT, bgi::TOP_TEXT};
    bgi::textsettingstype text_ = kDefaultText;
};

}  // namespace pc
