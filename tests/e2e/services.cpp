// Checks the window layer's system services on the real window, from the application thread.
// Usage: services CHECK, with CHECK one of
//   clipboard  copies read as the right characters in other programs (the pictures of bytes
//              1 to 31 and 127 included), pastes of their text give code page 437 bytes ("?"
//              for what it lacks, one for a surrogate pair), every byte 1..255 copied and
//              pasted back is unchanged, and a paste reads at most 64 KiB
//   position   a move shows after a moment; positions left of and above the screen read back
//              negative; which rectangles some monitor shows
//   arguments  an open with a bad argument fails and leaves the open window as it was
// Prints "check: CHECK" first, one line per failed expectation, then "done: N failed"; the exit
// code is the number of failures.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "display/window.h"

namespace {

int failures = 0;

void expect(bool ok, const char* what) {
    if (ok) return;
    std::printf("FAIL: %s\n", what);
    ++failures;
}

void openNoteWindow() {
    expect(openWindow(224, 256, 32, MaskShaped) == 0, "the window opens");
}

// Another program (the system's own clipboard keeper among them) may hold the clipboard open
// for a while on a loaded machine; the checks wait for it as a patient program would.
bool openClipboardSoon() {
    for (int i = 0; i < 500; ++i) {
        if (OpenClipboard(nullptr)) return true;
        Sleep(10);
    }
    expect(false, "the clipboard can be opened");
    return false;
}

// The clipboard's Unicode text as another program would put or read it.
void putUnicode(const std::wstring& text) {
    std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(block), text.c_str(), bytes);
    GlobalUnlock(block);
    if (!openClipboardSoon()) return;
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
}

std::wstring readUnicode() {
    std::wstring text;
    if (!openClipboardSoon()) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

// Code page 437 bytes and the characters other programs see for them.
struct Carried {
    const char* cp437;
    const wchar_t* unicode;
};
constexpr Carried CopyCases[] = {
    {"kopi\x89ren", L"kopi\u00EBren"},
    {"\x9A\xE1\xDB\xB0", L"\u00DC\u00DF\u2588\u2591"},
    {"a\r\nb", L"a\r\nb"},
    {"\x01\x02\x0B\x1F\x7F", L"\u263A\u263B\u2642\u25BC\u2302"},
};
// Characters of other programs and the bytes a paste makes of them: "?" for what 437 lacks,
// never a look-alike.
constexpr Carried PasteCases[] = {
    {"\x89?", L"\u00EB\u20AC"},
    {"??", L"\u0101\u0107"},
    {"\xE0\xE1", L"\u03B1\u00DF"},
    {"\x01\x0B\x7F", L"\u263A\u2642\u2302"},
    {"a?b", L"a\xD83D\xDE00" L"b"},   // U+1F600, a surrogate pair
};

void checkClipboard() {
    openNoteWindow();
    for (const Carried& c : CopyCases) {
        putClipboardText(c.cp437);
        expect(readUnicode() == c.unicode, "a copy reads as the right characters elsewhere");
    }
    for (const Carried& c : PasteCases) {
        putUnicode(c.unicode);
        expect(clipboardText437() == c.cp437, "a paste gives the code page 437 bytes");
    }
    std::string all;
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    putClipboardText(all);
    expect(clipboardText437() == all, "bytes 1..255 come back from the clipboard unchanged");
    putClipboardText("");
    expect(clipboardText437().empty(), "an empty copy reads back empty");
    putClipboardText(std::string("ab\0cd", 5));
    expect(clipboardText437() == "ab", "a copy ends at a code 0, the clipboard text's end");
    putUnicode(std::wstring(100000, L'a'));
    expect(clipboardText437().size() == 32768, "a paste reads 64 KiB of the clipboard's text");
}

struct Place {
    int x, y;
};

Place placeAfterMove(int x, int y) {
    moveWindowTo(x, y);
    Place p{};
    for (int i = 0; i < 50; ++i) {
        Sleep(10);
        readWindowPos(p.x, p.y);
        if (p.x == x && p.y == y) break;
    }
    return p;
}

// Rectangles on a 1024 x 768 screen: x, y, width, height, whether a monitor shows any of it.
struct Shown {
    int x, y, width, height;
    bool shown;
};
constexpr Shown ShownCases[] = {
    {400, 256, 224, 256, true},    // centred
    {-176, 0, 224, 256, true},     // 48 columns on the screen
    {-177, 0, 224, 256, false},    // 47 columns
    {976, 720, 224, 256, true},    // 48 x 48 in the bottom right corner
    {1023, 767, 224, 256, false},  // one pixel in the bottom right corner
    {1024, 0, 224, 256, false},    // just off the right edge
    {0, -300, 224, 256, false},    // above the screen
};

void checkPosition() {
    openNoteWindow();
    Place p = placeAfterMove(450, 286);
    expect(p.x == 450 && p.y == 286, "the window goes where it was moved");
    // Last, since a window manager may push such a window back onto the screen afterwards.
    p = placeAfterMove(-300, -20);
    expect(p.x == -300 && p.y == -20, "a window left of and above the screen reads negative");
    for (const Shown& c : ShownCases) {
        char what[96];
        std::snprintf(what, sizeof what, "anyMonitorShows(%d, %d, %d, %d) is %s", c.x, c.y,
                      c.width, c.height, c.shown ? "true" : "false");
        expect(anyMonitorShows(c.x, c.y, c.width, c.height) == c.shown, what);
    }
}

void checkArguments() {
    openNoteWindow();
    placeAfterMove(100, 100);
    // width, height, depth
    constexpr int Bad[][3] = {{0, 256, 32}, {224, -1, 32}, {224, 256, 12}, {224, 256, 0}};
    for (const auto& b : Bad) {
        char what[64];
        std::snprintf(what, sizeof what, "openWindow(%d, %d, %d) fails", b[0], b[1], b[2]);
        expect(openWindow(b[0], b[1], b[2], MaskShaped) != 0, what);
    }
    int x = 0, y = 0;
    readWindowPos(x, y);
    expect(x == 100 && y == 100, "the open window stays after the failed opens");
}

}  // namespace

int main(int argc, char** argv) {
    // Every line goes out as it is printed, so that a helper ended early still says what failed.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::string check = argc > 1 ? argv[1] : "";
    std::printf("check: %s\n", check.c_str());
    if (check == "clipboard") checkClipboard();
    else if (check == "position") checkPosition();
    else if (check == "arguments") checkArguments();
    else expect(false, "a known check");
    std::printf("done: %d failed\n", failures);
    return failures;
}
