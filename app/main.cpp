// vintu: a note pad of 14 lines of 24 characters a page.
#include <cstdlib>
#include <exception>

#include "app/main_loop.h"
#include "display/window.h"
#include "resources/vintu_resources.h"

int main() {
    useWindowIcon(VINTU_ICON);   // from vintu.rc, which this program alone links
    return runNote();
}

#if defined(_WIN32) && defined(__GLIBCXX__)
// A windowed program has no console for the runtime's report of an uncaught exception, so the
// report and the name demangler behind it, a sixth of the program, are left out; the program
// still ends as it did after the report.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}   // namespace __gnu_cxx
#endif
