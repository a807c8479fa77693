// The C++ source of a compiled script: one constant array per list, the
// Table last.
#include <cstdio>
#include <sstream>

#include "rescomp.h"

namespace rescomp {

namespace {

// A C++ string literal of the bytes; everything outside printable ASCII as
// a three-digit octal escape, which cannot run on into a following digit.
std::string Literal(const std::string& bytes) {
  std::string out = "\"";
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b >= 0x20 && b < 0x7F) {
      out += c;
    } else {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", b);
      out += octal;
    }
  }
  return out + "\"";
}

std::string Hex(std::uint32_t v) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08Xu", v);
  return hex;
}

std::string NameOf(const Name& n) {
  return n.text.empty() ? "{" + std::to_string(n.id) + ", nullptr}" : "{0, " + Literal(n.text) + "}";
}

class Emitter {
 public:
  std::string Array(const char* type, const std::vector<std::string>& rows) {
    if (rows.empty()) return "nullptr, 0";
    const std::string name = "k" + std::to_string(next_++);
    out_ << "const " << type << " " << name << "[] = {\n";
    for (const std::string& row : rows) out_ << "    " << row << ",\n";
    out_ << "};\n";
    return name + ", " + std::to_string(rows.size());
  }

  std::string MenuItems(const std::vector<MenuItem>& items) {
    std::vector<std::string> rows;
    for (const MenuItem& i : items)
      rows.push_back("{" + Hex(i.flags) + ", " + std::to_string(i.id) + ", " +
                     (i.flags & 0x0800 ? std::string("nullptr") : Literal(i.text)) + ", " +
                     MenuItems(i.items) + "}");
    return Array("MenuItem", rows);
  }

  std::string Pixels(const std::vector<std::uint32_t>& pixels) {
    std::vector<std::string> rows;
    for (std::size_t i = 0; i < pixels.size(); i += 8) {
      std::string row;
      for (std::size_t j = i; j < pixels.size() && j < i + 8; ++j) {
        row += (j == i ? "" : ", ") + Hex(pixels[j]);
      }
      rows.push_back(row);
    }
    return Array("std::uint32_t", rows);
  }

  std::string Images(const std::vector<Image>& images) {
    std::vector<std::string> rows;
    for (const Image& i : images) {
      const std::string pixels = Pixels(i.pixels);
      rows.push_back("{" + NameOf(i.name) + ", " + std::to_string(i.width) + ", " + std::to_string(i.height) +
                     ", " + std::to_string(i.hotX) + ", " + std::to_string(i.hotY) + ", " +
                     pixels.substr(0, pixels.find(',')) + "}");
    }
    return Array("Image", rows);
  }

  std::ostringstream& Out() { return out_; }

 private:
  std::ostringstream out_;
  int next_ = 0;
};

std::string Rect(int x, int y, int cx, int cy) {
  return std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(cx) + ", " + std::to_string(cy);
}

}  // namespace

std::string EmitTable(const Script& script, const std::string& symbol,
                      const std::vector<std::string>& sources) {
  Emitter e;
  std::vector<std::string> strings, menus, dialogs, accelerators;
  for (const String& s : script.strings)
    strings.push_back("{" + std::to_string(s.id) + ", " + Literal(s.text) + ", " +
                      std::to_string(s.text.size()) + "}");
  for (const Menu& m : script.menus)
    menus.push_back("{" + NameOf(m.name) + ", " + e.MenuItems(m.items) + "}");
  for (const Dialog& d : script.dialogs) {
    std::vector<std::string> controls;
    for (const Control& c : d.controls)
      controls.push_back("{" + Literal(c.className) + ", " + Literal(c.text) + ", " + std::to_string(c.id) +
                         ", " + Hex(c.style) + ", " + Hex(c.exStyle) + ", " + Rect(c.x, c.y, c.cx, c.cy) +
                         "}");
    dialogs.push_back("{" + NameOf(d.name) + ", " + Hex(d.style) + ", " + Hex(d.exStyle) + ", " +
                      Rect(d.x, d.y, d.cx, d.cy) + ", " + Literal(d.caption) + ", " + Literal(d.fontFace) +
                      ", " + std::to_string(d.fontSize) + ", " + NameOf(d.menu) + ", " +
                      e.Array("Control", controls) + "}");
  }
  for (const AccelTable& a : script.accelerators) {
    std::vector<std::string> entries;
    for (const Accel& x : a.entries)
      entries.push_back("{" + std::to_string(x.flags) + ", " + std::to_string(x.key) + ", " +
                        std::to_string(x.command) + "}");
    accelerators.push_back("{" + NameOf(a.name) + ", " + e.Array("Accel", entries) + "}");
  }
  const std::string table = e.Array("String", strings) + ", " + e.Array("Menu", menus) + ", " +
                            e.Array("Dialog", dialogs) + ", " + e.Array("AccelTable", accelerators) + ", " +
                            e.Images(script.bitmaps) + ", " + e.Images(script.cursors) + ", " +
                            e.Images(script.icons);

  std::ostringstream out;
  out << "// Written by rescomp from";
  for (const std::string& s : sources) out << " " << s;
  out << ". Do not edit: change the script.\n"
      << "#include <cstdint>\n\n#include \"platform/user/restable.h\"\n\nnamespace {\nusing namespace "
         "plat::res;\n\n"
      << e.Out().str() << "\n}  // namespace\n\n";
  std::string name = symbol;
  std::vector<std::string> spaces;
  for (std::size_t at; (at = name.find("::")) != std::string::npos; name.erase(0, at + 2))
    spaces.push_back(name.substr(0, at));
  for (const std::string& s : spaces) out << "namespace " << s << " {\n";
  out << "extern const plat::res::Table " << name << ";\nconst plat::res::Table " << name << " = {" << table
      << "};\n";
  for (auto it = spaces.rbegin(); it != spaces.rend(); ++it) out << "}  // namespace " << *it << "\n";
  return out.str();
}

}  // namespace rescomp
