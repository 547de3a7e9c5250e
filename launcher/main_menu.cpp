#include <array>

#include "console.h"
#include "fractal.h"
#include "games.h"
#include "graphics.h"
#include "information.h"
#include "input_tap.h"
#include "installation_check.h"
#include "key_codes.h"
#include "launcher.h"
#include "menu.h"
#include "mouse.h"
#include "start_graphics.h"
#include "text_table.h"

namespace {

// The inner rectangle of a button; its frame is drawn 3 pixels further out on each side.
struct ButtonPlace {
    int16_t x1, y1, x2, y2;
    const char* caption;
};

// In the order of MenuButton: the games' buttons as their table places and names them,
// then Exit and the centre button, whose caption comes from text line 1.
const std::array<ButtonPlace, ButtonCount> buttons = [] {
    std::array<ButtonPlace, ButtonCount> b{};
    for (int i = 0; i < games::Count; ++i) {
        const games::MenuPlace& p = games::listed[i].place;
        b[i] = {p.x1, p.y1, p.x2, p.y2, games::listed[i].entry->name};
    }
    b[ExitButton] = {367, 80, 517, 100, "Exit"};
    b[CentreButton] = {278, 260, 362, 325, ""};
    return b;
}();

constexpr int CentreCaptionLength = 22;

// False skips the drawing for one pass; the loop then sets it back to true.
bool menuRedraw = true;
ClickState clickState = ClickState::Idle;
// After a press, the button under the pointer; after the release, that button only if the pointer
// is still on it.
std::array<bool, ButtonCount> buttonFlags{};
int16_t mouseButtons = 0;
int16_t mouseX = 0;
int16_t mouseY = 0;
std::string centreCaption;
uint8_t menuKey = ' ';
// The registers of the mouse calls: after a reading bx holds the buttons, cx the x and dx the y.
int16_t ax, bx, cx, dx, si, di;

// Strictly inside the inner rectangle: the frame and the edge lines are outside.
bool Inside(const ButtonPlace& b, int16_t x, int16_t y)
{
    return b.x1 < x && x < b.x2 && b.y1 < y && y < b.y2;
}

void ReadMouseRecord()
{
    ReadMouse(ax, bx, cx, dx, si, di);
    mouseButtons = bx;
    mouseX = cx;
    mouseY = dx;
}

void PollMenu()
{
    // Each game's letter, then those of the centre button and Exit.
    static const std::string reads = [] {
        std::string r;
        for (const games::Listed& game : games::listed) r += char(game.entry->menuKey - 'A' + 'a');
        return r + "se" + char(keys::Esc);
    }();
    WantInput(InputKind::Mouse, reads);
    do {
        PlotFractalPoint();
        ReadMouseRecord();
        TrackClick(mouseButtons, mouseX, mouseY);
    } while (!KeyPressed() && clickState != ClickState::Released);
}

void Dispatch()
{
    for (int i = 0; i < games::Count; ++i) {
        const games::Entry& game = *games::listed[i].entry;
        if (menuKey == game.menuKey || buttonFlags[i]) {
            machine::GameStarting(game.number);
            game.run();
            machine::GameEnded();
            return;
        }
    }
    if (menuKey == 'S' || buttonFlags[CentreButton]) {
        ViewInformation();
        menuRedraw = false;
    } else if (menuKey == keys::Esc || menuKey == 'E' || buttonFlags[ExitButton]) {
        ShowFarewellScreen();
    } else {
        menuRedraw = false;
    }
}

}  // namespace

// A click counts only if press and release fall on the same button. Pressed on Mabo and released
// on Exit, Mabo's flag is cleared and Exit's was never set, so the click ends as Released with no
// flag. Released stays until the caller resets the state.
void TrackClick(int16_t mouseButtonsNow, int16_t x, int16_t y)
{
    if (clickState == ClickState::Idle && mouseButtonsNow == 1) {
        clickState = ClickState::Pressed;
        for (int i = 0; i < ButtonCount; ++i) buttonFlags[i] = Inside(buttons[i], x, y);
    }
    if (clickState == ClickState::Pressed && mouseButtonsNow == 0) {
        clickState = ClickState::Released;
        for (int i = 0; i < ButtonCount; ++i) buttonFlags[i] = buttonFlags[i] && Inside(buttons[i], x, y);
    }
}

void ResetClick()
{
    clickState = ClickState::Idle;
    buttonFlags.fill(false);
}

ClickState CurrentClickState() { return clickState; }
bool ButtonFlag(MenuButton button) { return buttonFlags[button]; }

void DrawMainMenu()
{
    // The centre button comes after Exit in the enumeration and is drawn separately, because its
    // caption is built at run time.
    for (int i = BloqueramaButton; i <= ExitButton; ++i) {
        const ButtonPlace& b = buttons[i];
        DrawLabelledButton(b.x1, b.y1, b.x2, b.y2, b.caption);
    }
    const std::string& line1 = TextLine(1);
    centreCaption.clear();
    for (int k = 0; k < CentreCaptionLength && k < int(line1.size()); ++k) centreCaption += line1[k];
    const ButtonPlace& c = buttons[CentreButton];
    DrawLabelledButton(c.x1, c.y1, c.x2, c.y2, centreCaption);
    // The blue S over the third line marks the centre button's key.
    settextstyle(TriplexFont, HorizDir, 1);
    settextjustify(CenterText, TopText);
    setcolor(Blue);
    outtextxy(319, 300, "S       ");
}

void ViewInformation()
{
    Sound(1000);
    Delay(10);
    NoSound();
    uint16_t size = uint16_t(imagesize(275, 257, 365, 328));
    void* saved = GetMem(size);
    // Only the centre button's area is saved, since the rest under the box is restored as plain
    // black. The menu loop has hidden the pointer by now, which keeps it out of the image.
    getimage(275, 257, 365, 328, saved);
    ShowInformationBox();
    ShowPointer(ax, bx, cx, dx, si, di);
    clickState = ClickState::Idle;
    // Any click or key closes the box; the button flags are left alone.
    WantInput(InputKind::AnyKey);
    do {
        PlotFractalPoint();
        ReadMouseRecord();
        if (clickState == ClickState::Idle && mouseButtons == 1) clickState = ClickState::Pressed;
        if (clickState == ClickState::Pressed && mouseButtons == 0) clickState = ClickState::Released;
    } while (clickState != ClickState::Released && !KeyPressed());
    // The closing key is taken out of the buffer, or the menu would read it as its next choice.
    if (KeyPressed()) ReadKey();
    HidePointer(ax, bx, cx, dx, si, di);
    setcolor(Black);
    setfillstyle(SolidFill, Black);
    // The box with its frame is blacked out before the image goes back: the two overlap in rows
    // 307 to 328, and the other order would erase the button's lower part.
    bar(172, 307, 468, 423);
    putimage(275, 257, saved, CopyPut);
    FreeMem(saved, size);
}

void RunMainMenu()
{
    for (;;) {
        RestartFractal();
        buttonFlags.fill(false);
        if (menuRedraw)
            DrawMainMenu();
        else
            menuRedraw = true;
        ShowPointer(ax, bx, cx, dx, si, di);
        PollMenu();
        // The flags must survive until Dispatch has read them; the next pass clears them.
        clickState = ClickState::Idle;
        HidePointer(ax, bx, cx, dx, si, di);
        // A blank stands for no key and matches no choice, which leaves the decision to the flags.
        menuKey = KeyPressed() ? UpCase(ReadKey()) : uint8_t(' ');
        Dispatch();
    }
}

// The text table comes before the check, which compares files with it, and graphics after it, so
// that a missing file is reported on the text screen. The fractal's file is loaded once the check
// has found it.
void TriquelMain()
{
    InstallBreakGuard();
    RebuildTextTable();
    RunInstallationCheck();
    StartGraphics();
    LoadFractalTable();
    Randomize();
    menuRedraw = true;
    clickState = ClickState::Idle;
    RunMainMenu();
}
