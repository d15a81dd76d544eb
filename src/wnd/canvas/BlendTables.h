#pragma once

#include <cstdint>

// The byte arithmetic of alpha blending, as lookup tables indexed by
// a * 256 + b (a and b 0..255): a multiply or a divide per byte would cost
// more than the load.
struct BlendTables
{
    static constexpr int kEntries = 256 * 256;

    uint8_t multiply[kEntries];             // a * b / 255, rounded to nearest
    uint8_t unpremultiply[kEntries];        // 255 * b / a; 255 for b above a, 0 in row 0
    uint32_t multiply16[kEntries];          // a * b / 255 in 16.16
    uint32_t quotient16[kEntries];          // b / a in 16.16, 0 in row 0
    uint32_t quotient15[kEntries];          // b / a in 1.15, 0 in row 0
    uint8_t saturatedSum[kEntries];         // min(255, a + b)
    uint8_t saturatedDifference[kEntries];  // max(0, a - b)
};

// The tables, filled on first use; static initialisation uses them first.
const BlendTables& blendTables();

// Fills the tables now (they are filled once however often it is called).
void initBlendTables();

inline int blendIndex(unsigned a, unsigned b)
{
    return static_cast<int>((a << 8) | b);
}
