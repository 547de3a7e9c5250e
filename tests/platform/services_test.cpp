/*
 * Exercises the emulated machine and the runtime calls built on it inside the test process, from
 * random numbers and stored reals to keys, mouse, files, clock and code page. The machine,
 * RandSeed, I/O checking, the host and the current directory are shared by the whole process.
 * Tests that depend on the machine therefore begin with machine::Reset, and the file tests put
 * their settings back in TearDown. Input goes in through PressKey and MoveMouse and is read back
 * through the calls a program would use.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "console.h"
#include "dos_time.h"
#include "host.h"
#include "machine.h"
#include "mouse.h"
#include "script_run.h"

namespace {

TEST(RandomStream, FollowsTheLinearCongruence)
{
    RandSeed = 0;
    // A range of 0 gives 0 but still steps the seed: 0 × 134775813 + 1 = 1.
    EXPECT_EQ(Random(0), 0);
    EXPECT_EQ(RandSeed, 1u);
    RandSeed = 1;
    uint32_t seed = 1;
    // The result is the seed's high word modulo the range, and the seed wraps at 32 bits. From 1
    // the first step gives 134775814, whose high word is 2056, so Random(1000) returns 56.
    for (int i = 0; i < 1000; ++i) {
        seed = seed * 134775813u + 1u;
        ASSERT_EQ(Random(1000), (seed >> 16) % 1000);
    }
    RandSeed = 0x12345678;
    uint16_t first = Random(65535);
    RandSeed = 0x12345678;
    EXPECT_EQ(Random(65535), first);
}

TEST(RandomStream, SeedsFromTheTimeOfDay)
{
    machine::Reset();
    machine::SetStartClock(1994, 6, 11, 13, 45, 27);
    Randomize();
    // 13 × 256 + 45 low, 27 × 256 + hundredths high (a poll's time makes 0 hundredths)
    EXPECT_EQ(RandSeed & 0xFFFF, 13u * 256 + 45);
    // Holds only while the polls since the start stay under 10 ms; one hundredth more would add 1.
    EXPECT_EQ(RandSeed >> 16, 27u * 256);
}

TEST(Real6, DecodesAndEncodesTheStoredForm)
{
    // The first byte is the exponent, 0x81 standing for 2^0; the last byte's top bit is the sign,
    // and the rest is the fraction after an implied 1. So 2.5 = 1.25 × 2^1 is 0x82 with 0x20
    // (32/128) on top, and -0.75 = -1.5 × 2^-1 is 0x80 with 0x80 + 0x40.
    struct Case { double value; uint8_t bytes[6]; };
    const Case cases[] = {
        {1.0, {0x81, 0, 0, 0, 0, 0}},
        {2.5, {0x82, 0, 0, 0, 0, 0x20}},
        {-1.0, {0x81, 0, 0, 0, 0, 0x80}},
        {0.5, {0x80, 0, 0, 0, 0, 0}},
        {0.0, {0, 0, 0, 0, 0, 0}},
        {-0.75, {0x80, 0, 0, 0, 0, 0xC0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Real6ToDouble(c.bytes), c.value);
        uint8_t out[6];
        DoubleToReal6(c.value, out);
        EXPECT_EQ(std::memcmp(out, c.bytes, 6), 0) << c.value;
    }
    // A zero exponent means 0 whatever the other bytes hold.
    uint8_t zeroExponent[6] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(Real6ToDouble(zeroExponent), 0.0);
    // The form keeps 39 bits of fraction, fewer than a double, so these come back within a
    // relative error and not exactly.
    for (double v : {3.14159265358830, -0.0001234, 12345.678, 1e30}) {
        uint8_t out[6];
        DoubleToReal6(v, out);
        EXPECT_NEAR(Real6ToDouble(out), v, std::abs(v) * 1e-11);
    }
    // Halves go away from zero, and the result must be wider than 16 bits to hold 32768.
    EXPECT_EQ(Round(32767.5), 32768);
    EXPECT_EQ(Round(-2.5), -3);
    EXPECT_EQ(Round(2.4999), 2);
}

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override { machine::Reset(); }
};

TEST_F(Keyboard, ExtendedKeysGiveZeroThenTheScanCode)
{
    // A key without a character takes two reads, and KeyPressed must stay true between them or a
    // caller would lose the scan code.
    machine::PressKey(0, 72);
    machine::PressKey('a');
    EXPECT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), 72);
    EXPECT_EQ(ReadKey(), 'a');
    EXPECT_FALSE(KeyPressed());
}

TEST_F(Keyboard, BufferHoldsFifteenKeys)
{
    // Of the twenty keys A to T the first fifteen stay; P to T are dropped instead of pushing out
    // older ones.
    for (int i = 0; i < 20; ++i) machine::PressKey(uint8_t('A' + i));
    std::string read;
    while (KeyPressed()) read += char(ReadKey());
    EXPECT_EQ(read, "ABCDEFGHIJKLMNO");
}

TEST_F(Keyboard, UpCaseChangesOnlyAsciiLetters)
{
    EXPECT_EQ(UpCase('a'), 'A');
    EXPECT_EQ(UpCase('z'), 'Z');
    EXPECT_EQ(UpCase('A'), 'A');
    EXPECT_EQ(UpCase('{'), '{');
    EXPECT_EQ(UpCase(0xA4), 0xA4);  // ñ stays
    EXPECT_EQ(UpCase(0x81), 0x81);
}

TEST_F(Keyboard, PollsCostEmulatedTime)
{
    uint64_t before = machine::EmulatedMicros();
    // Each poll moves the clock even when no key waits, while Delay adds exactly its milliseconds.
    for (int i = 0; i < 100; ++i) KeyPressed();
    EXPECT_EQ(machine::EmulatedMicros() - before, 100 * machine::PollCostMicros);
    Delay(250);
    EXPECT_EQ(machine::EmulatedMicros() - before, 100 * machine::PollCostMicros + 250000);
}

TEST(Mouse, CounterNestsAndRangesConfine)
{
    machine::Reset();
    int16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;
    // The counter starts below 0 and shows the pointer at 0. The second show leaves it at 0, so
    // one hide is enough; two hides in a row then need two shows.
    EXPECT_FALSE(machine::PointerVisible());
    ShowPointer(ax, bx, cx, dx, si, di);
    EXPECT_TRUE(machine::PointerVisible());
    ShowPointer(ax, bx, cx, dx, si, di);  // never above 0
    HidePointer(ax, bx, cx, dx, si, di);
    EXPECT_FALSE(machine::PointerVisible());
    HidePointer(ax, bx, cx, dx, si, di);
    ShowPointer(ax, bx, cx, dx, si, di);
    EXPECT_FALSE(machine::PointerVisible());
    ShowPointer(ax, bx, cx, dx, si, di);
    EXPECT_TRUE(machine::PointerVisible());

    machine::MoveMouse(600, 10, 1);
    // Function 7 sets the horizontal range and 8 the vertical one, from cx to dx. The pointer
    // already at 600, 10 is pulled to the nearest corner, 400, 100.
    ax = 7, cx = 200, dx = 400;
    MouseCall(ax, bx, cx, dx, si, di);
    ax = 8, cx = 100, dx = 300;
    MouseCall(ax, bx, cx, dx, si, di);
    ReadMouse(ax, bx, cx, dx, si, di);
    EXPECT_EQ(bx, 1);
    EXPECT_EQ(cx, 400);
    EXPECT_EQ(dx, 100);
    machine::MoveMouse(0, 479, 2);
    ReadMouse(ax, bx, cx, dx, si, di);
    EXPECT_EQ(bx, 2);
    EXPECT_EQ(cx, 200);
    EXPECT_EQ(dx, 300);

    bool stillDown = true;
    WaitLeftRelease(stillDown, ax, bx, cx, dx, si, di);  // right button alone: returns at once
    EXPECT_FALSE(stillDown);
}

// Gives each test a directory named after it as the current one, so plain file names stay apart.
// With CatchHalts on, a program's end arrives as a ProgramEnded exception and the test process
// goes on.
class Files : public ::testing::Test {
protected:
    void SetUp() override
    {
        machine::Reset();
        machine::CatchHalts(true);
        dir = ScratchDir(std::string("files-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::current_path(dir);
    }
    void TearDown() override
    {
        // Runs after a failed test too, so halts or I/O checking switched by one test don't reach
        // the next.
        machine::CatchHalts(false);
        SetIOChecking(true);
        std::filesystem::current_path(TRIQUEL_TEST_TMP);
    }
    std::string dir;
};

TEST_F(Files, IOResultWithCheckingOff)
{
    File f;
    Assign(f, "missing.dat");
    SetIOChecking(false);
    Reset(f, 1);
    // Reading IOResult clears it, hence the 0 on the second call. The codes are 2 for a missing
    // file, 103 for a file not open and 3 for a missing directory.
    EXPECT_EQ(IOResult(), 2);
    EXPECT_EQ(IOResult(), 0);
    Close(f);
    EXPECT_EQ(IOResult(), 103);
    Assign(f, "nodir/x.dat");
    Reset(f, 1);
    EXPECT_EQ(IOResult(), 3);
}

TEST_F(Files, RecordsReadSeekAndSize)
{
    WriteBytes("data.bin", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
    File f;
    Assign(f, "data.bin");
    // The second argument is the record size, and size and position count in records: 18 bytes are
    // 3 records of 6, and record 2 starts at byte 12, which holds 13.
    Reset(f, 6);
    EXPECT_EQ(FileSize(f), 3);
    Seek(f, 2);
    uint8_t got[6];
    BlockRead(f, got, 1);
    EXPECT_EQ(got[0], 13);
    Close(f);
    uint32_t stamp = 0;
    Reset(f, 1);
    EXPECT_EQ(FileSize(f), 18);
    ASSERT_TRUE(SetFileDosStamp("data.bin", 0x1CCB0A00));
    GetFTime(f, stamp);
    EXPECT_EQ(stamp, 0x1CCB0A00u);
    Close(f);
}

TEST_F(Files, UncheckedFailuresEndWithTheRuntimeErrorReport)
{
    WriteBytes("short.bin", {0, 0, 0, 0});
    File f;
    Assign(f, "short.bin");
    uint8_t b[8] = {};
    // One record is 8 bytes and the file has 4, so not even one whole record can be read.
    Reset(f, 8);
    testing::internal::CaptureStdout();
    try {
        BlockRead(f, b, 1);
        FAIL() << "reading past the end must end the program";
    } catch (const machine::ProgramEnded& e) {
        EXPECT_EQ(e.code, 100);
    }
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(out.rfind("Runtime error 100 at ", 0) == 0) << out;
    // Only the length is compared, which leaves the address digits free.
    EXPECT_EQ(out.size(), std::string("Runtime error 100 at 0000:0000.\n").size()) << out;
    Close(f);

    File missing;
    Assign(missing, "none.bin");
    testing::internal::CaptureStdout();
    EXPECT_THROW(Reset(missing, 1), machine::ProgramEnded);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Runtime error 2 at "), std::string::npos);
}

// A host that notes what the score file held each time it heard of a save.
struct SaveWatcher : Host {
    // One entry for each FileSaved call: the bytes of table.dat at that moment, or none if it
    // doesn't exist.
    std::vector<std::vector<uint8_t>> seen;
    void Advance(uint64_t) override {}
    void SpeakerChanged(uint64_t, int) override {}
    void Shutdown() override {}
    void FileSaved() override
    {
        seen.push_back(std::filesystem::exists("table.dat") ? ReadBytes("table.dat") : std::vector<uint8_t>{});
    }
};

// Links are followed to the file they stand for, however they chain, and one
// that points nowhere yet gets its file made; the file keeps its permissions,
// and the host hears of the save once, with the new file in place.
TEST_F(Files, SaveWholeFileReplacesWhatLinksStandFor)
{
    namespace fs = std::filesystem;
    fs::create_directories("kept/deeper");
    WriteBytes("kept/deeper/table.dat", {1, 2, 3});
    fs::permissions("kept/deeper/table.dat", fs::perms::owner_read | fs::perms::owner_write);
    // A relative target would be looked up from kept, the link's own directory, so this one is
    // absolute.
    fs::create_symlink(fs::absolute("kept/deeper/table.dat"), "kept/absolute");
    fs::create_symlink("kept/absolute", "table.dat");
    fs::create_symlink("away/new.dat", "dangling.dat");
    fs::create_directories("away");
    SaveWatcher host;
    SetHost(&host);
    const uint8_t bytes[] = {4, 5, 6, 7};
    SaveWholeFile("table.dat", "table.new", bytes, 4);
    SaveWholeFile("dangling.dat", "table.new", bytes, 2);
    // The host lives on this test's stack and must be detached before it goes.
    SetHost(nullptr);
    EXPECT_EQ(ReadBytes("kept/deeper/table.dat"), (std::vector<uint8_t>{4, 5, 6, 7}));
    EXPECT_EQ(fs::status("kept/deeper/table.dat").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(fs::is_symlink("table.dat") && fs::is_symlink("kept/absolute"));
    EXPECT_EQ(ReadBytes("away/new.dat"), (std::vector<uint8_t>{4, 5}));
    EXPECT_TRUE(fs::is_symlink("dangling.dat"));
    // The temporary file must be gone from beside the links as well as from beside their targets.
    for (const char* left : {"table.new", "kept/table.new", "kept/deeper/table.new", "away/table.new"})
        EXPECT_FALSE(fs::exists(left)) << left;
    // Two saves, two calls; a call made before the replacement would have noted 1, 2, 3.
    ASSERT_EQ(host.seen.size(), 2u);
    EXPECT_EQ(host.seen[0], (std::vector<uint8_t>{4, 5, 6, 7}));
}

TEST(DosTime, StampsAreIndependentOfTheTimeZone)
{
    // 1994-06-11 01:10:00 UTC
    EXPECT_EQ(DosStampFromUnix(771297000), (uint32_t((14 << 9) | (6 << 5) | 11) << 16) | (1 << 11 | 10 << 5));
    // Stamps count in steps of two seconds, so only an even second such as this one survives the
    // round trip.
    EXPECT_EQ(UnixFromDosStamp(DosStampFromUnix(771297000)), 771297000);
}

TEST(Clock, TimeAndDateFollowTheEmulatedClock)
{
    machine::Reset();
    machine::SetStartClock(1999, 12, 31, 23, 59, 59);
    uint16_t h, m, s, hund, y, mo, d, dow;
    GetDate(y, mo, d, dow);
    EXPECT_EQ(y, 1999);
    EXPECT_EQ(dow, 5);  // a Friday
    // From 23:59:59, 1.5 s reach 00:00:00.50 and carry through day, month and year; weekdays count
    // from Sunday as 0.
    Delay(1500);
    GetTime(h, m, s, hund);
    GetDate(y, mo, d, dow);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(hund, 50);
    EXPECT_EQ(y, 2000);
    EXPECT_EQ(mo, 1);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(dow, 6);
}

TEST(CodePage, SpanishTextConvertsBothWays)
{
    // The literal is split because a hex escape would take the E as another digit.
    EXPECT_EQ(Cp437("¿Estás Seguro?"), "\xA8" "Est\xA0s Seguro?");
    EXPECT_EQ(Cp437("ñÑáéíóúü¡É"), "\xA4\xA5\xA0\x82\xA1\xA2\xA3\x81\xAD\x90");
    EXPECT_EQ(Utf8FromCp437(Cp437("Miércoles, Sábado ¡Líneas!")), "Miércoles, Sábado ¡Líneas!");
}

}  // namespace
