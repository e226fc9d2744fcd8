/*
 * Builds a modal settings window by hand from the table settings::kControls and runs its message
 * loop until the user ends it. One Dialog on the stack of runSettingsDialog is shared by all the
 * functions: the window gets its address at creation and dialogProc finds it again for each
 * message. The settings are loaded before the window exists, since the controls are filled while
 * it is being created. From then on the controls hold the user's choices, and only OK copies them
 * back for saving.
 */
#include "hosts/windows/settings_dialog.h"

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <array>
#include <string>

#include "pc/windows_calls.h"
#include "settings/setting_controls.h"
#include "settings/setting_values.h"
#include "settings/settings_file.h"

namespace hosts {

namespace {

constexpr wchar_t kDialogClass[] = L"YulemereSettings";
constexpr int kMargin = 12, kRowHeight = 30, kLabelWidth = 300, kSliderWidth = 220,
              kValueWidth = 70, kButtonWidth = 90, kButtonHeight = 26;
constexpr int kOk = 1, kCancel = 2;  // IDOK and IDCANCEL
// Controls are numbered from 100 by their index, clear of the button ids 1 and 2 that WM_COMMAND
// is tested for.
constexpr int kFirstControl = 100;

// Both arrays run parallel to settings::kControls. An entry of shownValues stays null for a
// checkbox, which has no number beside it.
struct Dialog {
    settings::Settings values;
    std::array<HWND, settings::kControls.size()> controls{};
    std::array<HWND, settings::kControls.size()> shownValues{};
    bool done = false;
    bool saved = false;
};

// Asks the control itself, so the answer can differ from dialog.values until OK is pressed.
int valueOf(const Dialog& dialog, size_t i) {
    const settings::Control& control = settings::kControls[i];
    if (control.kind == settings::ControlKind::Checkbox)
        return SendMessageW(dialog.controls[i], BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
    return int(SendMessageW(dialog.controls[i], TBM_GETPOS, 0, 0));
}

void showValue(const Dialog& dialog, size_t i) {
    if (dialog.shownValues[i])
        SetWindowTextW(dialog.shownValues[i], std::to_wstring(valueOf(dialog, i)).c_str());
}

HWND child(HWND parent, const wchar_t* kind, const std::wstring& text, DWORD style, int x, int y,
           int w, int h, int id) {
    // For a child window the menu argument carries its id, which comes back in WM_COMMAND. The
    // labels pass -1, as nothing looks for them.
    const HWND made =
        CreateWindowExW(0, kind, text.c_str(), WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                        reinterpret_cast<HMENU>(intptr_t(id)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(made, WM_SETFONT, WPARAM(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    return made;
}

// Runs inside CreateWindowExW, through WM_CREATE. The loop leaves y just below the last row, where
// the buttons are placed.
void build(HWND window, Dialog& dialog) {
    int y = kMargin;
    for (size_t i = 0; i < settings::kControls.size(); ++i, y += kRowHeight) {
        const settings::Control& control = settings::kControls[i];
        const int value = int(settings::fieldValue(dialog.values, control.key));
        const std::wstring label = pc::widen(std::string(control.label));
        const int id = kFirstControl + int(i);
        if (control.kind == settings::ControlKind::Checkbox) {
            dialog.controls[i] = child(window, L"BUTTON", label, BS_AUTOCHECKBOX | WS_TABSTOP,
                                       kMargin, y, kLabelWidth + kSliderWidth, 22, id);
            SendMessageW(dialog.controls[i], BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
            continue;
        }
        child(window, L"STATIC", label, SS_LEFT, kMargin, y + 4, kLabelWidth, 20, -1);
        dialog.controls[i] =
            child(window, TRACKBAR_CLASSW, L"", TBS_HORZ | TBS_NOTICKS | WS_TABSTOP,
                  kMargin + kLabelWidth, y, kSliderWidth, 26, id);
        // The range goes in before the position: a trackbar starts with 0 to 100 and clamps to its
        // range, so a value of 300 set first would become 100.
        SendMessageW(dialog.controls[i], TBM_SETRANGEMIN, FALSE, LPARAM(control.range.min));
        SendMessageW(dialog.controls[i], TBM_SETRANGEMAX, FALSE, LPARAM(control.range.max));
        SendMessageW(dialog.controls[i], TBM_SETPOS, TRUE, LPARAM(value));
        dialog.shownValues[i] =
            child(window, L"STATIC", L"", SS_RIGHT, kMargin + kLabelWidth + kSliderWidth, y + 4,
                  kValueWidth, 20, -1);
        // Needs both handles stored and the position set, since the text is read back from the
        // slider.
        showValue(dialog, i);
    }
    // The right edge is 12 + 300 + 220 + 70 = 602, so OK spans 410 to 500 and Cancel 512 to 602, a
    // margin of 12 between them.
    const int right = kMargin + kLabelWidth + kSliderWidth + kValueWidth;
    child(window, L"BUTTON", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP,
          right - 2 * kButtonWidth - kMargin, y + kMargin, kButtonWidth, kButtonHeight, kOk);
    child(window, L"BUTTON", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, right - kButtonWidth,
          y + kMargin, kButtonWidth, kButtonHeight, kCancel);
}

LRESULT CALLBACK dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The pointer is stored at WM_NCCREATE, which comes before WM_CREATE, so build already finds
    // it. Messages arriving earlier see null and take the default path.
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(
                              reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* dialog = reinterpret_cast<Dialog*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (dialog == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
        case WM_CREATE:
            build(window, *dialog);
            return 0;
        case WM_HSCROLL:
            // A trackbar reports its moves to its parent, with its own handle in lParam.
            for (size_t i = 0; i < dialog->controls.size(); ++i)
                if (dialog->controls[i] == reinterpret_cast<HWND>(lParam)) showValue(*dialog, i);
            return 0;
        case WM_COMMAND:
            // Clicks on checkboxes arrive here too, with ids from 100 up, and change nothing until
            // OK.
            if (LOWORD(wParam) == kOk) {
                for (size_t i = 0; i < settings::kControls.size(); ++i)
                    settings::assign(dialog->values,
                                     {settings::kControls[i].key, valueOf(*dialog, i)});
                dialog->saved = true;
                dialog->done = true;
            } else if (LOWORD(wParam) == kCancel) {
                dialog->done = true;
            }
            return 0;
        case WM_CLOSE:
            // Closing counts as Cancel. The default handling would destroy the window at once,
            // before runSettingsDialog has enabled the owner again.
            dialog->done = true;
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

bool runSettingsDialog(uintptr_t parent, const settings::SettingsFilePath& file) {
    // Registers the trackbar class that build creates its sliders from.
    INITCOMMONCONTROLSEX common{sizeof common, ICC_BAR_CLASSES};
    InitCommonControlsEx(&common);
    Dialog dialog;
    settings::Settings snapshot;
    settings::SettingsFile store(file, dialog.values, snapshot);
    store.load();  // and the snapshot that save compares with

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = dialogProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.lpszClassName = kDialogClass;
    RegisterClassExW(&windowClass);

    // This is the client area, which AdjustWindowRectEx then grows by the frame. With 10 controls
    // the buttons span 324 to 350 and the height is 362, leaving a margin below them.
    RECT frame{
        0, 0, 2 * kMargin + kLabelWidth + kSliderWidth + kValueWidth,
        2 * kMargin + int(settings::kControls.size()) * kRowHeight + kButtonHeight + kMargin};
    const DWORD style = WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT);
    // A handle that names no window (gone meanwhile) owns nothing.
    HWND owner = reinterpret_cast<HWND>(parent);
    if (owner && !IsWindow(owner)) owner = nullptr;
    const HWND window =
        CreateWindowExW(WS_EX_DLGMODALFRAME, kDialogClass, L"Yulemere Settings", style,
                        CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                        frame.bottom - frame.top, owner, nullptr, instance, &dialog);
    if (!window) return false;
    // A disabled owner takes no mouse or keyboard input, which makes the dialog modal.
    if (owner) EnableWindow(owner, FALSE);
    SetFocus(dialog.controls[0]);
    MSG message;
    // WM_QUIT or an error from GetMessageW also ends the loop; saved is then still false and
    // nothing is written.
    while (!dialog.done && GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Tab between the controls, Enter for OK, ESC for Cancel.
        if (IsDialogMessageW(window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // The owner is enabled before the dialog goes, because Windows would otherwise activate some
    // other window in place of a disabled one.
    if (owner) EnableWindow(owner, TRUE);
    DestroyWindow(window);
    // The controls are gone by now; the values were copied out of them when OK was handled.
    if (dialog.saved) store.save();
    return dialog.saved;
}

}  // namespace hosts
