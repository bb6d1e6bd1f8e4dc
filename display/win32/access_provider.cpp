// The page's UI Automation provider: control type Edit, a read-only Value pattern holding the
// page's text and the Text pattern over the page's grid, with ranges that move and expand by
// character, word, line and page. The ranges' arithmetic is display/page_access.h's.
#include <algorithm>
#include <cwctype>
#include <vector>

#include "display/display_state.h"
#include "display/platform.h"
#include "display/win32/access_com.h"
#include "display/win32/automation_patterns.h"

// Presents the page to UI Automation as one edit control whose text is a fixed grid. The provider
// makes ranges for the selection, the visible text, a point or the whole page, and a range keeps
// just two offsets into the grid's text. Calls that need the page go through onPage, which holds
// the screen lock and reads the facts afresh, so a range reports what stands at its offsets now,
// not what stood there when it was made. Ranges hold a reference to the provider and share its
// PageSource; once the window has gone, such calls answer "not available".
const IID RawProviderId = {0xd6dd68d1, 0x86fd, 0x4332, {0x86, 0x66, 0x9a, 0xbe, 0xde, 0xa2, 0xd2, 0x4c}};
const IID ValueProviderId = {0xc7935180, 0x6fb3, 0x4201, {0xb1, 0x74, 0x7d, 0xf7, 0x3a, 0xdb, 0xf6, 0x4a}};
const IID TextProviderId = {0x3589c92c, 0x63f3, 0x4367, {0x99, 0xbb, 0xad, 0xa6, 0x53, 0xb7, 0x7c, 0xf2}};
const IID TextRangeProviderId = {0x5347ad7b, 0xc355, 0x46f8, {0xaf, 0xf5, 0x90, 0x90, 0x33, 0x58, 0x2f, 0x63}};

namespace {

// UI Automation's numbers.
constexpr int ValuePattern = 10002, TextPattern = 10014;
constexpr int ControlTypeProperty = 30003, NameProperty = 30005, HasFocusProperty = 30008,
              FocusableProperty = 30009, IsTextPatternProperty = 30040, IsValuePatternProperty = 30043;
constexpr int EditControlType = 50004;
constexpr int SelectionMultiple = 2;
constexpr int EndpointStart = 0;
constexpr HRESULT NotAvailable = static_cast<HRESULT>(0x80040201);      // UIA_E_ELEMENTNOTAVAILABLE
constexpr HRESULT InvalidOperation = static_cast<HRESULT>(0x80131509);  // UIA_E_INVALIDOPERATION

// The range objects' own id, by which a range handed back is known for one of the page's.
const IID PageRangeId = {0x6b1f0c2e, 0x4d0a, 0x4f5e, {0x9a, 0x41, 0x76, 0x69, 0x6e, 0x74, 0x75, 0x01}};

// UI Automation's text units (Character, Format, Word, Line, Paragraph, Page, Document) as
// the page's: one format, and a paragraph is a line.
TextUnit unitOf(int unit) {
    // The default takes Format, Page and Document together, and an unknown number too: for all of
    // them the unit is the whole page.
    switch (unit) {
    case 0: return TextUnit::Character;
    case 2: return TextUnit::Word;
    case 3:
    case 4: return TextUnit::Line;
    default: return TextUnit::Page;
    }
}

// Makes the value VT_EMPTY without freeing what was there, since a client's out parameter may
// arrive uninitialised.
void clearVariant(VARIANT* v) { *v = VARIANT{}; }

// Runs `read` under the screen lock and returns its result. The lock covers the whole of `read`,
// so page.screen must not be kept beyond it.
template <typename Read>
HRESULT onPage(const PageSource& source, Read read) {
    ScreenLockGuard lock;
    PageFacts page = readPage(source);
    if (!page.alive) return NotAvailable;
    return read(page);
}

// Makes a safe array of interface pointers. SafeArrayPutElement takes its own reference to each,
// so the caller still releases what it holds. No items give an empty array; null means that the
// functions are missing or the array could not be made.
SAFEARRAY* unknownArray(const std::vector<IUnknown*>& items) {
    const AccessLibraries& l = accessLibraries();
    if (!l.safeArrayCreateVector || !l.safeArrayPutElement) return nullptr;
    SAFEARRAY* array = l.safeArrayCreateVector(VT_UNKNOWN, 0, ULONG(items.size()));
    for (LONG i = 0; array && i < LONG(items.size()); ++i) l.safeArrayPutElement(array, &i, items[i]);
    return array;
}

class PageRange;
// Declared ahead because the class makes further ranges itself, in Clone and FindText. The result
// carries one reference, for the receiver.
ITextRangeProvider* newRange(std::shared_ptr<PageSource> source, IRawElementProviderSimple* owner, TextSpan span);

// A stretch of the page's text from span_.start up to but not including span_.end. The provider
// builds its spans from the text area alone, so an offset keeps its place on the page whatever is
// typed there. The client that holds a range moves it; nothing here moves it when the text
// changes.
class PageRange final : public ComObject<ITextRangeProvider> {
public:
    PageRange(std::shared_ptr<PageSource> source, IRawElementProviderSimple* owner, TextSpan span)
        : source_(std::move(source)), owner_(owner), span_(span) {
        // Keeps the provider alive as long as one of its ranges, because Clone and
        // GetEnclosingElement still need it; the destructor gives the reference back.
        owner_->AddRef();
    }
    ~PageRange() { owner_->Release(); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (id == PageRangeId) {
            *out = this;   // no reference: only for recognising the page's own ranges
            return S_OK;
        }
        if (id != UnknownId && id != TextRangeProviderId) return E_NOINTERFACE;
        *out = static_cast<ITextRangeProvider*>(this);
        AddRef();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Clone(ITextRangeProvider** range) override {
        // The copy has its own span, so moving one range leaves the other where it is.
        if (!range) return E_POINTER;
        *range = newRange(source_, owner_, span_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Compare(ITextRangeProvider* other, BOOL* same) override {
        if (!same) return E_POINTER;
        // A range of another make does not know PageRangeId, gives null here and is refused as an
        // invalid argument.
        const PageRange* them = pageRange(other);
        if (!them) return E_INVALIDARG;
        *same = them->span_ == span_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CompareEndpoints(int endpoint, ITextRangeProvider* target, int targetEndpoint,
                                               int* order) override {
        if (!order) return E_POINTER;
        const PageRange* them = pageRange(target);
        // Negative when this endpoint stands first: a start at 10 against an end at 25 gives -15.
        // Equal places give 0.
        if (!them) return E_INVALIDARG;
        *order = end(span_, endpoint) - end(them->span_, targetEndpoint);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ExpandToEnclosingUnit(int unit) override {
        return withText([&](const std::u16string& text) {
            span_ = enclosingUnit(text, span_, unitOf(unit));
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE FindAttribute(int, VARIANT, BOOL, ITextRangeProvider** found) override {
        // A null range with S_OK tells the client that nothing was found.
        if (found) *found = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE FindText(BSTR wanted, BOOL backward, BOOL ignoreCase, ITextRangeProvider** found) override {
        if (!found) return E_POINTER;
        *found = nullptr;
        if (!wanted) return E_INVALIDARG;
        // A BSTR's length in bytes stands before its first character.
        const UINT bytes = reinterpret_cast<const UINT*>(wanted)[-1];
        // The length is in bytes, so it is halved for 16-bit characters; taking it from the prefix
        // keeps zero characters inside the text.
        std::u16string what(reinterpret_cast<const char16_t*>(wanted), bytes / sizeof(char16_t));
        return withText([&](const std::u16string& text) {
            // Cutting out the range's own text first keeps matches from reaching past its ends.
            std::u16string within = text.substr(span_.start, span_.end - span_.start);
            if (ignoreCase) {
                // Lowering goes one character at a time and keeps the length, so a match in the
                // lowered text has the same offset in the page's.
                for (auto& ch : within) ch = char16_t(std::towlower(ch));
                for (auto& ch : what) ch = char16_t(std::towlower(ch));
            }
            std::size_t at = backward ? within.rfind(what) : within.find(what);
            // An empty search text would match at once, so it is treated as not found.
            if (at != std::u16string::npos && !what.empty()) {
                // The match is counted from the range's start: in a range from 40, a match at 5
                // begins at offset 45.
                int start = span_.start + int(at);
                *found = newRange(source_, owner_, {start, start + int(what.size())});
            }
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE GetAttributeValue(int, VARIANT* value) override {
        if (!value) return E_POINTER;
        clearVariant(value);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetBoundingRectangles(SAFEARRAY** rectangles) override {
        if (!rectangles) return E_POINTER;
        *rectangles = nullptr;
        return onPage(*source_, [&](const PageFacts& page) {
            std::vector<CellRun> runs = cellsOfSpan(NotePage, span_);
            const AccessLibraries& l = accessLibraries();
            if (!l.safeArrayCreateVector || !l.safeArrayPutElement) return E_FAIL;
            // Four numbers for each run of cells, so three runs make an array of 12.
            SAFEARRAY* array = l.safeArrayCreateVector(VT_R8, 0, ULONG(runs.size() * 4));
            if (!array) return E_OUTOFMEMORY;
            LONG i = 0;
            for (const CellRun& run : runs) {
                RECT r = cellsOnScreen(page, run.col, run.row, run.count);
                // UI Automation wants left, top, width and height in screen pixels, not the right
                // and bottom edges.
                double values[] = {double(r.left), double(r.top), double(r.right - r.left), double(r.bottom - r.top)};
                // `i` runs on across the runs, so the groups of four stand one after another in
                // one flat array.
                for (double& v : values) l.safeArrayPutElement(array, &i, &v), ++i;
            }
            *rectangles = array;
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE GetEnclosingElement(IRawElementProviderSimple** element) override {
        if (!element) return E_POINTER;
        // The client receives a reference of its own, apart from the one this range holds.
        owner_->AddRef();
        *element = owner_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetText(int maxLength, BSTR* out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        return withText([&](const std::u16string& text) {
            int length = span_.end - span_.start;
            // A negative maximum means no limit. A range from 10 to 50 gives 40 characters, or 15
            // when the maximum is 15; a maximum of 0 gives an empty string, not a null one.
            if (maxLength >= 0) length = std::min(length, maxLength);
            *out = newBstr(text.substr(span_.start, length));
            return *out ? S_OK : E_OUTOFMEMORY;
        });
    }
    HRESULT STDMETHODCALLTYPE Move(int unit, int count, int* moved) override {
        if (!moved) return E_POINTER;
        // moveSpan changes span_ in place, and what it returns is the number the client gets as
        // moved.
        return withText([&](const std::u16string& text) {
            *moved = moveSpan(text, span_, unitOf(unit), count);
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(int endpoint, int unit, int count, int* moved) override {
        if (!moved) return E_POINTER;
        return withText([&](const std::u16string& text) {
            *moved = moveEndpoint(text, span_, endpoint == EndpointStart, unitOf(unit), count);
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE MoveEndpointByRange(int endpoint, ITextRangeProvider* target, int targetEndpoint) override {
        // Works on offsets alone, so it needs neither the lock nor a living window.
        const PageRange* them = pageRange(target);
        if (!them) return E_INVALIDARG;
        // Read before span_ is written, because the target may be this same range.
        const int at = end(them->span_, targetEndpoint);
        if (endpoint == EndpointStart) {
            span_.start = at;
            // The other endpoint is pulled along so that start does not pass end: moving the start
            // of 10 to 20 to 30 gives 30 to 30, and moving its end to 5 gives 5 to 5.
            span_.end = std::max(span_.end, at);
        } else {
            span_.end = at;
            span_.start = std::min(span_.start, at);
        }
        return S_OK;
    }
    // The page's selection is its marks, which only keys make.
    HRESULT STDMETHODCALLTYPE Select() override { return InvalidOperation; }
    HRESULT STDMETHODCALLTYPE AddToSelection() override { return InvalidOperation; }
    HRESULT STDMETHODCALLTYPE RemoveFromSelection() override { return InvalidOperation; }
    // The whole page counts as visible, as GetVisibleRanges also says, so there is nothing to
    // scroll.
    HRESULT STDMETHODCALLTYPE ScrollIntoView(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetChildren(SAFEARRAY** children) override {
        if (!children) return E_POINTER;
        *children = unknownArray({});
        return *children ? S_OK : E_OUTOFMEMORY;
    }

private:
    static int end(TextSpan span, int endpoint) { return endpoint == EndpointStart ? span.start : span.end; }
    static const PageRange* pageRange(ITextRangeProvider* range) {
        void* own = nullptr;
        if (!range || FAILED(range->QueryInterface(PageRangeId, &own))) return nullptr;
        // The pointer was stored as a PageRange*, so casting back to that type gives the same
        // object. It came without a reference, so none is released.
        return static_cast<const PageRange*>(own);
    }
    // Fetches the grid's text anew for each call, so units and searches are measured on what the
    // page holds now.
    template <typename Use>
    HRESULT withText(Use use) {
        return onPage(*source_, [&](const PageFacts& page) { return use(gridText(*page.screen, NotePage)); });
    }

    std::shared_ptr<PageSource> source_;
    IRawElementProviderSimple* owner_;
    TextSpan span_;
};

ITextRangeProvider* newRange(std::shared_ptr<PageSource> source, IRawElementProviderSimple* owner, TextSpan span) {
    return new PageRange(std::move(source), owner, span);
}

// One object and one reference count behind three interfaces. It keeps nothing of the page but the
// shared source, so it can be made at any time and handed out many times.
class PageProvider final
    : public ComObject<IRawElementProviderSimple, IValueProvider, ITextProvider> {
public:
    explicit PageProvider(std::shared_ptr<PageSource> source) : source_(std::move(source)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // Each of the three bases has its own IUnknown part. COM tells objects apart by that
        // pointer, so a request for IUnknown must get the same base each time.
        if (id == UnknownId || id == RawProviderId) *out = static_cast<IRawElementProviderSimple*>(this);
        else if (id == ValueProviderId) *out = static_cast<IValueProvider*>(this);
        else if (id == TextProviderId) *out = static_cast<ITextProvider*>(this);
        else return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    // IRawElementProviderSimple
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override {
        // UseComThreading asks UI Automation to respect the COM apartment the provider belongs to
        // when it calls.
        if (!options) return E_POINTER;
        *options = static_cast<ProviderOptions>(ProviderOptions_ServerSideProvider | ProviderOptions_UseComThreading);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (pattern == ValuePattern) *out = static_cast<IValueProvider*>(this);
        else if (pattern == TextPattern) *out = static_cast<ITextProvider*>(this);
        // An unknown pattern is answered with null and S_OK, which means "not supported", and then
        // no reference may be added.
        if (*out) AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* value) override {
        if (!value) return E_POINTER;
        clearVariant(value);
        return onPage(*source_, [&](const PageFacts& page) {
            switch (property) {
            case NameProperty:
                value->vt = VT_BSTR;
                value->bstrVal = newBstr(pageName(*source_, page));
                break;
            case ControlTypeProperty:
                value->vt = VT_I4;
                value->lVal = EditControlType;
                break;
            case HasFocusProperty:
                value->vt = VT_BOOL;
                // A VARIANT's true is -1 and not 1, so the flag is translated and not copied.
                value->boolVal = page.focused ? VARIANT_TRUE : VARIANT_FALSE;
                break;
            case FocusableProperty:
            case IsTextPatternProperty:
            case IsValuePatternProperty:
                value->vt = VT_BOOL;
                value->boolVal = VARIANT_TRUE;
                break;
            // Other properties stay VT_EMPTY with S_OK, which tells UI Automation that this
            // provider has no value for them.
            default: break;
            }
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** host) override {
        if (!host) return E_POINTER;
        *host = nullptr;
        // Needs just the window's handle, so it skips onPage: no lock is taken, and the call does
        // not clear the count of unclaimed answers.
        auto fromWindow = accessLibraries().uiaHostProviderFromHwnd;
        HWND window = source_->window;
        if (!window) return NotAvailable;
        // When the library or the function is missing, the host stays null and the call still
        // succeeds.
        return fromWindow ? fromWindow(window, host) : S_OK;
    }

    // IValueProvider: the page is typed over with keys only.
    HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR) override { return InvalidOperation; }
    HRESULT STDMETHODCALLTYPE get_Value(BSTR* value) override {
        if (!value) return E_POINTER;
        *value = nullptr;
        return onPage(*source_, [&](const PageFacts& page) {
            *value = newBstr(pageValue(*page.screen, NotePage));
            return *value ? S_OK : E_OUTOFMEMORY;
        });
    }
    HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* readOnly) override {
        if (!readOnly) return E_POINTER;
        *readOnly = TRUE;
        return S_OK;
    }

    // ITextProvider
    HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** ranges) override {
        return rangeArray(ranges, [&](const PageFacts& page) {
            std::vector<TextSpan> spans = markedSpans(*page.screen, NotePage, NoteMarks);
            // Without marks the caret's own span is given, so the client can still learn where the
            // caret is.
            if (spans.empty()) spans.push_back(caretSpan(NotePage, page.caret.col, page.caret.row));
            return spans;
        });
    }
    HRESULT STDMETHODCALLTYPE GetVisibleRanges(SAFEARRAY** ranges) override {
        return rangeArray(ranges, [&](const PageFacts&) {
            // The page is shown as a whole, so the visible text is one range over the full grid.
            return std::vector<TextSpan>{{0, gridLength(NotePage)}};
        });
    }
    HRESULT STDMETHODCALLTYPE RangeFromChild(IRawElementProviderSimple*, ITextRangeProvider** range) override {
        if (range) *range = nullptr;
        return E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE RangeFromPoint(AutomationPoint point, ITextRangeProvider** range) override {
        if (!range) return E_POINTER;
        *range = nullptr;
        return onPage(*source_, [&](const PageFacts& page) {
            // Takes the point from the screen into the client area; dividing by the scale then
            // gives note pixels. With the origin at 200 and scale 2, a point at 260 becomes 60 and
            // then 30. The range made from it is empty, with both ends at that offset.
            const int x = int(point.x) - page.origin.x, y = int(point.y) - page.origin.y;
            const int at = offsetAtPoint(NotePage, x / page.scale, y / page.scale);
            *range = newRange(source_, this, {at, at});
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_DocumentRange(ITextRangeProvider** range) override {
        if (!range) return E_POINTER;
        *range = nullptr;
        return onPage(*source_, [&](const PageFacts&) {
            *range = newRange(source_, this, {0, gridLength(NotePage)});
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_SupportedTextSelection(int* kind) override {
        // Several, because GetSelection can return more than one marked span.
        if (!kind) return E_POINTER;
        *kind = SelectionMultiple;
        return S_OK;
    }

private:
    // Shared by GetSelection and GetVisibleRanges. `spans` is called under the lock, and each span
    // becomes a new range that is born with one reference.
    template <typename Spans>
    HRESULT rangeArray(SAFEARRAY** out, Spans spans) {
        if (!out) return E_POINTER;
        *out = nullptr;
        return onPage(*source_, [&](const PageFacts& page) {
            std::vector<IUnknown*> ranges;
            for (TextSpan span : spans(page)) ranges.push_back(newRange(source_, this, span));
            *out = unknownArray(ranges);
            // Runs whether or not the array was made, so a failure leaves no ranges behind.
            for (IUnknown* range : ranges) range->Release();   // the array holds its own
            return *out ? S_OK : E_OUTOFMEMORY;
        });
    }

    std::shared_ptr<PageSource> source_;
};

}  // namespace

// The provider is born with one reference, which the caller owns and must release.
IRawElementProviderSimple* newAutomationProvider(std::shared_ptr<PageSource> source) {
    return new PageProvider(std::move(source));
}
