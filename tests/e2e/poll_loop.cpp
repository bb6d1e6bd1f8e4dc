// The yardstick of the note's idle cost: a program that runs only what every pass of the
// note's poll loop asks of the system when nothing happens (a pause of 3 ms, a look at Shift,
// a pause of 5 ms), with no window. It runs until it is ended.
#include <windows.h>

int main() {
    for (;;) {
        Sleep(3);
        GetKeyState(VK_SHIFT);
        Sleep(5);
    }
}
