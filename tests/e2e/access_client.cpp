// An assistive program's view of the note, from another process, as a screen reader or a
// magnifier takes it. Usage (CLASS the note's window class):
//   access_client page CLASS     prints what MSAA gives for OBJID_CLIENT: "role N", "state N",
//                                "name TEXT", "location X Y W H", then "value" and the value's
//                                lines (UTF-8), each line as one line
//   access_client caret CLASS    prints "caret X Y W H" (OBJID_CARET's location on the screen)
//                                and "system X Y W H" (the system caret of GetGUIThreadInfo,
//                                on the screen)
//   access_client system CLASS   prints "system X Y W H" alone, asking the note for nothing
//   access_client reader CLASS SECONDS
//                                asks as a screen reader does on every event, every 50 ms for
//                                SECONDS: a check (UI Automation's root, never claimed), then a
//                                fetch (OBJID_CLIENT and its role); prints "asked N, answered K"
//   access_client events CLASS FILE SECONDS
//                                hooks WinEvents of all processes for SECONDS, filtered by the
//                                note's window, and appends "value", "caret" or "name" per event
//                                to FILE at once; FILE gets "ready" first
//   access_client automation CLASS  prints UI Automation's "name TEXT" and "type N"
//   access_client flood CLASS N  sends WM_GETOBJECT N times, as a hostile program may (OBJID_CLIENT,
//                                OBJID_CARET and UI Automation's id in turn), never claiming an
//                                answer; prints "answered K"
//   access_client usage CLASS    prints "handles N" and "memory KIB" of the note's process
// Ends with 0, or 1 when there is no window or the system refuses.
#include <windows.h>
#include <oleacc.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "os/win32/wide.h"

namespace {

const IID AccessibleId = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

VARIANT self() {
    VARIANT v{};
    v.vt = VT_I4;
    v.lVal = CHILDID_SELF;
    return v;
}

IAccessible* objectOf(HWND window, LONG id) {
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, id, AccessibleId, reinterpret_cast<void**>(&object))))
        return nullptr;
    return object;
}

std::string utf8Of(BSTR text) { return text ? utf8FromWide(text) : std::string(); }

int page(HWND window) {
    IAccessible* object = objectOf(window, OBJID_CLIENT);
    if (!object) return 1;
    VARIANT role{}, state{};
    object->get_accRole(self(), &role);
    object->get_accState(self(), &state);
    BSTR name = nullptr, value = nullptr;
    object->get_accName(self(), &name);
    object->get_accValue(self(), &value);
    long x = 0, y = 0, w = 0, h = 0;
    object->accLocation(&x, &y, &w, &h, self());
    std::printf("role %ld\nstate %ld\nname %s\nlocation %ld %ld %ld %ld\nvalue\n", role.lVal,
                state.lVal, utf8Of(name).c_str(), x, y, w, h);
    std::string text = utf8Of(value);
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());   // lines end in LF
    std::printf("%s\n", text.c_str());
    SysFreeString(name);
    SysFreeString(value);
    object->Release();
    return 0;
}

// The system caret of GetGUIThreadInfo, on the screen, as "system X Y W H".
bool printSystemCaret(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    DWORD thread = GetWindowThreadProcessId(window, nullptr);
    if (!GetGUIThreadInfo(thread, &info)) return false;
    POINT corner{info.rcCaret.left, info.rcCaret.top};
    if (info.hwndCaret) ClientToScreen(info.hwndCaret, &corner);
    std::printf("system %ld %ld %ld %ld\n", corner.x, corner.y, info.rcCaret.right - info.rcCaret.left,
                info.rcCaret.bottom - info.rcCaret.top);
    return true;
}

int caret(HWND window) {
    IAccessible* object = objectOf(window, OBJID_CARET);
    if (!object) return 1;
    long x = 0, y = 0, w = 0, h = 0;
    object->accLocation(&x, &y, &w, &h, self());
    object->Release();
    std::printf("caret %ld %ld %ld %ld\n", x, y, w, h);
    return printSystemCaret(window) ? 0 : 1;
}

// One event's questions as a screen reader asks them: whether the window has a UI Automation
// provider of its own (an answer it never claims), then the object and its role.
bool checkThenFetch(HWND window) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(window, WM_GETOBJECT, 0, -25, SMTO_ABORTIFHUNG, 2000, &result) || !result)
        return false;
    IAccessible* object = objectOf(window, OBJID_CLIENT);
    if (!object) return false;
    VARIANT role{};
    const bool read = SUCCEEDED(object->get_accRole(self(), &role)) && role.vt == VT_I4 && role.lVal == ROLE_SYSTEM_TEXT;
    object->Release();
    return read;
}

int reader(HWND window, int seconds) {
    int asked = 0, answered = 0;
    for (const DWORD end = GetTickCount() + DWORD(seconds) * 1000; GetTickCount() < end; Sleep(50)) {
        ++asked;
        answered += checkThenFetch(window);
    }
    std::printf("asked %d, answered %d\n", asked, answered);
    return 0;
}

HWND watched = nullptr;
std::FILE* eventLog = nullptr;

void CALLBACK onEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG, DWORD, DWORD) {
    if (window != watched) return;
    const char* what = nullptr;
    if (event == EVENT_OBJECT_VALUECHANGE && object == OBJID_CLIENT) what = "value";
    if (event == EVENT_OBJECT_LOCATIONCHANGE && object == OBJID_CARET) what = "caret";
    if (event == EVENT_OBJECT_NAMECHANGE && object == OBJID_CLIENT) what = "name";
    if (!what) return;
    std::fprintf(eventLog, "%s\n", what);
    std::fflush(eventLog);
}

int events(HWND window, const char* file, int seconds) {
    eventLog = std::fopen(file, "a");
    if (!eventLog) return 1;
    watched = window;
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_VALUECHANGE, nullptr,
                                         onEvent, 0, 0, WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    if (!hook) return 1;
    // A first question, as a reader asks when it starts: from then on the note tells.
    if (IAccessible* object = objectOf(window, OBJID_CLIENT)) object->Release();
    std::fprintf(eventLog, "ready\n");
    std::fflush(eventLog);
    const DWORD end = GetTickCount() + DWORD(seconds) * 1000;
    MSG msg;
    while (GetTickCount() < end) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
    UnhookWinEvent(hook);
    std::fclose(eventLog);
    return 0;
}

using NodeFromHandle = HRESULT(WINAPI*)(HWND, void**);
using GetPropertyValue = HRESULT(WINAPI*)(void*, int, VARIANT*);
using NodeRelease = BOOL(WINAPI*)(void*);

int automation(HWND window) {
    HMODULE uia = LoadLibraryA("uiautomationcore.dll");
    auto fromHandle = reinterpret_cast<NodeFromHandle>(reinterpret_cast<void*>(GetProcAddress(uia, "UiaNodeFromHandle")));
    auto property = reinterpret_cast<GetPropertyValue>(reinterpret_cast<void*>(GetProcAddress(uia, "UiaGetPropertyValue")));
    auto release = reinterpret_cast<NodeRelease>(reinterpret_cast<void*>(GetProcAddress(uia, "UiaNodeRelease")));
    if (!fromHandle || !property || !release) return 1;
    void* node = nullptr;
    if (FAILED(fromHandle(window, &node)) || !node) return 1;
    VARIANT name{}, type{};
    property(node, 30005, &name);   // UIA_NamePropertyId
    property(node, 30003, &type);   // UIA_ControlTypePropertyId
    std::printf("name %s\ntype %ld\n", name.vt == VT_BSTR ? utf8Of(name.bstrVal).c_str() : "",
                type.vt == VT_I4 ? type.lVal : -1L);
    VariantClear(&name);
    release(node);
    return 0;
}

int flood(HWND window, int count) {
    const LONG ids[] = {OBJID_CLIENT, OBJID_CARET, -25};
    int answered = 0;
    for (int i = 0; i < count; ++i) {
        DWORD_PTR result = 0;
        if (SendMessageTimeoutA(window, WM_GETOBJECT, 0, ids[i % 3], SMTO_ABORTIFHUNG, 2000, &result) && result)
            ++answered;
    }
    std::printf("answered %d\n", answered);
    return 0;
}

// The system's table of open handles, as SystemHandleInformation (16) lays it out.
struct HandleEntry {
    ULONG ownerPid;
    BYTE objectType, flags;
    USHORT handle;
    void* object;
    ACCESS_MASK access;
};
struct HandleTable {
    ULONG count;
    HandleEntry entries[1];
};
using QuerySystem = LONG(WINAPI*)(int, void*, ULONG, ULONG*);

// The handles the process holds, counted in the system's table (Wine counts none in
// GetProcessHandleCount); -1 when the table cannot be read.
long handlesOf(DWORD pid) {
    auto query = reinterpret_cast<QuerySystem>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
    if (!query) return -1;
    std::string buffer(1 << 16, '\0');
    for (int tries = 0; tries < 8; ++tries) {
        ULONG needed = 0;
        LONG status = query(16, buffer.data(), ULONG(buffer.size()), &needed);
        if (status == 0) {
            const auto* table = reinterpret_cast<const HandleTable*>(buffer.data());
            long count = 0;
            for (ULONG i = 0; i < table->count; ++i) count += table->entries[i].ownerPid == pid;
            return count;
        }
        buffer.resize(std::max<std::size_t>(buffer.size() * 2, needed + 4096));
    }
    return -1;
}

int usage(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (!process) return 1;
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    BOOL known = GetProcessMemoryInfo(process, &memory, sizeof memory);
    CloseHandle(process);
    const long handles = handlesOf(pid);
    if (!known || handles < 0) return 1;
    std::printf("handles %ld\nmemory %lu\n", handles, static_cast<unsigned long>(memory.PagefileUsage / 1024));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 1;
    HWND window = FindWindowA(argv[2], nullptr);
    if (!window) return 1;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::string verb = argv[1];
    if (verb == "page") return page(window);
    if (verb == "caret") return caret(window);
    if (verb == "system") return printSystemCaret(window) ? 0 : 1;
    if (verb == "reader" && argc > 3) return reader(window, std::atoi(argv[3]));
    if (verb == "events" && argc > 4) return events(window, argv[3], std::atoi(argv[4]));
    if (verb == "automation") return automation(window);
    if (verb == "flood" && argc > 3) return flood(window, std::atoi(argv[3]));
    if (verb == "usage") return usage(window);
    return 1;
}
