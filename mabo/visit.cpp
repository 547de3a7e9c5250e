/*
 * Runs a whole visit: the processor question in text mode, the intro, then title screen and game
 * in turn until Esc, and finally the release of the images. The title screen and the game report
 * through the shared last key, which the main loop tests after each of them. The background
 * picture is read again from its file whenever the screen has been cleared for play.
 */
#include "console.h"
#include "file_block.h"
#include "graphics.h"
#include "key_codes.h"
#include "mabo.h"
#include "mabo_game.h"
#include "start_graphics.h"
#include "text_table.h"

namespace mabo {

namespace {
struct ScreenBlock {
    unsigned bytes;
    int x, y;
};
// The left panel, the right panel and the bottom strip, in file order.
constexpr ScreenBlock screenBlocks[] = {{44286, 0, 0}, {44286, 401, 0}, {35846, 0, 368}};
}  // namespace

void ShowIntro()
{
    // The patches must be taken while the screen is still blank, before the screen file paints its
    // panels over those places.
    CaptureBlankPatches();
    LoadHighScores();
    DrawScreenFile();
    WantInput(InputKind::AnyKey);
    // Without a key the intro ends by itself after 32 steps of 400 ms, 12.8 seconds.
    for (int step = 0; step < 32; ++step) {
        DrawTitleWord();
        Delay(400);
        if (KeyPressed()) {
            ReadKey();
            return;
        }
    }
}

void DrawScreenFile()
{
    File f;
    Assign(f, FileName(6));
    // With checking off, a file that cannot be opened gives a result to test here, so the player
    // gets a message and exit code 4 instead of a runtime error.
    SetIOChecking(false);
    Reset(f, 1);
    const int opened = IOResult();
    SetIOChecking(true);
    if (opened != 0) {
        closegraph();
        WriteLn(Cp437("Falta fichero de pantalla!!!"));
        Halt(4);
    }
    for (const ScreenBlock& block : screenBlocks) {
        HeapBlock buffer(block.bytes);
        BlockRead(f, buffer.data(), block.bytes);
        // A block that fails the check is left undrawn, but it has already been read, so the next
        // one still starts at its own place in the file.
        if (BlockFitsItsBuffer(buffer.data(), block.bytes)) putimage(block.x, block.y, buffer.data(), CopyPut);
    }
    Close(f);
}

void ShowTitleScreen()
{
    setgraphmode(VGAHi);
    setbkcolor(Black);
    settextstyle(DefaultFont, HorizDir, 1);
    settextjustify(LeftText, TopText);
    DrawHighScoreList();
    int c = 0;
    constexpr char reads[] = {'j', keys::Esc};
    WantInput(InputKind::Answer, {reads, sizeof reads});
    for (;;) {
        c = (c + 1) % 16;
        setcolor(c);
        rectangle(190, 140, 450, 300);
        settextstyle(TriplexFont, HorizDir, 8);
        outtextxy(240, 0, "Mabo");
        rectangle(180, 130, 460, 310);
        setfillstyle(SolidFill, (c + 1) % 16);
        // The point lies in the band between the two rectangles, both just drawn in colour c, so
        // the fill stops at them. Its colour is always one step ahead of c and so differs from the
        // border: c = 15 fills with 0.
        floodfill(181, 131, c);
        settextstyle(TriplexFont, HorizDir, 6);
        outtextxy(80, 400, "Pulsa J para jugar!!");
        Delay(100);
        if (KeyPressed()) {
            lastKey = ReadKey();
            if (lastKey == keys::Esc) {
                SaveHighScores();
                return;
            }
            if (lastKey == 'J' || lastKey == 'j') {
                cleardevice();
                return;
            }
        }
    }
}

void FreeImages()
{
    // Index 0 is skipped, as the images are numbered from 1.
    for (int i = 1; i <= ImageCount; ++i) {
        ReleaseImage(ballImage[i]);
        ReleaseImage(flatImage[i]);
    }
    ReleaseImage(scorePatch);
    ReleaseImage(gainPatch);
    ReleaseImage(levelPatch);
}

}  // namespace mabo

void RunMabo()
{
    using namespace mabo;
    AskProcessorClass();
    // Uses the speed base just answered, and remembers the pace that RestoreMenuPace puts back at
    // the end.
    UseNamedProcessorPace();
    StartGraphics();
    BuildCellImages();
    ShowIntro();
    for (;;) {
        ShowTitleScreen();
        if (lastKey == keys::Esc) break;
        cleardevice();
        DrawScreenFile();
        PlayGame();
        // Esc during play leaves at once, without asking for a name.
        if (lastKey == keys::Esc) break;
        cleardevice();
        EnterName();
    }
    FreeImages();
    cleardevice();
    RestoreMenuPace();
}
