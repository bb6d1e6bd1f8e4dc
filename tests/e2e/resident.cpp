// Keeps one Wine process alive for the whole test run: the clipboard outlives the program that
// wrote it only while some Wine process runs. Ends by itself after an hour at most, so a run
// that could not end it leaves nothing behind for long.
#include <windows.h>

int main() {
    Sleep(60 * 60 * 1000);
    return 0;
}
