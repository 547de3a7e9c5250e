#include <gtest/gtest.h>

#include "console.h"
#include "cp437_table.h"
#include "installed_set.h"
#include "text_table.h"

namespace {

TEST(TextTable, RebuildsThePlainValues)
{
    RebuildTextTable();
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(TextLine(i), Cp437(installed::textLines[i - 1])) << i;
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(FileName(i), std::string(installed::fileNames[i - 1])) << i;
        EXPECT_EQ(ExpectedSize(i), installed::fileSizes[i - 1]) << i;
    }
}

TEST(TextTable, RebuildingTwiceGivesTheSameTable)
{
    RebuildTextTable();
    std::string first = TextLine(1) + FileName(6);
    RandSeed = 12345;
    RebuildTextTable();
    EXPECT_EQ(TextLine(1) + FileName(6), first);
}

TEST(TextTable, NamesAndTextsFitTheirSlots)
{
    for (auto name : installed::fileNames) EXPECT_LE(name.size(), 12u);
    RebuildTextTable();
    for (int i = 1; i <= 7; ++i) EXPECT_LE(TextLine(i).size(), 35u);
    EXPECT_GE(TextLine(1).size(), 22u);
}

}  // namespace
