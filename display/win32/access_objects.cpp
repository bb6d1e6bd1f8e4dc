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

// The window layer's accessibility state of one window. Window thread.
struct AccessLink {
    // Outlives the link when a client still holds an object: accessWindowGone nulls its window and
    // deletes the link, and the object's next readPage then finds nothing alive.
    std::shared_ptr<PageSource> source = std::make_shared<PageSource>();
    bool asked = false;            // a client has asked: caret and events from now on
    bool comStarted = false;       // this thread joined COM's single-threaded apartment
    bool focused = false;          // the window has the keyboard
    bool caretMade = false;        // the system caret exists, `caretScale` pixels per note pixel
    int caretScale = 0;
    // Compared with the display's running count, so a transfer without a new caret draw ends
    // before any text is built or compared.
    unsigned caretDrawsSeen = 0;   // the application's caret draws already told
    // The caret as last told, which is also the cell where placeSystemCaret puts the system caret.
    CaretCell caretTold;
    std::u16string valueTold;      // the page's text as last told
    std::vector<TextSpan> marksTold;   // the marks as last told (UI Automation's selection)
    // The objects answered, one of each, made at the first question for it: every answer
    // hands out the same object, so questions that are never claimed hold no object each.
    IAccessible* pageObject = nullptr;
    // Like its two neighbours, this pointer owns the one reference a ComObject is born with;
    // accessWindowGone gives it back.
    IAccessible* caretObject = nullptr;
    IRawElementProviderSimple* provider = nullptr;   // UI Automation's, once asked for
    // Starts at 0, so the first question sees a long time elapsed and a large drop, which
    // mayAnswer cuts off at a count of 0.
    DWORD lastRefill = 0;          // GetTickCount when the unclaimed answers last dropped
    DWORD lastQuestion = 0;        // GetTickCount of the last question, answered or not
};

namespace {

// Each answer holds a handle and some memory of the system's until the asker claims it (a
// reader calls the object it asked for at once; a flood never does, and the system keeps its
// answers for good). Past this many unclaimed answers the window answers 0; the count drops by
// one every RefillMs and after every pause of QuietMs, so a flood gets one answer in five
// seconds while a reader, whose claims set the count back to 0, gets all of them, and gets
// them again within moments of a flood's end.
constexpr int UnclaimedLimit = 64;
constexpr DWORD RefillMs = 5000;
constexpr DWORD QuietMs = 1000;
constexpr LONG AutomationRootId = -25;   // UI Automation's own object id (UiaRootObjectId)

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
        // IAccessible derives from IDispatch and that from IUnknown, so one pointer serves all
        // three ids and a client comparing identities through IUnknown gets the same one.
        if (id != UnknownId && id != DispatchId && id != AccessibleId) return E_NOINTERFACE;
        *out = static_cast<IAccessible*>(this);
        AddRef();
        return S_OK;
    }
    // IDispatch: not offered; clients call IAccessible's methods directly.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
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
        // The lock is held to the end of the call because the facts point into the display's own
        // screen, which must not change while they are used.
        ScreenLockGuard lock;
        PageFacts page = readPage(*source_);
        if (!page.alive) return CO_E_OBJNOTCONNECTED;
        auto create = accessLibraries().createStdAccessibleObject;
        // loadAccessLibraries does not insist on this function, so its absence is answered as "no
        // parent" with the pointer left null.
        if (!create) return S_FALSE;
        // The caret's parent is the system's standard object for the client area, the page's is
        // the one for the window itself. The call fills in a reference that the client must
        // release.
        return create(page.window, caret_ ? OBJID_CLIENT : OBJID_WINDOW, DispatchId,
                      reinterpret_cast<void**>(parent));
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        // The caret is not counted as a child of the page: clients ask for it by its own object
        // id.
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT, IDispatch** child) override {
        if (child) *child = nullptr;
        return E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        // The caret answers with the same name as the page, title and page number.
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
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* text) override { return noText(child, text); }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* text) override { return noText(child, text); }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return fact(child, role, [&](const PageFacts&) { return long(caret_ ? ROLE_SYSTEM_CARET : ROLE_SYSTEM_TEXT); });
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return fact(child, state, [&](const PageFacts& page) {
            // The caret reports no state bits. The page reports 0x100000 (focusable), or 0x100004
            // when it also has the focus.
            if (caret_) return 0L;
            return long(STATE_SYSTEM_FOCUSABLE | (page.focused ? STATE_SYSTEM_FOCUSED : 0));
        });
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        if (!focus) return E_POINTER;
        *focus = VARIANT{};
        ScreenLockGuard lock;
        PageFacts page = readPage(*source_);
        if (!page.alive) return CO_E_OBJNOTCONNECTED;
        // The empty VARIANT with S_FALSE says that nothing in this object has the focus;
        // CHILDID_SELF below says the object itself has it.
        if (caret_ || !page.focused) return S_FALSE;
        focus->vt = VT_I4;
        focus->lVal = CHILDID_SELF;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        if (selection) *selection = VARIANT{};
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* width, long* height, VARIANT child) override {
        if (!x || !y || !width || !height) return E_POINTER;
        *x = *y = *width = *height = 0;
        if (!isSelf(child)) return E_INVALIDARG;
        ScreenLockGuard lock;
        PageFacts page = readPage(*source_);
        if (!page.alive) return CO_E_OBJNOTCONNECTED;
        // The caret is one cell, the page its whole text area. The rectangle's edges are turned
        // into a width and a height below, as this interface wants them.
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
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
        if (!child) return E_POINTER;
        *child = VARIANT{};
        long left, top, width, height;
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        // accLocation takes the lock and checks the window itself, so neither is done here; its
        // failure is passed on unchanged.
        HRESULT result = accLocation(&left, &top, &width, &height, self);
        if (FAILED(result)) return result;
        // The right and bottom edges are outside. With left 100 and width 50, x from 100 to 149
        // hits and 150 misses.
        if (x < left || y < top || x >= left + width || y >= top + height) return S_FALSE;
        *child = self;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    // Neither object has children, so the methods that check the child accept CHILDID_SELF as a
    // VT_I4 and refuse other values with E_INVALIDARG.
    static bool isSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

    // A text answer made from the page under the screen lock.
    template <typename Make>
    HRESULT answer(const VARIANT& child, BSTR* out, Make make) {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!isSelf(child)) return E_INVALIDARG;
        ScreenLockGuard lock;
        PageFacts page = readPage(*source_);
        if (!page.alive) return CO_E_OBJNOTCONNECTED;
        *out = make(page);
        // An empty text still makes a non-null BSTR, so null here means that the string could not
        // be made and not that the page is blank.
        return *out ? S_OK : E_OUTOFMEMORY;
    }
    // A number answer made from the page under the screen lock.
    template <typename Make>
    HRESULT fact(const VARIANT& child, VARIANT* out, Make make) {
        if (!out) return E_POINTER;
        *out = VARIANT{};
        if (!isSelf(child)) return E_INVALIDARG;
        ScreenLockGuard lock;
        PageFacts page = readPage(*source_);
        if (!page.alive) return CO_E_OBJNOTCONNECTED;
        out->vt = VT_I4;
        out->lVal = make(page);
        return S_OK;
    }
    // For the texts an object does not have: S_FALSE with a null string. The child and the window
    // are still checked, so a client learns from this call too that the window has gone.
    HRESULT noText(const VARIANT& child, BSTR* out) {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!isSelf(child)) return E_INVALIDARG;
        ScreenLockGuard lock;
        return readPage(*source_).alive ? S_FALSE : CO_E_OBJNOTCONNECTED;
    }

    std::shared_ptr<PageSource> source_;
    bool caret_;
};

// ---- The first question.

bool startAnswering(WindowInstance& w, AccessLink& link) {
    // Set only after the libraries have loaded, so a failed start is tried again at the next
    // question that the limit lets through.
    if (link.asked) return true;
    if (!loadAccessLibraries(false)) return false;
    // S_FALSE, for a thread already in such an apartment, counts as joined too and must be matched
    // by CoUninitialize. A thread already in another kind of apartment gets a failure, and then
    // nothing is to be undone.
    HRESULT joined = accessLibraries().coInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    link.comStarted = SUCCEEDED(joined);
    link.source->window = w.window;
    link.source->title = w.title;
    // Earlier focus changes were not recorded if there was no link yet, so the present state is
    // read here.
    link.focused = GetFocus() == w.window;
    link.asked = true;
    displayState().caretWatched = true;
    // The present caret and text count as told, because the client can read them now; events start
    // with what changes after this.
    link.caretDrawsSeen = displayState().caretDraws;
    link.caretTold = displayState().caret;
    if (const auto& screen = displayState().screen) link.valueTold = pageValue(*screen, NotePage);
    // Must follow `asked` and `caretTold`: accessFocusChanged returns early without the first, and
    // the system caret it makes is placed by the second.
    accessFocusChanged(w, link.focused);
    return true;
}

// Takes one answer from the allowance or refuses. With 64 unclaimed in a flood, a question 5000 ms
// after the last drop lowers the count to 63, is answered and brings it back to 64; the next one
// is refused. The unsigned subtraction stays right when GetTickCount wraps round to 0.
bool mayAnswer(AccessLink& link) {
    const DWORD now = GetTickCount();
    int dropped = static_cast<int>((now - link.lastRefill) / RefillMs);
    if (now - link.lastQuestion >= QuietMs) dropped = std::max(dropped, 1);
    // Refused questions are noted as well, so a flood that is being refused does not look like a
    // pause.
    link.lastQuestion = now;
    // lastRefill moves only when something was dropped; moved at each question, it would keep a
    // steady asker's elapsed time under RefillMs. The remainder is given up: 7000 ms drop one, and
    // the next period starts from now.
    if (dropped > 0) {
        link.source->unclaimed = std::max(0, link.source->unclaimed - dropped);
        link.lastRefill = now;
    }
    if (link.source->unclaimed >= UnclaimedLimit) return false;
    // Counted before the answer is made; the first call of an object that reaches readPage sets it
    // back to 0.
    ++link.source->unclaimed;
    return true;
}

LRESULT answerAccessible(AccessLink& link, WPARAM wParam, bool caret) {
    // A reference to the link's own slot, so the object made below is kept there and found by the
    // next question.
    IAccessible*& object = caret ? link.caretObject : link.pageObject;
    if (!object) object = new PageAccessible(link.source, caret);
    // LresultFromObject takes what references it needs, so the link's own stays in place for later
    // answers. The pointer is not null here, since startAnswering has succeeded.
    return accessLibraries().lresultFromObject(AccessibleId, wParam, object);
}

void release(IAccessible*& object) {
    if (object) object->Release();
    object = nullptr;
}

LRESULT answerAutomation(WindowInstance& w, AccessLink& link, WPARAM wParam, LPARAM lParam) {
    // A system without UI Automation gets 0 here, while the MSAA objects go on working.
    if (!loadAccessLibraries(true)) return 0;
    if (!link.provider) link.provider = newAutomationProvider(link.source);
    return accessLibraries().uiaReturnRawElementProvider(w.window, wParam, lParam, link.provider);
}

// ---- The system caret and the events.

POINT caretPixel(const WindowInstance& w, const CaretCell& caret) {
    // Cells count from 1. At scale 2, column 3 and row 2 lie four cell widths and two cell heights
    // from the client area's corner.
    return POINT{(caret.col - 1) * CellWidth * w.scale, (caret.row - 1) * CellHeight * w.scale};
}

// The system caret follows the application's caret: the size of one cell, never shown.
void placeSystemCaret(WindowInstance& w, AccessLink& link) {
    // Windows has one caret for a thread's message queue, so it is made only while this window has
    // the focus.
    if (!link.focused) return;
    // A caret's size is fixed when it is made, so a change of scale needs a new one. If
    // CreateCaret fails, caretMade stays false and the next call tries again.
    if (!link.caretMade || link.caretScale != w.scale) {
        if (link.caretMade) DestroyCaret();
        link.caretMade = CreateCaret(w.window, nullptr, CellWidth * w.scale, CellHeight * w.scale) != FALSE;
        link.caretScale = w.scale;
    }
    POINT at = caretPixel(w, link.caretTold);
    SetCaretPos(at.x, at.y);
}

// Does nothing until a client has asked for the provider. The function is tested too, because
// loadAccessLibraries can succeed without it.
void raiseAutomation(const AccessLink& link, int event) {
    if (link.provider && accessLibraries().uiaRaiseAutomationEvent)
        accessLibraries().uiaRaiseAutomationEvent(link.provider, event);
}

constexpr int TextSelectionChangedEvent = 20014;   // UIA_Text_TextSelectionChangedEventId
constexpr int TextChangedEvent = 20015;            // UIA_Text_TextChangedEventId

}  // namespace

bool loadAccessLibraries(bool automation) {
    AccessLibraries& l = libraries();
    if (!l.lresultFromObject) {
        // The modules are not freed, so the pointers stay valid while the program runs.
        HMODULE ole = LoadLibraryA("ole32.dll"), oleacc = LoadLibraryA("oleacc.dll");
        HMODULE oleaut = LoadLibraryA("oleaut32.dll");
        lookUp(ole, "CoInitializeEx", l.coInitializeEx);
        lookUp(ole, "CoUninitialize", l.coUninitialize);
        lookUp(oleacc, "CreateStdAccessibleObject", l.createStdAccessibleObject);
        lookUp(oleaut, "SysAllocStringLen", l.sysAllocStringLen);
        lookUp(oleaut, "SafeArrayCreateVector", l.safeArrayCreateVector);
        lookUp(oleaut, "SafeArrayPutElement", l.safeArrayPutElement);
        lookUp(oleaut, "SafeArrayDestroy", l.safeArrayDestroy);
        // These three are required. The safe array functions and the standard object may be
        // missing, and the code that uses them tests for null.
        if (!l.coInitializeEx || !l.coUninitialize || !l.sysAllocStringLen) return false;
        // Looked up last because it marks the whole set as loaded: a failure above leaves it null,
        // and the next call starts over.
        lookUp(oleacc, "LresultFromObject", l.lresultFromObject);
        if (!l.lresultFromObject) return false;
    }
    if (automation && !l.uiaReturnRawElementProvider) {
        HMODULE uia = LoadLibraryA("uiautomationcore.dll");
        lookUp(uia, "UiaHostProviderFromHwnd", l.uiaHostProviderFromHwnd);
        lookUp(uia, "UiaRaiseAutomationEvent", l.uiaRaiseAutomationEvent);
        lookUp(uia, "UiaReturnRawElementProvider", l.uiaReturnRawElementProvider);
    }
    // For UI Automation only the function that returns the provider decides; the other two are
    // tested where they are called.
    return !automation || l.uiaReturnRawElementProvider;
}

const AccessLibraries& accessLibraries() { return libraries(); }

PageFacts readPage(const PageSource& source) {
    PageFacts page;
    // Being called at all is the claim, so the count is cleared even when the window turns out to
    // be gone.
    source.unclaimed = 0;
    HWND window = source.window;
    const auto& screen = displayState().screen;
    WindowInstance* w = window ? instanceOf(window) : nullptr;
    if (!w || !screen) return page;
    page.alive = true;
    page.window = window;
    page.scale = w->scale;
    ClientToScreen(window, &page.origin);
    // Points into the display state, so the facts hold only while the caller keeps the screen
    // lock.
    page.screen = &*screen;
    page.caret = displayState().caret;
    // GetFocus knows only the calling thread's windows; the link's flag gives the answer when an
    // object is called on another thread.
    page.focused = GetFocus() == window || (w->access && w->access->focused);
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

std::wstring pageName(const PageSource& source, const PageFacts& page) {
    std::wstring name(source.title.begin(), source.title.end());
    // Without a page number the title stands alone.
    if (page.caret.page <= 0) return name;
    std::wstring digits;
    // Digits come lowest first and are put in front: 12 gives "2", then "12".
    for (int n = page.caret.page; n > 0; n /= 10) digits.insert(digits.begin(), wchar_t(L'0' + n % 10));
    return name + L", page " + digits;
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
    // Object ids are negative 32-bit numbers, such as -4 for the client area. Cutting lParam to 32
    // bits gives the right id even if its upper half came as zeros.
    const LONG id = static_cast<LONG>(lParam);
    if (id != OBJID_CLIENT && id != OBJID_CARET && id != AutomationRootId) return 0;
    if (!w.running) return 0;   // the window is being destroyed
    AccessLink& link = linkOf(w);
    // The limit comes first, so a refused question loads nothing and joins nothing.
    if (!mayAnswer(link) || !startAnswering(w, link)) return 0;
    if (id == AutomationRootId) return answerAutomation(w, link, wParam, lParam);
    return answerAccessible(link, wParam, id == OBJID_CARET);
}

void accessFocusChanged(WindowInstance& w, bool focused) {
    if (!w.access) return;   // nobody asked yet; the first question reads the focus itself
    AccessLink& link = *w.access;
    // Kept even before `asked`, since readPage consults it for objects made through
    // newPageProvider as well.
    link.focused = focused;
    if (!link.asked) return;
    if (focused) {
        placeSystemCaret(w, link);
    } else if (link.caretMade) {
        DestroyCaret();
        link.caretMade = false;
    }
}

void accessAfterTransfer(WindowInstance& w) {
    if (!w.access || !w.access->asked) return;
    AccessLink& link = *w.access;
    const DisplayState& d = displayState();
    // Without a screen the count is left as it was, so the change is still told at a later
    // transfer.
    if (d.caretDraws == link.caretDrawsSeen || !d.screen) return;
    link.caretDrawsSeen = d.caretDraws;
    std::u16string value = pageValue(*d.screen, NotePage);
    if (value != link.valueTold) {
        link.valueTold = std::move(value);
        NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, w.window, OBJID_CLIENT, CHILDID_SELF);
        raiseAutomation(link, TextChangedEvent);
    }
    const CaretCell caret = d.caret;
    // The page number is part of the name, so turning the page renames the object.
    if (caret.page != link.caretTold.page)
        NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, w.window, OBJID_CLIENT, CHILDID_SELF);
    const bool moved = caret.col != link.caretTold.col || caret.row != link.caretTold.row ||
                       caret.page != link.caretTold.page;
    if (moved) {
        link.caretTold = caret;
        // caretTold is set first because the caret is placed by it, and the event comes last so
        // that a client reading the system caret on hearing it finds the new place. Without focus
        // the event is still sent, but no caret is placed.
        placeSystemCaret(w, link);
        NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, w.window, OBJID_CARET, CHILDID_SELF);
    }
    std::vector<TextSpan> marks = markedSpans(*d.screen, NotePage, NoteMarks);
    // With no marks the caret stands for the selection, so a bare move is a change of selection
    // too.
    if (moved || marks != link.marksTold) raiseAutomation(link, TextSelectionChangedEvent);
    link.marksTold = std::move(marks);
}

void accessWindowGone(WindowInstance& w) {
    if (!w.access) return;
    AccessLink& link = *w.access;
    // Done before anything is released, so that objects which clients still hold stop finding a
    // page.
    link.source->window = nullptr;
    displayState().caretWatched = false;
    if (link.caretMade) DestroyCaret();
    link.caretMade = false;
    if (link.provider) {
        // Tells UI Automation the window's provider is gone, then lets go of it.
        if (accessLibraries().uiaReturnRawElementProvider)
            accessLibraries().uiaReturnRawElementProvider(w.window, 0, 0, nullptr);
        link.provider->Release();
        link.provider = nullptr;
    }
    // Gives up the link's references only; an object that a client holds lives on until its own
    // last Release.
    release(link.pageObject);
    release(link.caretObject);
    // Leaves the apartment after the releases above, and only if startAnswering joined it.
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
