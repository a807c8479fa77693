// The font configuration library keeps its caches until the process ends;
// the sanitizer build would report them at exit. Linked into every
// benchmark program.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
