// Sanitizer defaults of every test program: leaks are reported, undefined behaviour shows
// where it happened. (Given here rather than through the environment, so that a test run
// from the shell behaves as under CTest.)
extern "C" const char* __asan_default_options() { return "detect_leaks=1"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }
