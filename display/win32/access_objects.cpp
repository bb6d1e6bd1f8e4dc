// The answers to WM_GETOBJECT, the system caret and the events, and the IAccessible objects of
// the page and the caret. See access.h for the contract.
#include <algorithm>
#include <string>
#include <vector>

#include "display/display_state.h"
#include "display/platform.h"
#include "display/win32/access.h"
#include "display/win32/access_com.h"
#include "display/win32/win32_window.h"
#include "display/window.h"
#include "records/note_facts.h"
#include "records/note_records.h"

// Answers a client's question for an accessibility object and tells clients what has changed
// since. A question first passes the limit on unclaimed answers; the first to pass also loads the
// libraries, joins COM and records the screen as already told. After that, each transfer is
// compared with the record in AccessLink, and the differences become events. The objects handed
// out reach the page through the shared PageSource, under the screen lock, so they can outlive the
// window and then report that it is gone. accessWindowGone ends the link and undoes these steps.
const PageArea NotePage{PageFirstCol, PageFirstRow, LineLength, LinesPerPage, CellWidth, CellHeight};
const MarkColours NoteMarks{ShiftMarkColour, CtrlMarkColour};

const IID AccessibleId = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
const IID DispatchId = {0x00020400, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID UnknownId = {0x00000000, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// One kind's last answer: handed out again while no call on an object of that kind shows that
// an asker took it.
struct Answer {
    LRESULT result = 0;
    WPARAM wParam = 0;
    unsigned claimsAt = 0;   // the kind's claims when it was made
    DWORD madeAt = 0;        // GetTickCount then
};

// The window layer's accessibility state of one window. Window thread.
struct AccessLink {
    std::shared_ptr<PageSource> source = std::make_shared<PageSource>();
    bool asked = false;            // a client has asked: events from now on
    bool comStarted = false;       // this thread joined COM's single-threaded apartment
    bool focused = false;          // the window has the keyboard
    bool bandTold = false;         // the window's band (on top or not) was compared
    bool caretMade = false;        // the system caret exists, `caretScale` pixels per note pixel
    int caretScale = 0;
    unsigned caretDrawsSeen = 0;   // the application's caret draws already followed
    CaretCell caretAt;             // the system caret's cell
    CaretCell caretTold;           // the caret as the listeners were last told
    std::u16string valueTold;      // the page's text as last told
    std::u16string nameTold;       // the page's name as last told
    std::vector<TextSpan> selectionTold;   // the selection as last told
    // The objects answered, one of each, made at the first question for it: every answer
    // hands out the same object.
    IAccessible* pageObject = nullptr;
    IAccessible* caretObject = nullptr;
    IRawElementProviderSimple* provider = nullptr;   // UI Automation's, once asked for
    Answer answers[ObjectKinds];
};

namespace {

// Each answer holds a handle and some memory of the system's until the asker claims it (a
// reader calls the object it asked for at once; a flood never does, and the system keeps its
// answers for good). So an answer that no call has claimed yet is handed out again: a flood
// of questions costs one answer of each kind, and a reader asking at any moment, also the
// moment a flood ends, takes that answer as it would a new one. An asker that took an answer
// without a call would leave the next asker one that is gone: a new answer is made at least
// every FreshAnswerMs, so a flood costs one answer of each kind in that time.
constexpr DWORD FreshAnswerMs = 5000;
constexpr LONG AutomationRootId = -25;   // UI Automation's own object id (UiaRootObjectId)

// A reader has asked this process: a window opened later tells it from its start, since the
// reader follows the focus to it. UI Automation's provider likewise.
bool automationAsked = false;

// Makes the link at the first need. A null `access` means that nobody has asked, and the focus,
// transfer and closing calls return at once on it; a link alone does not mean `asked`, since
// newPageProvider makes one too.
AccessLink& linkOf(WindowInstance& w) {
    if (!w.access) w.access = new AccessLink;
    return *w.access;
}

// Leaves the pointer null when the library did not load or lacks the name. The step through void*
// lets GetProcAddress's general function type become the exact type of the field.
template <typename F>
void lookUp(HMODULE module, const char* name, F& function) {
    function = module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

AccessLibraries& libraries() {
    static AccessLibraries all;
    return all;
}

// From the system folder only: a library of the same name beside the program (in a downloads
// folder, say) is never loaded in its place.
HMODULE systemLibrary(const wchar_t* name) {
    return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// ---- The IAccessible of the page (OBJID_CLIENT) or of the caret (OBJID_CARET).
class PageAccessible final : public ComObject<IAccessible> {
public:
    // One class serves both objects: `caret` picks the parent, value, role, state and rectangle.
    // The reference count starts at one and belongs to whoever made the object.
    PageAccessible(std::shared_ptr<PageSource> source, bool caret)
        : source_(std::move(source)), caret_(caret) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        claimed();
        if (id != UnknownId && id != DispatchId && id != AccessibleId) return E_NOINTERFACE;
        *out = static_cast<IAccessible*>(this);
        AddRef();
        return S_OK;
    }
    // IDispatch: not offered; clients call IAccessible's methods directly.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        claimed();
        if (count) *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (!parent) return E_POINTER;
        *parent = nullptr;
        ScreenLockGuard lock;
        PageFacts page = readPage(*source_, kind());
        if (!page.alive) return CO_E_OBJNOTCONNECTED;
        auto create = accessLibraries().createStdAccessibleObject;
        if (!create) return S_FALSE;
        return create(page.window, caret_ ? OBJID_CLIENT : OBJID_WINDOW, DispatchId,
                      reinterpret_cast<void**>(parent));
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        return claimed();
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT, IDispatch** child) override {
        if (child) *child = nullptr;
        return failed(claimed(), E_INVALIDARG);
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        return answer(child, name, [&](const PageFacts& page) { return newBstr(pageName(*source_, page)); });
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        if (caret_) return noText(child, value);
        return answer(child, value, [&](const PageFacts& page) { return newBstr(pageValue(*page.screen, NotePage)); });
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override { return noText(child, text); }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* text) override { return noText(child, text); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long* topic) override {
        if (file) *file = nullptr;
        if (topic) *topic = 0;
        return failed(claimed(), S_FALSE);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* text) override { return noText(child, text); }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* text) override { return noText(child, text); }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return fact(child, role, [&](const PageFacts&) { return long(caret_ ? ROLE_SYSTEM_CARET : ROLE_SYSTEM_TEXT); });
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return fact(child, state, [&](const PageFacts& page) {
            if (caret_) return 0L;
            return long(STATE_SYSTEM_FOCUSABLE | (page.focused ? STATE_SYSTEM_FOCUSED : 0));
        });
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        if (!focus) return E_POINTER;
        *focus = VARIANT{};
        ScreenLockGuard lock;
        PageFacts page = readPage(*source_, kind());
        if (!page.alive) return CO_E_OBJNOTCONNECTED;
        if (caret_ || !page.focused) return S_FALSE;
        focus->vt = VT_I4;
        focus->lVal = CHILDID_SELF;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        if (selection) *selection = VARIANT{};
        return failed(claimed(), S_FALSE);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT) override { return failed(claimed(), S_FALSE); }
    HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* width, long* height, VARIANT child) override {
        if (!x || !y || !width || !height) return E_POINTER;
        *x = *y = *width = *height = 0;
        if (!isSelf(child)) return E_INVALIDARG;
        ScreenLockGuard lock;
        PageFacts page = readPage(*source_, kind());
        if (!page.alive) return CO_E_OBJNOTCONNECTED;
        RECT r = caret_ ? cellsOnScreen(page, page.caret.col, page.caret.row, 1)
                        : cellsOnScreen(page, NotePage.firstCol, NotePage.firstRow, NotePage.cols, NotePage.rows);
        *x = r.left;
        *y = r.top;
        *width = r.right - r.left;
        *height = r.bottom - r.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long, VARIANT, VARIANT* end) override {
        if (end) *end = VARIANT{};
        return failed(claimed(), S_FALSE);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
        if (!child) return E_POINTER;
        *child = VARIANT{};
        long left, top, width, height;
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        HRESULT result = accLocation(&left, &top, &width, &height, self);
        if (FAILED(result)) return result;
        if (x < left || y < top || x >= left + width || y >= top + height) return S_FALSE;
        *child = self;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT) override {
        return failed(claimed(), DISP_E_MEMBERNOTFOUND);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return failed(claimed(), E_NOTIMPL); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return failed(claimed(), E_NOTIMPL); }

private:
    void referenced() override { ++source_->claims[kind()]; }
    ObjectKind kind() const { return caret_ ? CaretObject : PageObject; }
    // Any call claims the answers of its kind; S_OK while the window exists.
    HRESULT claimed() {
        ScreenLockGuard lock;
        return claim(*source_, kind()) ? S_OK : CO_E_OBJNOTCONNECTED;
    }
    static HRESULT failed(HRESULT result, HRESULT otherwise) { return FAILED(result) ? result : otherwise; }
    static bool isSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

    // A text answer made from the page under the screen lock.
    template <typename Make>
    HRESULT answer(const VARIANT& child, BSTR* out, Make make) {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!isSelf(child)) return E_INVALIDARG;
        ScreenLockGuard lock;
        PageFacts page = readPage(*source_, kind());
        if (!page.alive) return CO_E_OBJNOTCONNECTED;
        *out = make(page);
        return *out ? S_OK : E_OUTOFMEMORY;
    }
    // A number answer made from the page under the screen lock.
    template <typename Make>
    HRESULT fact(const VARIANT& child, VARIANT* out, Make make) {
        if (!out) return E_POINTER;
        *out = VARIANT{};
        if (!isSelf(child)) return E_INVALIDARG;
        ScreenLockGuard lock;
        PageFacts page = readPage(*source_, kind());
        if (!page.alive) return CO_E_OBJNOTCONNECTED;
        out->vt = VT_I4;
        out->lVal = make(page);
        return S_OK;
    }
    HRESULT noText(const VARIANT& child, BSTR* out) {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!isSelf(child)) return E_INVALIDARG;
        ScreenLockGuard lock;
        return readPage(*source_, kind()).alive ? S_FALSE : CO_E_OBJNOTCONNECTED;
    }

    std::shared_ptr<PageSource> source_;
    bool caret_;
};

// ---- The first question.

std::u16string nameNow(const AccessLink& link) {
    const DisplayState& d = displayState();
    return noteName(link.source->title, d.caret.page, d.saveMarkShown);
}

bool startAnswering(WindowInstance& w, AccessLink& link) {
    if (link.asked) return true;
    if (!loadAccessLibraries(false)) return false;
    HRESULT joined = accessLibraries().coInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    link.comStarted = SUCCEEDED(joined);
    link.source->window = w.window;
    link.source->title = w.title;
    link.asked = true;
    DisplayState& d = displayState();
    d.readersListen = true;
    d.caretWatched = true;
    link.caretTold = d.caret;
    link.nameTold = nameNow(link);
    if (d.screen) {
        link.valueTold = pageValue(*d.screen, NotePage);
        link.selectionTold = selectionOf(*d.screen, d.caret);
    }
    return true;
}

// The kind's last answer while no call has claimed it, else a new one.
template <typename Make>
LRESULT answerOnce(AccessLink& link, ObjectKind kind, WPARAM wParam, Make make) {
    Answer& last = link.answers[kind];
    const DWORD now = GetTickCount();
    if (last.result && last.wParam == wParam && last.claimsAt == link.source->claims[kind] &&
        now - last.madeAt < FreshAnswerMs)
        return last.result;
    last.result = make();
    last.wParam = wParam;
    last.madeAt = now;
    last.claimsAt = link.source->claims[kind];   // after make: the system may call the object
    return last.result;
}

LRESULT answerAccessible(AccessLink& link, WPARAM wParam, bool caret) {
    IAccessible*& object = caret ? link.caretObject : link.pageObject;
    if (!object) object = new PageAccessible(link.source, caret);
    return answerOnce(link, caret ? CaretObject : PageObject, wParam,
                      [&] { return accessLibraries().lresultFromObject(AccessibleId, wParam, object); });
}

void release(IAccessible*& object) {
    if (object) object->Release();
    object = nullptr;
}

bool makeProvider(AccessLink& link) {
    if (!loadAccessLibraries(true)) return false;
    if (!link.provider) link.provider = newAutomationProvider(link.source);
    automationAsked = true;
    return true;
}

LRESULT answerAutomation(WindowInstance& w, AccessLink& link, WPARAM wParam, LPARAM lParam) {
    if (!makeProvider(link)) return 0;
    return answerOnce(link, AutomationObject, wParam, [&] {
        return accessLibraries().uiaReturnRawElementProvider(w.window, wParam, lParam, link.provider);
    });
}

// ---- The system caret and the events.

POINT caretPixel(const WindowInstance& w, const CaretCell& caret) {
    // Cells count from 1. At scale 2, column 3 and row 2 lie four cell widths and two cell heights
    // from the client area's corner.
    return POINT{(caret.col - 1) * CellWidth * w.scale, (caret.row - 1) * CellHeight * w.scale};
}

// The system caret follows the application's caret while the window has the keyboard: the
// size of one cell, never shown.
void placeSystemCaret(WindowInstance& w, AccessLink& link) {
    if (!link.focused) return;
    if (!link.caretMade || link.caretScale != w.scale) {
        if (link.caretMade) DestroyCaret();
        link.caretMade = CreateCaret(w.window, nullptr, CellWidth * w.scale, CellHeight * w.scale) != FALSE;
        link.caretScale = w.scale;
    }
    POINT at = caretPixel(w, link.caretAt);
    SetCaretPos(at.x, at.y);
}

// Does nothing until a client has asked for the provider. The function is tested too, because
// loadAccessLibraries can succeed without it.
void raiseAutomation(const AccessLink& link, int event) {
    if (link.provider && accessLibraries().uiaRaiseAutomationEvent)
        accessLibraries().uiaRaiseAutomationEvent(link.provider, event);
}

VARIANT textVariant(const std::u16string& text) {
    VARIANT v{};
    v.vt = VT_BSTR;
    v.bstrVal = newBstr(text);
    return v;
}

constexpr int NameProperty = 30005;          // UIA_NamePropertyId
constexpr int ValueValueProperty = 30045;    // UIA_ValueValuePropertyId
constexpr int TextSelectionChangedEvent = 20014;   // UIA_Text_TextSelectionChangedEventId
constexpr int TextChangedEvent = 20015;            // UIA_Text_TextChangedEventId
constexpr int NotificationOther = 4;               // NotificationKind_Other
constexpr int ProcessingImportantAll = 0;          // NotificationProcessing_ImportantAll
constexpr int ProcessingMostRecent = 3;            // NotificationProcessing_MostRecent

// A property's change from `before` to `after`, for UI Automation's listeners.
void raiseChange(const AccessLink& link, int property, const std::u16string& before, const std::u16string& after) {
    auto raise = accessLibraries().uiaRaiseAutomationPropertyChangedEvent;
    auto freeString = accessLibraries().sysFreeString;
    if (!link.provider || !raise) return;
    VARIANT was = textVariant(before), is = textVariant(after);
    raise(link.provider, property, was, is);
    if (freeString) freeString(was.bstrVal), freeString(is.bstrVal);
}

// One change in the screen's words. The unsaved page must be heard; of the others a reader
// that falls behind needs only the latest.
void raiseNews(const AccessLink& link, const News& news) {
    auto notify = accessLibraries().uiaRaiseNotificationEvent;
    auto freeString = accessLibraries().sysFreeString;
    if (!link.provider || !notify) return;
    BSTR words = newBstr(newsWords(news));
    BSTR activity = newBstr(std::u16string(u"vintu.") + std::u16string(1, char16_t(u'a' + int(news.kind))));
    notify(link.provider, NotificationOther,
           news.kind == NewsKind::NotSaved ? ProcessingImportantAll : ProcessingMostRecent, words, activity);
    if (freeString) freeString(words), freeString(activity);
}

bool sameCell(const CaretCell& a, const CaretCell& b) {
    return a.col == b.col && a.row == b.row && a.page == b.page;
}

// A key's changes, told once its drawing is done: the text, the caret, the selection.
void tellKey(WindowInstance& w, AccessLink& link) {
    const DisplayState& d = displayState();
    std::u16string value = pageValue(*d.screen, NotePage);
    if (value != link.valueTold) {
        NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, w.window, OBJID_CLIENT, CHILDID_SELF);
        raiseAutomation(link, TextChangedEvent);
        raiseChange(link, ValueValueProperty, link.valueTold, value);
        link.valueTold = std::move(value);
    }
    const bool moved = !sameCell(d.caret, link.caretTold);
    if (moved) {
        link.caretTold = d.caret;
        NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, w.window, OBJID_CARET, CHILDID_SELF);
    }
    std::vector<TextSpan> selection = selectionOf(*d.screen, d.caret);
    if (moved || selection != link.selectionTold) raiseAutomation(link, TextSelectionChangedEvent);
    link.selectionTold = std::move(selection);
}

// The name, then each change in words, as they came.
void tellNews(WindowInstance& w, AccessLink& link) {
    DisplayState& d = displayState();
    std::u16string name = nameNow(link);
    if (name != link.nameTold) {
        NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, w.window, OBJID_CLIENT, CHILDID_SELF);
        raiseChange(link, NameProperty, link.nameTold, name);
        link.nameTold = std::move(name);
    }
    std::vector<News> news;
    news.swap(d.news);
    for (const News& one : news) raiseNews(link, one);
}

// The first transfer of a window: one opened in the other band than the window before says so.
void tellBand(WindowInstance& w, AccessLink& link) {
    static int bandBefore = -1;   // StayOnTop of the window before; -1 before the first
    if (link.bandTold) return;
    link.bandTold = true;
    const int band = (w.flags & StayOnTop) ? 1 : 0;
    DisplayState& d = displayState();
    if (bandBefore >= 0 && band != bandBefore && d.readersListen)
        d.news.push_back(News{band ? NewsKind::OnTop : NewsKind::Ordinary});
    bandBefore = band;
}

}  // namespace

std::vector<TextSpan> selectionOf(const CellScreen& screen, const CaretCell& caret) {
    std::vector<TextSpan> spans = copiedSelection(screen, NotePage, NoteMarks, PaperColour, caret.col, caret.row).spans;
    if (spans.empty()) spans.push_back(caretSpan(NotePage, caret.col, caret.row));
    return spans;
}

bool loadAccessLibraries(bool automation) {
    AccessLibraries& l = libraries();
    if (!l.lresultFromObject) {
        HMODULE ole = systemLibrary(L"ole32.dll"), oleacc = systemLibrary(L"oleacc.dll");
        HMODULE oleaut = systemLibrary(L"oleaut32.dll");
        lookUp(ole, "CoInitializeEx", l.coInitializeEx);
        lookUp(ole, "CoUninitialize", l.coUninitialize);
        lookUp(oleacc, "CreateStdAccessibleObject", l.createStdAccessibleObject);
        lookUp(oleaut, "SysAllocStringLen", l.sysAllocStringLen);
        lookUp(oleaut, "SysFreeString", l.sysFreeString);
        lookUp(oleaut, "SafeArrayCreateVector", l.safeArrayCreateVector);
        lookUp(oleaut, "SafeArrayPutElement", l.safeArrayPutElement);
        lookUp(oleaut, "SafeArrayDestroy", l.safeArrayDestroy);
        if (!l.coInitializeEx || !l.coUninitialize || !l.sysAllocStringLen) return false;
        lookUp(oleacc, "LresultFromObject", l.lresultFromObject);
        if (!l.lresultFromObject) return false;
    }
    if (automation && !l.uiaReturnRawElementProvider) {
        HMODULE uia = systemLibrary(L"uiautomationcore.dll");
        lookUp(uia, "UiaHostProviderFromHwnd", l.uiaHostProviderFromHwnd);
        lookUp(uia, "UiaGetReservedNotSupportedValue", l.uiaGetReservedNotSupportedValue);
        lookUp(uia, "UiaDisconnectProvider", l.uiaDisconnectProvider);
        lookUp(uia, "UiaRaiseAutomationEvent", l.uiaRaiseAutomationEvent);
        lookUp(uia, "UiaRaiseAutomationPropertyChangedEvent", l.uiaRaiseAutomationPropertyChangedEvent);
        lookUp(uia, "UiaRaiseNotificationEvent", l.uiaRaiseNotificationEvent);
        lookUp(uia, "UiaReturnRawElementProvider", l.uiaReturnRawElementProvider);
    }
    return !automation || l.uiaReturnRawElementProvider;
}

const AccessLibraries& accessLibraries() { return libraries(); }
AccessLibraries& replaceableAccessLibraries() { return libraries(); }

bool claim(const PageSource& source, ObjectKind kind) {
    ++source.claims[kind];
    HWND window = source.window;
    return window && instanceOf(window) && displayState().screen;
}

PageFacts readPage(const PageSource& source, ObjectKind kind) {
    PageFacts page;
    if (!claim(source, kind)) return page;
    HWND window = source.window;
    WindowInstance* w = instanceOf(window);
    const DisplayState& d = displayState();
    page.alive = true;
    page.window = window;
    page.scale = w->scale;
    ClientToScreen(window, &page.origin);
    page.screen = &*d.screen;
    page.caret = d.caret;
    page.focused = GetFocus() == window || (w->access && w->access->focused);
    page.unsaved = d.saveMarkShown;
    return page;
}

// Right and bottom are exclusive. Two cells from column 3 at scale 2 run from four cell widths
// right of the origin to eight.
RECT cellsOnScreen(const PageFacts& page, int col, int row, int count, int rows) {
    const int s = page.scale;
    RECT r;
    r.left = page.origin.x + (col - 1) * CellWidth * s;
    r.top = page.origin.y + (row - 1) * CellHeight * s;
    r.right = r.left + count * CellWidth * s;
    r.bottom = r.top + rows * CellHeight * s;
    return r;
}

std::u16string pageName(const PageSource& source, const PageFacts& page) {
    return noteName(source.title, page.caret.page, page.unsaved);
}

// The length is passed along, so zero characters inside the text survive. The cast holds because
// OLECHAR is 16 bits wide on Windows. The string belongs to the caller.
BSTR newBstr(const std::u16string& text) {
    auto make = accessLibraries().sysAllocStringLen;
    return make ? make(reinterpret_cast<const OLECHAR*>(text.data()), UINT(text.size())) : nullptr;
}

BSTR newBstr(const std::wstring& text) {
    auto make = accessLibraries().sysAllocStringLen;
    return make ? make(text.data(), UINT(text.size())) : nullptr;
}

LRESULT answerGetObject(WindowInstance& w, WPARAM wParam, LPARAM lParam) {
    const LONG id = static_cast<LONG>(lParam);
    if (id != OBJID_CLIENT && id != OBJID_CARET && id != AutomationRootId) return 0;
    if (!w.running) return 0;   // the window is being destroyed
    AccessLink& link = linkOf(w);
    if (!startAnswering(w, link)) return 0;
    if (id == AutomationRootId) return answerAutomation(w, link, wParam, lParam);
    return answerAccessible(link, wParam, id == OBJID_CARET);
}

void accessFocusChanged(WindowInstance& w, bool focused) {
    AccessLink& link = linkOf(w);
    link.focused = focused;
    displayState().caretWatched = focused || link.asked;
    if (focused) {
        link.caretAt = displayState().caret;
        placeSystemCaret(w, link);
    } else if (link.caretMade) {
        DestroyCaret();
        link.caretMade = false;
    }
}

void accessAfterTransfer(WindowInstance& w) {
    DisplayState& d = displayState();
    if (!d.screen) return;
    AccessLink& link = linkOf(w);
    const bool drawn = d.caretDraws != link.caretDrawsSeen;
    link.caretDrawsSeen = d.caretDraws;
    if (drawn && !sameCell(d.caret, link.caretAt)) {
        link.caretAt = d.caret;
        placeSystemCaret(w, link);
    }
    if (!link.asked && d.readersListen) {   // a reader asked an earlier window
        if (!startAnswering(w, link) || (automationAsked && !makeProvider(link))) return;
    }
    tellBand(w, link);
    if (!link.asked) return d.news.clear();
    if (drawn) tellKey(w, link);
    tellNews(w, link);
}

void accessWindowGone(WindowInstance& w) {
    if (!w.access) return;
    AccessLink& link = *w.access;
    link.source->window = nullptr;
    displayState().caretWatched = false;
    if (link.caretMade) DestroyCaret();
    link.caretMade = false;
    if (link.provider) {
        // Tells UI Automation the window's provider is gone, then lets go of it.
        const AccessLibraries& l = accessLibraries();
        if (l.uiaDisconnectProvider) l.uiaDisconnectProvider(link.provider);
        if (l.uiaReturnRawElementProvider) l.uiaReturnRawElementProvider(w.window, 0, 0, nullptr);
        link.provider->Release();
        link.provider = nullptr;
    }
    release(link.pageObject);
    release(link.caretObject);
    if (link.comStarted) accessLibraries().coUninitialize();
    delete w.access;
    w.access = nullptr;
}

// Makes a provider for the open window without a client's question. It is a new object, not the
// link's, and the caller owns its reference. `asked` stays as it was, so this alone starts neither
// caret nor events.
void* newPageProvider() {
    if (!loadAccessLibraries(false)) return nullptr;
    ScreenLockGuard lock;
    auto& open = openInstance();
    if (!open || !open->window) return nullptr;
    AccessLink& link = linkOf(*open);
    // startAnswering may not have run for this window, so the source is filled in here as well.
    link.source->window = open->window;
    link.source->title = open->title;
    return newAutomationProvider(link.source);
}
