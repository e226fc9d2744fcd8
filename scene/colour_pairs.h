// Colour pairs of the bulbs, the star and the snowflakes: a first colour (a
// bulb's arms, a flake's pixel or cross) and a second (the centre).
#pragma once

#include <array>
#include <cstdint>

namespace scene {

struct ColourPair {
    uint16_t first;
    uint16_t second;
};

inline constexpr int kColourPairCount = 127;
inline constexpr int16_t kBulbPairCount = 112;  // entries 0..111
inline constexpr int16_t kFlakePairCount = 15;  // entries 112..126, after the bulbs'
// White on white, the first flake pair: the star's first colours and a new
// flake's.
inline constexpr int16_t kWhitePair = kBulbPairCount;
inline constexpr int16_t kDarkGreyPair = kWhitePair + 2;

namespace detail {

constexpr std::array<ColourPair, kColourPairCount> makeColourPairs() {
    // Bulbs: entry i has first colour A[i / 16] and second colour i % 16.
    constexpr uint16_t bulbFirst[7] = {6, 7, 10, 12, 8, 13, 14};
    // Flakes: white, the two greys, and crosses whose centres differ.
    constexpr ColourPair flakes[kFlakePairCount] = {{15, 15}, {2, 2},   {1, 1}, {15, 0}, {15, 1},
                                                    {15, 2},  {15, 11}, {1, 0}, {1, 2},  {1, 11},
                                                    {1, 15},  {2, 0},   {2, 1}, {2, 11}, {2, 15}};
    std::array<ColourPair, kColourPairCount> pairs{};
    for (int i = 0; i < kBulbPairCount; ++i) pairs[i] = {bulbFirst[i / 16], uint16_t(i % 16)};
    for (int i = 0; i < kFlakePairCount; ++i) pairs[kBulbPairCount + i] = flakes[i];
    return pairs;
}

}  // namespace detail

inline constexpr std::array<ColourPair, kColourPairCount> colourPairs = detail::makeColourPairs();
static_assert(colourPairs[kWhitePair].first == 15 && colourPairs[kWhitePair].second == 15);
static_assert(colourPairs[kDarkGreyPair].first == 1 && colourPairs[kDarkGreyPair].second == 1);

// The pair at index, or white for an index outside the table.
constexpr const ColourPair& colourPairAt(int index) {
    return colourPairs[index >= 0 && index < kColourPairCount ? index : kWhitePair];
}

}  // namespace scene
