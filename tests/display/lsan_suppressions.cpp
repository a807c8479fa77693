// Libraries of the real display keep memory until the process ends, and
// LeakSanitizer reports it at exit: the font configuration library its
// caches, the D-Bus library what Qt's platform integration asked of it (and
// with it the Qt objects it still points to).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
