#include "core/codepage.h"

namespace core {

namespace {

struct BytePair {
    unsigned char from, to;
};

// Cyrillic capitals of Windows-1251 outside the contiguous 0xC0-0xDF block.
constexpr BytePair kCp1251ExtraCapitals[] = {
    {0x80, 0x90},  // Dje
    {0x81, 0x83},  // Gje
    {0x8A, 0x9A},  // Lje
    {0x8C, 0x9C},  // Nje
    {0x8D, 0x9D},  // Kje
    {0x8E, 0x9E},  // Tshe
    {0x8F, 0x9F},  // Dzhe
    {0xA1, 0xA2},  // short U
    {0xA3, 0xBC},  // Je
    {0xA5, 0xB4},  // Ghe with upturn
    {0xA8, 0xB8},  // Io
    {0xAA, 0xBA},  // Ukrainian Ie
    {0xAF, 0xBF},  // Yi
    {0xB2, 0xB3},  // Byelorussian-Ukrainian I
    {0xBD, 0xBE},  // Dze
};

constexpr ByteTable MakeCp1251Lower()
{
    ByteTable table{};
    for (int c = 0; c < 256; ++c) table[c] = static_cast<unsigned char>(c);
    for (int c = 'A'; c <= 'Z'; ++c) table[c] = static_cast<unsigned char>(c + 0x20);
    for (int c = 0xC0; c <= 0xDF; ++c) table[c] = static_cast<unsigned char>(c + 0x20);
    for (const BytePair& pair : kCp1251ExtraCapitals) table[pair.from] = pair.to;
    return table;
}

constexpr ByteTable kCp1251Lower = MakeCp1251Lower();

}  // namespace

const ByteTable& Cp1251Lower() { return kCp1251Lower; }

std::string MapBytes(std::string_view text, const ByteTable& table)
{
    std::string result(text);
    for (char& c : result) c = static_cast<char>(table[static_cast<unsigned char>(c)]);
    return result;
}

}  // namespace core
