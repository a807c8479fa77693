#pragma once
// STRING: the program's text type. A std::string holding 8-bit text as bytes
// (Windows-1251); it is never converted to UTF-8 inside the program.

#include <string>
#include <utility>

class STRING : public std::string {
public:
    using std::string::string;

    STRING() = default;
    STRING(const std::string& text) : std::string(text) {}
    STRING(std::string&& text) noexcept : std::string(std::move(text)) {}
};
