// What the accessibility objects share within display/win32: the system libraries they are
// loaded with, the page they read, and the page's facts in screen terms.
#pragma once

#include <windows.h>
#include <oleacc.h>
#include <uiautomationcore.h>

#include <atomic>
#include <memory>
#include <string>

#include "display/display_state.h"
#include "display/page_access.h"

// The reference count that every accessibility object keeps for its interfaces, and its end
// with the last reference: one AddRef and Release overrides those of every interface listed.
template <class... Interfaces>
class ComObject : public Interfaces... {
public:
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

protected:
    ComObject() = default;
    virtual ~ComObject() = default;

private:
    std::atomic<ULONG> references_{1};
};

// The functions of the system's accessibility libraries, looked up at the first question so
// that the program imports none of them. A pointer is null where the system lacks it.
struct AccessLibraries {
    HRESULT(WINAPI* coInitializeEx)(void*, DWORD) = nullptr;
    void(WINAPI* coUninitialize)() = nullptr;
    LRESULT(WINAPI* lresultFromObject)(REFIID, WPARAM, IUnknown*) = nullptr;
    HRESULT(WINAPI* createStdAccessibleObject)(HWND, LONG, REFIID, void**) = nullptr;
    BSTR(WINAPI* sysAllocStringLen)(const OLECHAR*, UINT) = nullptr;
    SAFEARRAY*(WINAPI* safeArrayCreateVector)(VARTYPE, LONG, ULONG) = nullptr;
    HRESULT(WINAPI* safeArrayPutElement)(SAFEARRAY*, LONG*, void*) = nullptr;
    HRESULT(WINAPI* safeArrayDestroy)(SAFEARRAY*) = nullptr;
    // UI Automation's, loaded only when a client asks for its root object.
    LRESULT(WINAPI* uiaReturnRawElementProvider)(HWND, WPARAM, LPARAM, IRawElementProviderSimple*) = nullptr;
    HRESULT(WINAPI* uiaHostProviderFromHwnd)(HWND, IRawElementProviderSimple**) = nullptr;
    HRESULT(WINAPI* uiaRaiseAutomationEvent)(IRawElementProviderSimple*, int) = nullptr;
};
// Loads the libraries of MSAA (and with `automation` UI Automation's) once; false when the
// system lacks what the objects need.
bool loadAccessLibraries(bool automation);
const AccessLibraries& accessLibraries();

// The page an object reads: its window while it exists. Objects hold it shared; the window
// layer clears `window` (under the screen lock) before the window is destroyed.
struct PageSource {
    std::atomic<HWND> window{nullptr};
    std::string title;   // the window's title, for the objects' name
    // Answers given since an object was last called: a reader calls the object it asked for
    // at once, a program that floods the window with questions never does. Reset by readPage.
    mutable std::atomic<int> unclaimed{0};
};

// The text area and colours the objects read the page by.
extern const PageArea NotePage;
extern const MarkColours NoteMarks;

// The page's facts under the screen lock, for one call of an object; `alive` false once the
// window has gone (the object then answers "not available"). Counts as the answers' claim.
struct PageFacts {
    bool alive = false;
    HWND window = nullptr;
    int scale = 1;
    POINT origin{};          // the client area's top-left corner on the screen
    const CellScreen* screen = nullptr;
    CaretCell caret;
    bool focused = false;    // the window has the keyboard
};
PageFacts readPage(const PageSource& source);
// The screen rectangle of `count` cells from (col, row), at the window's scale.
RECT cellsOnScreen(const PageFacts& page, int col, int row, int count, int rows = 1);
// The object's name: the title and the page's number ("vintu, page 3").
std::wstring pageName(const PageSource& source, const PageFacts& page);
BSTR newBstr(const std::u16string& text);
BSTR newBstr(const std::wstring& text);

// The UI Automation provider of a page (access_provider.cpp), with one reference.
IRawElementProviderSimple* newAutomationProvider(std::shared_ptr<PageSource> source);

// The interface ids, as constants of the program's own: the import library's symbols are not
// to be relied on.
extern const IID AccessibleId;        // IAccessible
extern const IID RawProviderId;       // IRawElementProviderSimple
extern const IID ValueProviderId;     // IValueProvider
extern const IID TextProviderId;      // ITextProvider
extern const IID TextRangeProviderId; // ITextRangeProvider
extern const IID DispatchId;          // IDispatch
extern const IID UnknownId;           // IUnknown
