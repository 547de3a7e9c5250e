// The window's picture kept up to date a frame at a time must always be the
// picture composed afresh, and every pixel that changed must lie in the columns
// it names: else the window would keep stale pixels.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "console.h"
#include "frame.h"
#include "graphics.h"
#include "machine.h"
#include "mouse.h"

namespace {

void Pointer(int function)
{
    int16_t ax = int16_t(function), bx = 0, cx = 0, dx = 0, si = 0, di = 0;
    MouseCall(ax, bx, cx, dx, si, di);
}

TEST(Composer, EveryFrameMatchesAFreshPictureAndNamesWhatChanged)
{
    machine::Reset();
    int driver = VGA, mode = VGAHi;
    registerbgidriver_linked();
    initgraph(driver, mode, "");
    std::vector<uint8_t> block;

    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"nothing", [] {}},
        {"putpixel", [] { putpixel(639, 479, Yellow); }},
        {"line", [] { setcolor(LightRed); line(5, 400, 630, 10); }},
        {"bar", [] { setfillstyle(SolidFill, Blue); bar(100, 100, 200, 150); }},
        {"circle", [] { setcolor(Green); circle(320, 240, 60); }},
        {"floodfill", [] { setfillstyle(SolidFill, Cyan); floodfill(320, 240, Green); }},
        {"text", [] { setcolor(White); outtextxy(10, 460, "Hola"); }},
        {"getimage and putimage",
         [&] {
             block.resize(imagesize(90, 90, 210, 160));
             getimage(90, 90, 210, 160, block.data());
             putimage(400, 300, block.data(), 0);
         }},
        {"pointer shown", [] { machine::MoveMouse(630, 470, 0); Pointer(1); }},
        {"pointer moved", [] { machine::MoveMouse(150, 120, 0); }},
        {"drawn under the pointer", [] { setfillstyle(SolidFill, Red); bar(140, 110, 170, 140); }},
        {"pointer hidden", [] { Pointer(2); }},
        {"text screen", [] { restorecrtmode(); WriteLn("Hola"); }},
        {"graphics again", [] { setgraphmode(VGAHi); putpixel(1, 1, White); }},
        {"cleardevice", [] { cleardevice(); }},
    };
    frame::Composer composer;
    frame::Picture kept, fresh, before;
    std::vector<ChangedSpan> changed;
    for (const auto& [name, step] : steps) {
        before = kept;
        step();
        composer.Update(kept, changed, false);
        frame::Compose(fresh, false);
        ASSERT_EQ(kept.width, fresh.width) << name;
        ASSERT_EQ(kept.height, fresh.height) << name;
        ASSERT_EQ(changed.size(), std::size_t(kept.height)) << name;
        EXPECT_TRUE(kept.pixels == fresh.pixels) << name;
        if (before.pixels.size() != kept.pixels.size()) continue;
        for (int y = 0; y < kept.height; ++y)
            for (int x = 0; x < kept.width; ++x) {
                std::size_t at = std::size_t(y) * std::size_t(kept.width) + std::size_t(x);
                if (kept.pixels[at] != before.pixels[at]) {
                    ASSERT_TRUE(x >= changed[std::size_t(y)].left && x <= changed[std::size_t(y)].right)
                        << name << ": " << x << "," << y << " changed outside the span";
                }
            }
    }
}

}  // namespace
