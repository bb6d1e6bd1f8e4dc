// What the accessibility objects share within display/win32: the system libraries they are
// loaded with, the page they read, and the page's facts in screen terms.
#pragma once

#include <windows.h>
#include <oleacc.h>
#include <uiautomationcore.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "display/display_state.h"
#include "display/page_access.h"

// The reference count that every accessibility object keeps for its interfaces, and its end
// with the last reference: one AddRef and Release overrides those of every interface listed.
// Every AddRef and Release is also a call on the object (an asker that takes an answer and lets
// it go calls nothing else), told to `referenced`.
template <class... Interfaces>
class ComObject : public Interfaces... {
public:
    ULONG STDMETHODCALLTYPE AddRef() override {
        referenced();
        return ++references_;
    }
    ULONG STDMETHODCALLTYPE Release() override {
        referenced();
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

protected:
    ComObject() = default;
    virtual ~ComObject() = default;
    virtual void referenced() {}

private:
    std::atomic<ULONG> references_{1};
};

// The functions of the system's accessibility libraries, looked up at the first question so
// that the program imports none of them; the libraries come from the system folder only. The
// types are the headers' own where the toolchain's C++ can read a declaration; UI Automation's
// header declares a parameter named `new`, so its functions are typed here from their
// documentation. A pointer is null where the system lacks it.
struct AccessLibraries {
    decltype(&CoInitializeEx) coInitializeEx = nullptr;
    decltype(&CoUninitialize) coUninitialize = nullptr;
    decltype(&LresultFromObject) lresultFromObject = nullptr;
    decltype(&CreateStdAccessibleObject) createStdAccessibleObject = nullptr;
    decltype(&SysAllocStringLen) sysAllocStringLen = nullptr;
    decltype(&SysFreeString) sysFreeString = nullptr;
    decltype(&SafeArrayCreateVector) safeArrayCreateVector = nullptr;
    decltype(&SafeArrayPutElement) safeArrayPutElement = nullptr;
    decltype(&SafeArrayDestroy) safeArrayDestroy = nullptr;
    // UI Automation's, loaded only when a client asks for its root object.
    LRESULT(WINAPI* uiaReturnRawElementProvider)(HWND, WPARAM, LPARAM, IRawElementProviderSimple*) = nullptr;
    HRESULT(WINAPI* uiaHostProviderFromHwnd)(HWND, IRawElementProviderSimple**) = nullptr;
    HRESULT(WINAPI* uiaGetReservedNotSupportedValue)(IUnknown**) = nullptr;
    HRESULT(WINAPI* uiaDisconnectProvider)(IRawElementProviderSimple*) = nullptr;   // Windows 8 on
    // The raising of events: a test in the process puts recorders in their place.
    HRESULT(WINAPI* uiaRaiseAutomationEvent)(IRawElementProviderSimple*, int) = nullptr;
    HRESULT(WINAPI* uiaRaiseAutomationPropertyChangedEvent)(IRawElementProviderSimple*, int, VARIANT, VARIANT) = nullptr;
    // Windows 10 1709 on: (provider, NotificationKind, NotificationProcessing, words, activity).
    HRESULT(WINAPI* uiaRaiseNotificationEvent)(IRawElementProviderSimple*, int, int, BSTR, BSTR) = nullptr;
};
// Loads the libraries of MSAA (and with `automation` UI Automation's) once; false when the
// system lacks what the objects need.
bool loadAccessLibraries(bool automation);
const AccessLibraries& accessLibraries();
// The same functions for a test in the process to replace (after loadAccessLibraries).
AccessLibraries& replaceableAccessLibraries();

// The three kinds of object a question is answered with: each kind's answers are claimed by
// any call on an object of that kind (a UI Automation range counts as its provider's).
enum ObjectKind { PageObject, CaretObject, AutomationObject, ObjectKinds };

// The page an object reads: its window while it exists. Objects hold it shared; the window
// layer clears `window` (under the screen lock) before the window is destroyed.
struct PageSource {
    std::atomic<HWND> window{nullptr};
    std::string title;   // the window's title, for the objects' name
    // Calls on each kind of object so far: the window hands out an answer again until a call
    // shows that an asker took it (see answerGetObject).
    mutable std::atomic<unsigned> claims[ObjectKinds] = {};
};

// A call on an object of `kind`: counts as the claim of its answers; false once the window has
// gone (the object then answers "not available"). Screen lock held.
bool claim(const PageSource& source, ObjectKind kind);

// The text area and colours the objects read the page by.
extern const PageArea NotePage;
extern const MarkColours NoteMarks;

// The page's facts under the screen lock, for one call of an object; `alive` false once the
// window has gone (the object then answers "not available"). Counts as a claim.
struct PageFacts {
    bool alive = false;
    HWND window = nullptr;
    int scale = 1;
    POINT origin{};          // the client area's top-left corner on the screen
    const CellScreen* screen = nullptr;
    CaretCell caret;
    bool focused = false;    // the window has the keyboard
    bool unsaved = false;    // the status row shows `!`
};
PageFacts readPage(const PageSource& source, ObjectKind kind);
// The page's selection as the objects give it: the cells a copy takes, else the empty range at
// the caret.
std::vector<TextSpan> selectionOf(const CellScreen& screen, const CaretCell& caret);
// The screen rectangle of `count` cells from (col, row), at the window's scale.
RECT cellsOnScreen(const PageFacts& page, int col, int row, int count, int rows = 1);
// The object's name: the title, the page's number and whether it is saved
// ("vintu, page 3, not saved").
std::u16string pageName(const PageSource& source, const PageFacts& page);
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
extern const IID TextProvider2Id;     // ITextProvider2
extern const IID TextRangeProviderId; // ITextRangeProvider
extern const IID DispatchId;          // IDispatch
extern const IID UnknownId;           // IUnknown
