// The information box and the farewell screen that ends the program.
#pragma once

void ShowInformationBox();
[[noreturn]] void ShowFarewellScreen();
