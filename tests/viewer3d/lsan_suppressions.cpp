// The system font configuration library keeps its caches until the process
// ends; LeakSanitizer reports them at exit. Built into the test program so
// the suppression holds wherever it runs (tests/platform/lsan.supp holds the
// same line for runs that set LSAN_OPTIONS).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
