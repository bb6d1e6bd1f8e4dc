// vintu: a note pad of 14 lines of 24 characters a page.
#include "app/main_loop.h"
#include "display/window.h"
#include "resources/vintu_resources.h"

int main() {
    useWindowIcon(VINTU_ICON);   // from vintu.rc, which this program alone links
    return runNote();
}
