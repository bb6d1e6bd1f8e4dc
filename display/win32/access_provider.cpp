// The page's UI Automation provider: control type Edit, the Value pattern holding the page's
// text and the Text pattern (with the caret of its second version) over the page's grid, with
// ranges that move and expand by character, word, line and page and keep the Text pattern's
// contracts. The ranges' arithmetic is display/page_access.h's.
#include <algorithm>
#include <optional>
#include <vector>

#include "display/cp437.h"
#include "display/display_state.h"
#include "display/input_messages.h"
#include "display/platform.h"
#include "display/win32/access_com.h"
#include "display/win32/automation_patterns.h"

// Lets UI Automation clients read one page of text, follow its caret and send it input.
// PageProvider answers for the element, its value and its text, and hands out PageRange objects,
// each a pair of offsets into the grid's text that keeps its provider alive. Provider and ranges
// share one PageSource. Their calls go through onPage or claimed, which take the screen lock,
// count a claim and report when the window has gone. Ranges store no characters: the text is read
// from the screen again at each call. Input travels the other way, as arrow keys from Select and
// dictated text from SetValue.
const IID RawProviderId = {0xd6dd68d1, 0x86fd, 0x4332, {0x86, 0x66, 0x9a, 0xbe, 0xde, 0xa2, 0xd2, 0x4c}};
const IID ValueProviderId = {0xc7935180, 0x6fb3, 0x4201, {0xb1, 0x74, 0x7d, 0xf7, 0x3a, 0xdb, 0xf6, 0x4a}};
const IID TextProviderId = {0x3589c92c, 0x63f3, 0x4367, {0x99, 0xbb, 0xad, 0xa6, 0x53, 0xb7, 0x7c, 0xf2}};
const IID TextProvider2Id = {0x0dc5e6ed, 0x3e16, 0x4bf1, {0x8f, 0x9a, 0xa9, 0x79, 0x87, 0x8b, 0xc1, 0x95}};
const IID TextRangeProviderId = {0x5347ad7b, 0xc355, 0x46f8, {0xaf, 0xf5, 0x90, 0x90, 0x33, 0x58, 0x2f, 0x63}};

namespace {

// UI Automation's numbers.
constexpr int ValuePattern = 10002, TextPattern = 10014, TextPattern2 = 10024;
constexpr int ControlTypeProperty = 30003, NameProperty = 30005, HasFocusProperty = 30008,
              FocusableProperty = 30009, IsTextPatternProperty = 30040, IsValuePatternProperty = 30043,
              ValueProperty = 30045, ValueIsReadOnlyProperty = 30046;
// The text attributes the page carries.
constexpr int BackgroundAttribute = 40001, FontNameAttribute = 40005, ForegroundAttribute = 40008,
              IsReadOnlyAttribute = 40015, SelectionActiveEndAttribute = 40037,
              CaretPositionAttribute = 40038;
constexpr int ActiveEndNone = 0, ActiveEndStart = 1, ActiveEndEnd = 2;
constexpr int CaretPositionUnknown = 0, CaretPositionEndOfLine = 1, CaretPositionBeginningOfLine = 2;
constexpr wchar_t FontName[] = L"VGA 8x16";   // the note's own font, code page 437
constexpr int EditControlType = 50004;
// GetSelection can hand out several ranges, since selectionOf returns a list of spans.
constexpr int SelectionMultiple = 2;
// The code compares endpoints with this value alone, so any other number counts as the end.
constexpr int EndpointStart = 0;
constexpr HRESULT NotAvailable = static_cast<HRESULT>(0x80040201);      // UIA_E_ELEMENTNOTAVAILABLE
constexpr HRESULT InvalidOperation = static_cast<HRESULT>(0x80131509);  // UIA_E_INVALIDOPERATION

// The range objects' own id, by which a range handed back is known for one of the page's.
const IID PageRangeId = {0x6b1f0c2e, 0x4d0a, 0x4f5e, {0x9a, 0x41, 0x76, 0x69, 0x6e, 0x74, 0x75, 0x01}};

// UI Automation's text units (Character, Format, Word, Line, Paragraph, Page, Document) as
// the page's: one format, and a paragraph is a line.
TextUnit unitOf(int unit) {
    switch (unit) {
    case 0: return TextUnit::Character;
    case 2: return TextUnit::Word;
    case 3:
    case 4: return TextUnit::Line;
    // Format (1), Page (5) and Document (6) all become the whole page, and so does a number
    // outside the enumeration.
    default: return TextUnit::Page;
    }
}

// An out VARIANT may arrive uninitialised, so it is overwritten. VariantClear would read the old
// type tag and could free a pointer that was never set.
void clearVariant(VARIANT* v) { *v = VARIANT{}; }

// Runs `read` on the live page with the screen lock held from the check that the window exists
// until `read` returns. The pointer in page.screen is meant for that time only, so `read` must not
// keep it. What `read` returns becomes the call's result.
template <typename Read>
HRESULT onPage(const PageSource& source, Read read) {
    ScreenLockGuard lock;
    PageFacts page = readPage(source, AutomationObject);
    if (!page.alive) return NotAvailable;
    return read(page);
}

// A call that reads nothing of the page still claims, and fails once the window has gone.
HRESULT claimed(const PageSource& source) {
    ScreenLockGuard lock;
    return claim(source, AutomationObject) ? S_OK : NotAvailable;
}

// UI Automation's value for an attribute a text does not carry.
HRESULT notSupported(VARIANT* value) {
    auto reserved = accessLibraries().uiaGetReservedNotSupportedValue;
    IUnknown* unknown = nullptr;
    // Without the reserved value the VARIANT stays empty and the call still succeeds. With it, the
    // reference received from UI Automation passes to the caller inside the VARIANT.
    if (!reserved || FAILED(reserved(&unknown)) || !unknown) return S_OK;
    value->vt = VT_UNKNOWN;
    value->punkVal = unknown;
    return S_OK;
}

// A colour of the note (0xRRGGBB) as a COLORREF (0x00BBGGRR).
long colorRef(Colour colour) {
    // Swaps the outer two bytes and leaves green in place: 0x112233 becomes 0x332211.
    return long(((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF));
}

// The cell of an offset; a line end's is its line's last cell.
CellRun cellAt(int offset) {
    // Steps back from the offset until a one-character span covers a cell. A line end covers none,
    // so the offset before it, the line's last cell, answers.
    for (int at = offset; at > 0; --at)
        if (std::vector<CellRun> runs = cellsOfSpan(NotePage, {at, at + 1}); !runs.empty()) return runs.front();
    // Offset 0 has nothing before it, so the loop leaves it out and the grid's first cell is taken
    // directly. front() relies on that cell existing.
    return cellsOfSpan(NotePage, {0, 1}).front();
}

// The caret's path to an offset's cell, as the arrow keys walk it: rows first, then columns.
void walkCaretTo(const CaretCell& caret, int col, int row) {
    constexpr int Up = 0x48FF, Down = 0x50FF, Left = 0x4BFF, Right = 0x4DFF;   // BIOS codes
    // From column 10, row 5 to column 8, row 7 this stores Down, Down, Left, Left. A caret already
    // on the cell stores no key.
    for (int r = caret.row; r != row; r += r < row ? 1 : -1) storeKey(r < row ? Down : Up);
    for (int c = caret.col; c != col; c += c < col ? 1 : -1) storeKey(c < col ? Right : Left);
}

// Makes a COM array of the objects, or null when the array functions are not loaded or the array
// cannot be made. An empty list gives an array of no elements, which is different from null. The
// array takes its own reference to each object, so the caller still has to release the ones it
// holds.
SAFEARRAY* unknownArray(const std::vector<IUnknown*>& items) {
    const AccessLibraries& l = accessLibraries();
    if (!l.safeArrayCreateVector || !l.safeArrayPutElement) return nullptr;
    SAFEARRAY* array = l.safeArrayCreateVector(VT_UNKNOWN, 0, ULONG(items.size()));
    // For VT_UNKNOWN the interface pointer itself is passed, not its address as for the doubles in
    // GetBoundingRectangles.
    for (LONG i = 0; array && i < LONG(items.size()); ++i) l.safeArrayPutElement(array, &i, items[i]);
    return array;
}

class PageRange;
ITextRangeProvider* newRange(std::shared_ptr<PageSource> source, IRawElementProviderSimple* owner, TextSpan span);

// One stretch of the page, from span_.start up to but not including span_.end. The methods cut the
// grid's text with these offsets, so start must not pass end and both must lie within the text.
// owner_ is both the enclosing element and the mark by which withPeer tells this page's ranges
// from another's.
class PageRange final : public ComObject<ITextRangeProvider> {
public:
    PageRange(std::shared_ptr<PageSource> source, IRawElementProviderSimple* owner, TextSpan span)
        : source_(std::move(source)), owner_(owner), span_(span) {
        // A client may keep a range after letting go of the provider, so the range holds a
        // reference of its own, given back in the destructor.
        owner_->AddRef();
    }
    ~PageRange() { owner_->Release(); }
    // The caret's own empty range knows the caret's cell, also in the status row.
    void atCaret(const CaretCell& caret) { caret_ = caret; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // The result is dropped: the interfaces can still be asked for after the window has gone,
        // and the methods called on them then report it.
        claimed(*source_);
        // The pointer goes out as a PageRange, the very type withPeer casts it back to. Converting
        // it to an interface pointer here would break that cast.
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
        if (!range) return E_POINTER;
        *range = nullptr;
        if (HRESULT alive = claimed(*source_); FAILED(alive)) return alive;
        auto* copy = new PageRange(source_, owner_, span_);
        // The copy covers the same span, so it keeps the caret's cell too and reports the same
        // rectangle as the original.
        copy->caret_ = caret_;
        *range = copy;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Compare(ITextRangeProvider* other, BOOL* same) override {
        if (!same) return E_POINTER;
        *same = FALSE;
        // Only the offsets are compared. The caret's own range equals an ordinary empty range at
        // the same offset.
        return withPeer(other, [&](const PageRange& them) {
            *same = them.span_ == span_;
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE CompareEndpoints(int endpoint, ITextRangeProvider* target, int targetEndpoint,
                                               int* order) override {
        if (!order) return E_POINTER;
        *order = 0;
        // The sign gives the order and the size the distance in characters: an endpoint at 12
        // against one at 20 gives -8, and equal endpoints give 0.
        return withPeer(target, [&](const PageRange& them) {
            *order = end(span_, endpoint) - end(them.span_, targetEndpoint);
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE ExpandToEnclosingUnit(int unit) override {
        return withText([&](const std::u16string& text) {
            // Expanding to the span the range already has leaves the caret's cell in place, since
            // moved drops it only on a change.
            moved(enclosingUnit(text, span_, unitOf(unit)));
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE FindAttribute(int, VARIANT, BOOL, ITextRangeProvider** found) override {
        if (!found) return E_POINTER;
        *found = nullptr;
        return claimed(*source_);
    }
    HRESULT STDMETHODCALLTYPE FindText(BSTR wanted, BOOL backward, BOOL ignoreCase, ITextRangeProvider** found) override {
        if (!found) return E_POINTER;
        *found = nullptr;
        if (!wanted) return E_INVALIDARG;
        // A BSTR's length in bytes stands before its first character.
        const UINT bytes = reinterpret_cast<const UINT*>(wanted)[-1];
        // The length comes from the prefix, so a zero character inside the string does not cut it
        // short. A prefix of 6 bytes gives 3 characters.
        std::u16string what(reinterpret_cast<const char16_t*>(wanted), bytes / sizeof(char16_t));
        return withText([&](const std::u16string& text) {
            // The search sees only the range's own text, so `at` counts from the range's start. In
            // a range from 100 to 180, a match of 3 characters at 5 becomes the span 105 to 108. A
            // negative `at` means no match: the call succeeds and `found` stays null.
            const int at = findText(text.substr(span_.start, span_.end - span_.start), what, backward, ignoreCase);
            if (at >= 0) *found = newRange(source_, owner_, {span_.start + at, span_.start + at + int(what.size())});
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE GetAttributeValue(int attribute, VARIANT* value) override {
        if (!value) return E_POINTER;
        clearVariant(value);
        return onPage(*source_, [&](const PageFacts& page) { return attributeOf(page, attribute, value); });
    }
    HRESULT STDMETHODCALLTYPE GetBoundingRectangles(SAFEARRAY** rectangles) override {
        if (!rectangles) return E_POINTER;
        *rectangles = nullptr;
        return onPage(*source_, [&](const PageFacts& page) {
            std::vector<CellRun> runs = cellsOfSpan(NotePage, span_);
            // The caret can stand in the status row, outside the grid that offsets describe. Its
            // own empty range therefore answers with the cell it remembers, one cell wide, in
            // place of what the offsets would give.
            if (caret_ && span_.start == span_.end) runs = {CellRun{caret_->row, caret_->col, 1}};
            const AccessLibraries& l = accessLibraries();
            if (!l.safeArrayCreateVector || !l.safeArrayPutElement) return E_FAIL;
            // Each run of cells takes four numbers: left, top, width and height, in screen pixels.
            // A range over 3 runs fills 12 elements.
            SAFEARRAY* array = l.safeArrayCreateVector(VT_R8, 0, ULONG(runs.size() * 4));
            if (!array) return E_OUTOFMEMORY;
            LONG i = 0;
            for (const CellRun& run : runs) {
                RECT r = cellsOnScreen(page, run.col, run.row, run.count);
                double values[] = {double(r.left), double(r.top), double(r.right - r.left), double(r.bottom - r.top)};
                // `i` runs on across the runs, so the second run starts at index 4. It must be
                // raised after the element is stored, because the store reads it through its
                // address.
                for (double& v : values) l.safeArrayPutElement(array, &i, &v), ++i;
            }
            *rectangles = array;
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE GetEnclosingElement(IRawElementProviderSimple** element) override {
        if (!element) return E_POINTER;
        *element = nullptr;
        // The element is known without reading the page, so a claim is enough. It still fails once
        // the window has gone, although owner_ itself is alive.
        if (HRESULT alive = claimed(*source_); FAILED(alive)) return alive;
        owner_->AddRef();
        *element = owner_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetText(int maxLength, BSTR* out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // -1 asks for the whole text and is the only negative length accepted.
        if (maxLength < -1) return E_INVALIDARG;
        return withText([&](const std::u16string& text) {
            int length = span_.end - span_.start;
            // The limit only shortens: 10 on a range of 4 characters gives all 4, and 0 gives an
            // empty string, not null.
            if (maxLength >= 0) length = std::min(length, maxLength);
            *out = newBstr(text.substr(span_.start, length));
            return *out ? S_OK : E_OUTOFMEMORY;
        });
    }
    HRESULT STDMETHODCALLTYPE Move(int unit, int count, int* movedBy) override {
        if (!movedBy) return E_POINTER;
        *movedBy = 0;
        return withText([&](const std::u16string& text) {
            if (count == 0) return S_OK;   // zero has no effect
            // moveSpan changes the span it is given, so it works on a copy. moved compares the
            // result with the old span_, which must still be unchanged then.
            TextSpan span = span_;
            *movedBy = moveSpan(text, span, unitOf(unit), count);
            moved(span);
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(int endpoint, int unit, int count, int* movedBy) override {
        if (!movedBy) return E_POINTER;
        *movedBy = 0;
        return withText([&](const std::u16string& text) {
            TextSpan span = span_;
            *movedBy = moveEndpoint(text, span, endpoint == EndpointStart, unitOf(unit), count);
            // Also called when the endpoint could not move; the span is then the same and the
            // caret's cell stays.
            moved(span);
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE MoveEndpointByRange(int endpoint, ITextRangeProvider* target, int targetEndpoint) override {
        return withPeer(target, [&](const PageRange& them) {
            const int at = end(them.span_, targetEndpoint);
            TextSpan span = span_;
            // An endpoint that passes the other takes it along, so the span never turns round.
            // With a range from 10 to 20, a start set to 25 gives 25 to 25, and an end set to 5
            // gives 5 to 5.
            if (endpoint == EndpointStart) span = {at, std::max(span.end, at)};
            else span = {std::min(span.start, at), at};
            moved(span);
            return S_OK;
        });
    }
    // An empty range places the caret as the arrow keys would; the page's marks are made by
    // keys only.
    HRESULT STDMETHODCALLTYPE Select() override {
        return onPage(*source_, [&](const PageFacts& page) {
            if (span_.start != span_.end) return InvalidOperation;
            // An offset at a line end has no cell of its own, so the caret is sent to that line's
            // last cell.
            const CellRun cell = cellAt(span_.start);
            walkCaretTo(page.caret, cell.col, cell.row);
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE AddToSelection() override { return refused(); }
    HRESULT STDMETHODCALLTYPE RemoveFromSelection() override { return refused(); }
    HRESULT STDMETHODCALLTYPE ScrollIntoView(BOOL) override { return claimed(*source_); }
    HRESULT STDMETHODCALLTYPE GetChildren(SAFEARRAY** children) override {
        if (!children) return E_POINTER;
        *children = nullptr;
        if (HRESULT alive = claimed(*source_); FAILED(alive)) return alive;
        *children = unknownArray({});
        return *children ? S_OK : E_OUTOFMEMORY;
    }

private:
    // Counts as a claim, like a call does. answerOnce sees the changed count and makes a new
    // answer for the next asker in place of handing out the last one again.
    void referenced() override { ++source_->claims[AutomationObject]; }
    static int end(TextSpan span, int endpoint) { return endpoint == EndpointStart ? span.start : span.end; }
    HRESULT refused() {
        HRESULT alive = claimed(*source_);
        return FAILED(alive) ? alive : InvalidOperation;
    }
    // A range of this provider's page, else E_INVALIDARG: ranges are peers only of their own.
    template <typename Use>
    HRESULT withPeer(ITextRangeProvider* range, Use use) {
        // The claim comes first, so a window that has gone is reported as such even when the other
        // range is null or foreign.
        if (HRESULT alive = claimed(*source_); FAILED(alive)) return alive;
        void* own = nullptr;
        // A range of some other make does not know this id and refuses it. Success hands over no
        // reference, so there is nothing to release here, and `own` is used only during this call,
        // while the caller holds the range.
        if (!range || FAILED(range->QueryInterface(PageRangeId, &own))) return E_INVALIDARG;
        const auto* them = static_cast<const PageRange*>(own);
        // Two providers have separate pages, and offsets into one mean nothing in the other.
        if (them->owner_ != owner_) return E_INVALIDARG;
        return use(*them);
    }
    // Builds the grid's text from the screen for this one call and passes it to `use`. The text is
    // a temporary, so `use` must copy what it keeps.
    template <typename Use>
    HRESULT withText(Use use) {
        return onPage(*source_, [&](const PageFacts& page) { return use(gridText(*page.screen, NotePage)); });
    }
    // A range that moved is no longer the caret's own.
    void moved(TextSpan span) {
        // The caret's cell survives only while the span is the one it was given with. A cell kept
        // after a move would make GetBoundingRectangles report the old place for an empty range.
        if (!(span == span_)) caret_.reset();
        span_ = span;
    }
    // Fills `value`, which the caller has already emptied. The colours come from the range's first
    // cell alone, while the caret position and the active end describe the page's caret and marks,
    // whatever this range covers.
    HRESULT attributeOf(const PageFacts& page, int attribute, VARIANT* value) const {
        switch (attribute) {
        case IsReadOnlyAttribute:
            value->vt = VT_BOOL;
            value->boolVal = VARIANT_FALSE;
            return S_OK;
        case FontNameAttribute:
            value->vt = VT_BSTR;
            value->bstrVal = newBstr(std::wstring(FontName));
            return S_OK;
        case ForegroundAttribute:
        case BackgroundAttribute: {
            // For a range starting at a line end, the line's last cell gives the colour.
            const CellRun first = cellAt(span_.start);
            const Colour colour = attribute == ForegroundAttribute ? page.screen->cellForeground(first.col, first.row)
                                                                   : page.screen->cellColour(first.col, first.row);
            value->vt = VT_I4;
            value->lVal = colorRef(colour);
            return S_OK;
        }
        case CaretPositionAttribute: {
            const int col = page.caret.col;
            value->vt = VT_I4;
            // The last column is the first plus the width less one: with a first column of 10 and
            // 60 columns it is 69. Columns between the two edges give Unknown.
            value->lVal = col == NotePage.firstCol ? CaretPositionBeginningOfLine
                        : col == NotePage.firstCol + NotePage.cols - 1 ? CaretPositionEndOfLine
                                                                        : CaretPositionUnknown;
            return S_OK;
        }
        case SelectionActiveEndAttribute: {
            const PageSelection marked = copiedSelection(*page.screen, NotePage, NoteMarks, PaperColour,
                                                         page.caret.col, page.caret.row);
            value->vt = VT_I4;
            // Without marks there is no active end. Otherwise the answer depends on which end of
            // the marked text copiedSelection reports as the active one.
            value->lVal = marked.spans.empty() ? ActiveEndNone : marked.activeAtStart ? ActiveEndStart : ActiveEndEnd;
            return S_OK;
        }
        default: return notSupported(value);
        }
    }

    std::shared_ptr<PageSource> source_;
    IRawElementProviderSimple* owner_;
    TextSpan span_;
    std::optional<CaretCell> caret_;
};

ITextRangeProvider* newRange(std::shared_ptr<PageSource> source, IRawElementProviderSimple* owner, TextSpan span) {
    return new PageRange(std::move(source), owner, span);
}

// The element itself, one object behind three interfaces. It keeps no copy of the page, only the
// shared PageSource, so a client may hold it after the window has gone; calls that need the page
// then return NotAvailable.
class PageProvider final
    : public ComObject<IRawElementProviderSimple, IValueProvider, ITextProvider2> {
public:
    explicit PageProvider(std::shared_ptr<PageSource> source) : source_(std::move(source)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        claimed(*source_);
        // Each interface sits at its own address within the object, so every id needs its own
        // cast. IUnknown is always answered through the first interface, because COM takes equal
        // IUnknown pointers as the sign of one object.
        if (id == UnknownId || id == RawProviderId) *out = static_cast<IRawElementProviderSimple*>(this);
        else if (id == ValueProviderId) *out = static_cast<IValueProvider*>(this);
        else if (id == TextProviderId || id == TextProvider2Id) *out = static_cast<ITextProvider2*>(this);
        else return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    // IRawElementProviderSimple
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override {
        // UseComThreading makes UI Automation keep to COM's apartment rules, so an object made in
        // a single-threaded apartment is called on that apartment's thread. The options do not
        // depend on the page, so they are answered even after the window has gone.
        if (!options) return E_POINTER;
        *options = static_cast<ProviderOptions>(ProviderOptions_ServerSideProvider | ProviderOptions_UseComThreading);
        claimed(*source_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (HRESULT alive = claimed(*source_); FAILED(alive)) return alive;
        if (pattern == ValuePattern) *out = static_cast<IValueProvider*>(this);
        else if (pattern == TextPattern || pattern == TextPattern2) *out = static_cast<ITextProvider2*>(this);
        // A pattern the page lacks is no error: the answer is null with S_OK, and no reference is
        // taken.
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
            case ValueProperty:
                value->vt = VT_BSTR;
                value->bstrVal = newBstr(pageValue(*page.screen, NotePage));
                break;
            case ControlTypeProperty:
                value->vt = VT_I4;
                value->lVal = EditControlType;
                break;
            case HasFocusProperty:
                value->vt = VT_BOOL;
                value->boolVal = page.focused ? VARIANT_TRUE : VARIANT_FALSE;
                break;
            case ValueIsReadOnlyProperty:
                value->vt = VT_BOOL;
                value->boolVal = VARIANT_FALSE;
                break;
            case FocusableProperty:
            case IsTextPatternProperty:
            case IsValuePatternProperty:
                value->vt = VT_BOOL;
                value->boolVal = VARIANT_TRUE;
                break;
            // The VARIANT stays empty for other properties, by which UI Automation knows that this
            // provider has no value and looks elsewhere, as to the window's host provider.
            default: break;
            }
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** host) override {
        if (!host) return E_POINTER;
        *host = nullptr;
        if (HRESULT alive = claimed(*source_); FAILED(alive)) return alive;
        // The host provider supplies what belongs to the window itself, such as its place on the
        // screen. Without the function the answer is null with S_OK.
        auto fromWindow = accessLibraries().uiaHostProviderFromHwnd;
        HWND window = source_->window;
        return fromWindow ? fromWindow(window, host) : S_OK;
    }

    // IValueProvider: the page is typed on; a value set is laid at the caret as a paste.
    HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR text) override {
        if (!text) return E_INVALIDARG;
        return onPage(*source_, [&](const PageFacts&) {
            // The value ends at its first zero character, since a plain wide string, unlike a
            // BSTR, brings no length. It is turned into code page 437, the note's character set,
            // before it is dictated.
            const std::u16string value(reinterpret_cast<const char16_t*>(text));
            dictateText(cp437FromClipboard(value));
            return S_OK;
        });
    }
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
        *readOnly = FALSE;
        return claimed(*source_);
    }

    // ITextProvider
    HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** ranges) override {
        // With nothing marked, selectionOf gives the caret's empty span, so a client finds the
        // caret here too.
        return rangeArray(ranges, [&](const PageFacts& page) { return selectionOf(*page.screen, page.caret); });
    }
    HRESULT STDMETHODCALLTYPE GetVisibleRanges(SAFEARRAY** ranges) override {
        return rangeArray(ranges, [&](const PageFacts&) {
            // The whole grid is on show at once, so one range from 0 to the grid's length covers
            // it.
            return std::vector<TextSpan>{{0, gridLength(NotePage)}};
        });
    }
    HRESULT STDMETHODCALLTYPE RangeFromChild(IRawElementProviderSimple*, ITextRangeProvider** range) override {
        if (range) *range = nullptr;
        HRESULT alive = claimed(*source_);
        return FAILED(alive) ? alive : E_INVALIDARG;   // the page has no children
    }
    HRESULT STDMETHODCALLTYPE RangeFromPoint(AutomationPoint point, ITextRangeProvider** range) override {
        if (!range) return E_POINTER;
        *range = nullptr;
        return onPage(*source_, [&](const PageFacts& page) {
            const int x = int(point.x) - page.origin.x, y = int(point.y) - page.origin.y;
            // The point is first taken relative to the window's client area, then divided by the
            // scale to give the note's own pixels. At scale 2 with the origin at 100, a screen x
            // of 500 is 400 in the window and 200 on the note. The range is empty, at the offset
            // found.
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
        if (!kind) return E_POINTER;
        *kind = SelectionMultiple;
        return claimed(*source_);
    }

    // ITextProvider2
    HRESULT STDMETHODCALLTYPE RangeFromAnnotation(IRawElementProviderSimple*, ITextRangeProvider** range) override {
        if (range) *range = nullptr;
        HRESULT alive = claimed(*source_);
        return FAILED(alive) ? alive : E_INVALIDARG;   // the page has no annotations
    }
    HRESULT STDMETHODCALLTYPE GetCaretRange(BOOL* isActive, ITextRangeProvider** range) override {
        if (!isActive || !range) return E_POINTER;
        *isActive = FALSE;
        *range = nullptr;
        return onPage(*source_, [&](const PageFacts& page) {
            *isActive = page.focused ? TRUE : FALSE;
            *range = caretRange(page);
            return S_OK;
        });
    }

private:
    void referenced() override { ++source_->claims[AutomationObject]; }
    PageRange* caretRange(const PageFacts& page) {
        // The span alone would lose a caret in the status row, so the range is also given the
        // caret's cell. The range belongs to the caller, with one reference.
        auto* range = new PageRange(source_, this, caretSpan(NotePage, page.caret.col, page.caret.row));
        range->atCaret(page.caret);
        return range;
    }
    // Turns the spans that `spans` picks from the page into an array of ranges, all under one hold
    // of the screen lock, so the caret and the spans come from the same state of the page.
    template <typename Spans>
    HRESULT rangeArray(SAFEARRAY** out, Spans spans) {
        if (!out) return E_POINTER;
        *out = nullptr;
        return onPage(*source_, [&](const PageFacts& page) {
            const std::vector<TextSpan> list = spans(page);
            const TextSpan atCaret = caretSpan(NotePage, page.caret.col, page.caret.row);
            std::vector<IUnknown*> ranges;
            // The span that matches the caret's becomes the caret's own range, so its rectangle is
            // right in the status row too.
            for (TextSpan span : list)
                ranges.push_back(span == atCaret ? caretRange(page) : newRange(source_, this, span));
            *out = unknownArray(ranges);
            // Each range was made with one reference held here. Releasing it leaves the array as
            // the owner, or destroys the range when no array could be made.
            for (IUnknown* range : ranges) range->Release();   // the array holds its own
            return *out ? S_OK : E_OUTOFMEMORY;
        });
    }

    std::shared_ptr<PageSource> source_;
};

}  // namespace

// The caller owns the provider returned and ends its hold with Release, as accessWindowGone does.
// Ranges still in a client's hands keep the object alive after that.
IRawElementProviderSimple* newAutomationProvider(std::shared_ptr<PageSource> source) {
    return new PageProvider(std::move(source));
}
