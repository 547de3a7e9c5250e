#include "console.h"
#include "graphics.h"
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

// A block whose own width and height ask for more bytes than it holds is not drawn.
bool BlockFits(const uint8_t* block, unsigned bytes)
{
    const unsigned widthLess1 = block[0] | block[1] << 8;
    const unsigned heightLess1 = block[2] | block[3] << 8;
    return imagesize(0, 0, int(widthLess1), int(heightLess1)) <= bytes;
}

// A heap block for one read, given back however the read ends.
class ReadBuffer {
public:
    explicit ReadBuffer(unsigned bytes) : data_(static_cast<uint8_t*>(GetMem(bytes))), bytes_(bytes) {}
    ~ReadBuffer() { FreeMem(data_, bytes_); }
    ReadBuffer(const ReadBuffer&) = delete;
    ReadBuffer& operator=(const ReadBuffer&) = delete;
    uint8_t* data() const { return data_; }

private:
    uint8_t* data_;
    unsigned bytes_;
};
}  // namespace

void ShowIntro()
{
    CaptureBlankPatches();
    LoadHighScores();
    DrawScreenFile();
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
        ReadBuffer buffer(block.bytes);
        BlockRead(f, buffer.data(), block.bytes);
        if (BlockFits(buffer.data(), block.bytes)) putimage(block.x, block.y, buffer.data(), CopyPut);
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
    for (;;) {
        c = (c + 1) % 16;
        setcolor(c);
        rectangle(190, 140, 450, 300);
        settextstyle(TriplexFont, HorizDir, 8);
        outtextxy(240, 0, "Mabo");
        rectangle(180, 130, 460, 310);
        setfillstyle(SolidFill, (c + 1) % 16);
        floodfill(181, 131, c);
        settextstyle(TriplexFont, HorizDir, 6);
        outtextxy(80, 400, "Pulsa J para jugar!!");
        Delay(100);
        if (KeyPressed()) {
            lastKey = ReadKey();
            if (lastKey == Esc) {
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
    StartGraphics();
    BuildCellImages();
    ShowIntro();
    for (;;) {
        ShowTitleScreen();
        if (lastKey == Esc) break;
        cleardevice();
        DrawScreenFile();
        PlayGame();
        if (lastKey == Esc) break;
        cleardevice();
        EnterName();
    }
    FreeImages();
    cleardevice();
}
