// Image blocks read from the installed picture files.
#pragma once

#include <cstdint>

// True when the block's own width and height need no more bytes than it was
// read into: only then may it be put, or putting it would read past its end.
bool BlockFitsItsBuffer(const void* block, unsigned bytes);

// A heap block for one read, given back however the read ends.
class HeapBlock {
public:
    explicit HeapBlock(unsigned bytes);
    ~HeapBlock();
    HeapBlock(const HeapBlock&) = delete;
    HeapBlock& operator=(const HeapBlock&) = delete;
    uint8_t* data() const { return data_; }

private:
    uint8_t* data_;
    unsigned bytes_;
};
