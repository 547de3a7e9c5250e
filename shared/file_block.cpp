/*
 * Checks image blocks against their buffers and owns the heap memory they are read into.
 */
#include "file_block.h"

#include "console.h"
#include "graphics.h"

bool BlockFitsItsBuffer(const void* block, unsigned bytes)
{
    // Needs at least four readable bytes: width − 1, then height − 1, low byte first.
    const auto* b = static_cast<const uint8_t*>(block);
    return imagesize(0, 0, b[0] | b[1] << 8, b[2] | b[3] << 8) <= bytes;
}

HeapBlock::HeapBlock(unsigned bytes) : data_(static_cast<uint8_t*>(GetMem(bytes))), bytes_(bytes) {}

HeapBlock::~HeapBlock() { FreeMem(data_, bytes_); }
