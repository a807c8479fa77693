#pragma once
// Byte tables of the program's 8-bit code pages. Texts are kept as bytes in
// Windows-1251 (the "ANSI" code page); conversions are one table lookup per
// byte.

#include <array>
#include <string>
#include <string_view>

namespace core {

using ByteTable = std::array<unsigned char, 256>;

// Windows-1251 upper case to lower case: ASCII A-Z, the Cyrillic capitals
// 0xC0-0xDF and the capitals outside that block (0xA8 -> 0xB8, 0x80 -> 0x90, ...).
// Every other byte maps to itself.
const ByteTable& Cp1251Lower();

inline char LowerCp1251(char c)
{
    return static_cast<char>(Cp1251Lower()[static_cast<unsigned char>(c)]);
}

// The text with every byte passed through the table.
std::string MapBytes(std::string_view text, const ByteTable& table);

inline std::string LowerCp1251(std::string_view text) { return MapBytes(text, Cp1251Lower()); }

// Windows-1251 to the DOS Cyrillic code page 866 and back. ASCII stays; a byte
// without a counterpart in the other code page becomes '?'.
const ByteTable& Cp1251ToCp866();
const ByteTable& Cp866ToCp1251();

// The text src converted into dst, which may be src itself; dst must hold
// strlen(src) + 1 bytes.
void CharToOemA(const char* src, char* dst);
void OemToCharA(const char* src, char* dst);

}  // namespace core
