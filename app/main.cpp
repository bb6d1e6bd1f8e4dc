// vintu: a note pad of 14 lines of 24 characters a page.
#include "app/main_loop.h"

int main() { return runNote(); }
