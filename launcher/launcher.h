// The program's entry and life: start-up, installation check, menu, farewell.
#pragma once

// The program entry. Never returns: ends through the farewell screen or a stop.
[[noreturn]] void TriquelMain();
