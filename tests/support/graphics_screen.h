// A fresh machine with the graphics screen open in 640 × 480, 16 colours, as the
// games open it: the start of every test that draws.
#pragma once

#include <gtest/gtest.h>

#include "graphics.h"
#include "machine.h"

class GraphicsScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        machine::Reset();
        int driver = VGA, mode = VGAHi;
        registerbgidriver_linked();
        initgraph(driver, mode, "");
    }
};
