// A windowed program has no console for the runtime's report of an uncaught exception, so the
// report and the name demangler behind it, a sixth of the program, are left out; the program
// still ends as it did after the report. Linked into vintu.exe alone (vintu-notes has a console).
#include <cstdlib>

#if defined(__GLIBCXX__)
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}   // namespace __gnu_cxx
#endif
