// The graphics library's calls as the program makes them, under their usual
// names; each is answered by the current machine's library
// (pc/graphics_library.h), which draws through the VGA model's registers and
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
