// The graphics library of the emulated PC: the operations the program calls,
// under their usual names, drawing through the VGA model's registers and
// display memory as a real driver does. Only the VGA driver's 640 x 350
// two-page mode (1) and 640 x 480 one-page mode (2) exist, with one stroked
// font, built in.
#pragma once

#include <cstdint>

namespace bgi {

// Drivers, modes and results.
constexpr int DETECT = 0;
constexpr int VGA = 9;
constexpr int VGALO = 0, VGAMED = 1, VGAHI = 2;
constexpr int grOk = 0, grNoInitGraph = -1, grNotDetected = -2, grInvalidMode = -10;
constexpr int grInvalidDriver = -4, grFontNotFound = -8, grError = -11, grInvalidFont = -13;

// Fill patterns, fonts, directions and justification.
constexpr int EMPTY_FILL = 0, SOLID_FILL = 1;
constexpr int DEFAULT_FONT = 0, SMALL_FONT = 2;
constexpr int HORIZ_DIR = 0, VERT_DIR = 1;
constexpr int LEFT_TEXT = 0, CENTER_TEXT = 1, RIGHT_TEXT = 2;
constexpr int BOTTOM_TEXT = 0, TOP_TEXT = 2;

constexpr int MAXCOLORS = 15;

struct palettetype {
    unsigned char size;
    signed char colors[MAXCOLORS + 1];
};

struct textsettingstype {
    int font;
    int direction;
    int charsize;
    int horiz;
    int vert;
};

// Linked-in driver and font: registering them reads nothing.
extern const char EGAVGA_driver[];
extern const char small_font[];
int registerbgidriver(const void* driver);
int registerbgifont(const void* font);

void initgraph(int* driver, int* mode, const char* path);
void closegraph();
int graphresult();
int getgraphmode();
const char* getmodename(int mode);
void getaspectratio(int* xasp, int* yasp);
int getmaxx();
int getmaxy();

void setviewport(int left, int top, int right, int bottom, int clip);
void clearviewport();
void setactivepage(int page);
void setvisualpage(int page);

void setfillstyle(int pattern, int color);
void bar(int left, int top, int right, int bottom);
void setcolor(int color);

void settextstyle(int font, int direction, int charsize);
void settextjustify(int horiz, int vert);
void outtextxy(int x, int y, const char* text);
int textwidth(const char* text);
int textheight(const char* text);
void gettextsettings(textsettingstype* settings);

void setallpalette(const palettetype* palette);
void getpalette(palettetype* palette);
void setrgbpalette(int colornum, int red, int green, int blue);

}  // namespace bgi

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
