/*
 * Compares the installed files with sizes, time stamps and texts the program holds. The first pass
 * goes through six files; the second reads the second file alone and opens it with I/O checking
 * on, relying on the first pass to have found it. The texts come from the text table, which must
 * be filled before. A missing file ends in a message and exit code 4, a difference in a silent
 * exit.
 */
#include <string>

#include "console.h"
#include "installation_check.h"
#include "installed_set.h"
#include "start_graphics.h"
#include "text_table.h"

namespace {

File f;
int item = 0;
uint8_t byteRead = 0;

// Reads bytes from position (counted from 1) on; any byte other than the
// expected text's is a changed file.
void ExpectTextAt(uint16_t position, const std::string& text)
{
    // Seek counts from 0, so position 1 is byte 0.
    Seek(f, int32_t(position) - 1);
    for (char expected : text) {
        BlockRead(f, &byteRead, 1);
        if (byteRead != uint8_t(expected)) WarmRestart();
    }
}

uint16_t Position(int number) { return installed::textPositions[number - 1]; }

}  // namespace

void RunInstallationCheck()
{
    CheckInstalledFiles();
    CheckDataFileTexts();
}

void CheckInstalledFiles()
{
    for (item = 1; item <= 6; ++item) {
        Assign(f, FileName(item));
        // With checking off, a failed open is reported through IOResult instead of stopping the
        // program.
        SetIOChecking(false);
        Reset(f, 1);
        int opened = IOResult();
        SetIOChecking(true);
        if (opened != 0) ReportMissingFile();
        if (uint32_t(FileSize(f)) != ExpectedSize(item)) WarmRestart();
        uint32_t stamp = 0;
        GetFTime(f, stamp);
        Close(f);
        if (stamp != installed::fileStamps[item - 1]) WarmRestart();
    }
}

void CheckDataFileTexts()
{
    const std::string& line1 = TextLine(1);
    const std::string& line2 = TextLine(2);
    // The six characters before the last: of a line of 10, those at indices 3 to 8. A line shorter
    // than 7 gives an empty text, which compares nothing.
    const std::string line2Tail = line2.size() >= 7 ? line2.substr(line2.size() - 7, 6) : std::string();
    Assign(f, FileName(2));
    Reset(f, 1);
    for (item = 1; item <= 8; ++item) ExpectTextAt(Position(item), line1.substr(0, 12));
    ExpectTextAt(Position(9), line1 + line2);
    ExpectTextAt(Position(10), line2Tail);
    ExpectTextAt(Position(17), line2Tail);
    for (item = 11; item <= 13; ++item) ExpectTextAt(Position(item), TextLine(6));
    for (item = 14; item <= 16; ++item) ExpectTextAt(Position(item), TextLine(7));
    Close(f);
}

void ReportMissingFile()
{
    ClrScr();
    GotoXY(4, 10);
    Sound(30);
    WriteLn(Cp437("ATENCION: Te han pasado una versión incompleta o has borrado algun archivo."));
    WriteLn(Cp437("         TRIQUEL V1.1 no se puede ejecutar. Deberás instalarlo de nuevo,"));
    WriteLn(Cp437("             o pedírselo a alguien que lo tenga. ¡¡Lo sentimos!!"));
    Delay(1000);
    NoSound();
    Delay(5000);
    RemoveBreakGuard();
    Halt(4);
}

void WarmRestart()
{
    Halt(WarmRestartExitCode);
}
