// The system font configuration library keeps its caches until the process
// ends; LeakSanitizer reports them at exit (the text of the window tests).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
