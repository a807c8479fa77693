#include "core/codepage.h"

#include "platform/gdi/textcase.h"

namespace core {

namespace {

struct BytePair {
    unsigned char from, to;
};

// Windows-1251 letters and signs outside the contiguous blocks, with their
// places in code page 866.
constexpr BytePair kCp1251To866Extra[] = {
    {0xA8, 0xF0},  // Io
    {0xB8, 0xF1},  // io
    {0xAA, 0xF2},  // Ukrainian Ie
    {0xBA, 0xF3},  // ukrainian ie
    {0xAF, 0xF4},  // Yi
    {0xBF, 0xF5},  // yi
    {0xA1, 0xF6},  // short U
    {0xA2, 0xF7},  // short u
    {0xB0, 0xF8},  // degree sign
    {0xB7, 0xFA},  // middle dot
    {0xB9, 0xFC},  // numero sign
    {0xA4, 0xFD},  // currency sign
    {0xA0, 0xFF},  // no-break space
};

constexpr ByteTable MakeCp1251To866()
{
    ByteTable table{};
    for (int c = 0; c < 256; ++c) table[c] = c < 0x80 ? static_cast<unsigned char>(c) : '?';
    for (int c = 0xC0; c <= 0xEF; ++c) table[c] = static_cast<unsigned char>(c - 0x40);
    for (int c = 0xF0; c <= 0xFF; ++c) table[c] = static_cast<unsigned char>(c - 0x10);
    for (const BytePair& pair : kCp1251To866Extra) table[pair.from] = pair.to;
    return table;
}

constexpr ByteTable MakeCp866To1251()
{
    ByteTable table{};
    for (int c = 0; c < 256; ++c) table[c] = c < 0x80 ? static_cast<unsigned char>(c) : '?';
    const ByteTable forward = MakeCp1251To866();
    for (int c = 0x80; c < 256; ++c)
        if (forward[c] != '?') table[forward[c]] = static_cast<unsigned char>(c);
    return table;
}

constexpr ByteTable kCp1251To866 = MakeCp1251To866();
constexpr ByteTable kCp866To1251 = MakeCp866To1251();

void ConvertBytes(const char* src, char* dst, const ByteTable& table)
{
    for (; *src; ++src, ++dst) *dst = static_cast<char>(table[static_cast<unsigned char>(*src)]);
    *dst = 0;
}

}  // namespace

// The platform's table, the one sorted list boxes compare by.
const ByteTable& Cp1251Lower() { return plat::Cp1251LowerTable(); }
const ByteTable& Cp1251ToCp866() { return kCp1251To866; }
const ByteTable& Cp866ToCp1251() { return kCp866To1251; }

void CharToOemA(const char* src, char* dst) { ConvertBytes(src, dst, kCp1251To866); }
void OemToCharA(const char* src, char* dst) { ConvertBytes(src, dst, kCp866To1251); }

std::string MapBytes(std::string_view text, const ByteTable& table)
{
    std::string result(text);
    for (char& c : result) c = static_cast<char>(table[static_cast<unsigned char>(c)]);
    return result;
}

}  // namespace core
