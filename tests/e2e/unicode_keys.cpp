// Text sent to the window in front as another program types it (a password manager, a text
// expander, a remote paste): SendInput of Unicode characters, each a key-down and a key-up.
// Usage: unicode_keys ascii [DELAY_MS] sends the printable ASCII characters, the blank to the
// tilde; unicode_keys FILE [DELAY_MS] sends the UTF-8 text of FILE. All at once without a delay,
// else DELAY_MS between characters. Prints "sent N" (the characters sent).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "records/utf8.h"

namespace {

std::u16string textToSend(const char* what) {
    std::u16string text;
    if (std::strcmp(what, "ascii") == 0) {
        for (char16_t ch = 0x20; ch < 0x7F; ++ch) text += ch;
        return text;
    }
    std::ifstream in(what, std::ios::binary);
    const std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return utf16FromUtf8(utf8);
}

INPUT unicodeKey(char16_t unit, DWORD up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wScan = unit;
    in.ki.dwFlags = KEYEVENTF_UNICODE | up;
    return in;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::u16string text = textToSend(argv[1]);
    const int delayMs = argc > 2 ? std::atoi(argv[2]) : 0;
    std::vector<INPUT> inputs;
    UINT sent = 0;
    for (char16_t unit : text) {
        inputs.push_back(unicodeKey(unit, 0));
        inputs.push_back(unicodeKey(unit, KEYEVENTF_KEYUP));
        if (delayMs == 0) continue;
        sent += SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
        inputs.clear();
        Sleep(static_cast<DWORD>(delayMs));
    }
    if (!inputs.empty()) sent += SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    std::printf("sent %u\n", sent / 2);
    return sent == 2 * text.size() ? 0 : 1;
}
