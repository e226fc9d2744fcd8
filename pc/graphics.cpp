// The library's calls, on the machine the program runs on.
#include "pc/graphics.h"

#include "pc/machine.h"

namespace bgi {

namespace {
// Looked up afresh on each call, so the calls below keep no state of their own and act on
// whichever machine is current at that moment.
pc::GraphicsLibrary& library() {
    return pc::machine().graphics;
}
}  // namespace

int registerbgidriver(const void* driver) {
    return library().registerDriver(driver);
}
int registerbgifont(const void* font) {
    return library().registerFont(font);
}

// The third argument, in BGI the directory of the driver files, is accepted for the sake of the
// signature and ignored.
void initgraph(int* driver, int* mode, const char*) {
    library().initgraph(driver, mode);
}
void closegraph() {
    library().closegraph();
}
int graphresult() {
    return library().graphresult();
}
int getgraphmode() {
    return library().graphMode();
}

// Asks the class rather than an object, so this call needs no current machine.
const char* getmodename(int mode) {
    return pc::GraphicsLibrary::modeName(mode);
}

void getaspectratio(int* xasp, int* yasp) {
    library().aspectRatio(xasp, yasp);
}
int getmaxx() {
    return library().maxX();
}
int getmaxy() {
    return library().maxY();
}

void setviewport(int left, int top, int right, int bottom, int clip) {
    library().setViewport(left, top, right, bottom, clip);
}
void clearviewport() {
    library().clearViewport();
}
// In BGI drawing goes to the active page while the visual page is on screen, so a picture can be
// built unseen and then shown.
void setactivepage(int page) {
    library().setActivePage(page);
}
void setvisualpage(int page) {
    library().setVisualPage(page);
}

void setfillstyle(int pattern, int color) {
    library().setFillStyle(pattern, color);
}
// As in BGI, the fill style set above decides the bar's look, not setcolor.
void bar(int left, int top, int right, int bottom) {
    library().bar(left, top, right, bottom);
}
void setcolor(int color) {
    library().setColour(color);
}

void settextstyle(int font, int direction, int charsize) {
    library().setTextStyle(font, direction, charsize);
}
void settextjustify(int horiz, int vert) {
    library().setTextJustify(horiz, vert);
}
void outtextxy(int x, int y, const char* text) {
    library().outTextXY(x, y, text);
}
// In BGI the measure follows the current font and size, so settextstyle has to come before it.
int textwidth(const char* text) {
    return library().textWidth(text);
}
int textheight(const char* text) {
    return library().textHeight(text);
}
void gettextsettings(textsettingstype* settings) {
    // The settings are copied into the caller's struct; a null pointer is ignored.
    if (settings) *settings = library().textSettings();
}

void setallpalette(const palettetype* palette) {
    library().setAllPalette(palette);
}
void getpalette(palettetype* palette) {
    library().getPalette(palette);
}
// The colour number and components are passed on as given, with no range check at this level.
void setrgbpalette(int colornum, int red, int green, int blue) {
    library().setRgbPalette(colornum, red, green, blue);
}

}  // namespace bgi
