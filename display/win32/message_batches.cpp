// The window's waiting messages, taken a bounded batch at a time in each refresh cycle.
//
// A cycle handles at most a batch of messages from each source, for at most BatchMs, so that a
// flood that other programs post leaves the screen lock to the application thread between
// batches. The user's own input comes first; other messages are taken only while the key ring
// holds fewer than PostedKeysAhead keys, so keys that another program posts never queue far
// ahead of what the user types, and are all typed, as the note takes them.
#include "display/input_messages.h"
#include "display/win32/win32_window.h"

namespace {

constexpr int BatchMessages = 32;
constexpr ULONGLONG BatchMs = 4;
constexpr int PostedKeysAhead = 2;

// The characters of a key-down follow it at once, as TranslateMessage would post them: posted,
// they would queue behind whatever other programs have posted. A dead key types none by itself.
void dispatchKeyDown(const MSG& msg) {
    BYTE keyboard[256] = {};
    wchar_t typed[4] = {};
    int count = 0;
    if (GetKeyboardState(keyboard)) {
        count = ToUnicode(LOWORD(msg.wParam), HIWORD(msg.lParam), keyboard, typed, 4, 0);
    }
    DispatchMessageW(&msg);
    for (int i = 0; i < count; ++i) {
        // A Unicode window: each UTF-16 unit as it is, whatever the system's code page holds.
        MSG charMsg{msg.hwnd, WM_CHAR, static_cast<WPARAM>(typed[i]), msg.lParam, msg.time, msg.pt};
        DispatchMessageW(&charMsg);
    }
}

// Keys whose characters only the system's own translation knows: a character sent as a key
// (an auto-type's SendInput of Unicode text) and a key an input method takes.
bool translatedBySystem(const MSG& msg) {
    return LOWORD(msg.wParam) == VK_PACKET || LOWORD(msg.wParam) == VK_PROCESSKEY;
}

void dispatch(MSG& msg, MessageBatch& batch) {
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) batch.keyMessages = true;
    if (msg.message == WM_KEYDOWN && !translatedBySystem(msg)) return dispatchKeyDown(msg);
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

// Takes messages while `more` allows; true when it stopped with messages left to take.
template <typename More>
bool takeMessages(UINT filter, More more, MessageBatch& batch) {
    const ULONGLONG until = GetTickCount64() + BatchMs;
    MSG msg;
    for (int taken = 0; more(); ++taken) {
        if (taken == BatchMessages || GetTickCount64() >= until) return true;
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | filter)) return false;
        dispatch(msg, batch);
    }
    return PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
}

}  // namespace

MessageBatch handleWaitingMessages() {
    MessageBatch batch;
    const bool inputLeft =
        takeMessages(PM_QS_INPUT | PM_QS_SENDMESSAGE, [] { return true; }, batch);
    const bool restLeft =
        takeMessages(0, [] { return keysWaiting() < PostedKeysAhead; }, batch);
    batch.messagesLeft = inputLeft || restLeft;
    return batch;
}

