// The page's UI Automation provider called in the process, as UI Automation's core calls it:
// Wine's client cannot reach the Value and Text patterns from another process, and Wine's
// raising functions do nothing, so the raising is recorded here in their place. It opens the
// note's window on the real window layer and checks, in turn:
//   - the properties, the Value pattern and the Text pattern's ranges on a drawn page;
//   - what a reader is told: one Name change and one notification in the screen's words per
//     page turn, F1, `!` on and off, F3, F2 and copy; one Value change per TextChanged;
//   - the Text pattern's contracts, one line of a table each, with the answer they name;
//   - the note's own keys (the real application on this window): the caret range and the
//     selection beside what Ctrl+C copies, Select placing the caret, SetValue laying a paste;
//   - "not available" from every object once its window has gone.
// Prints the tables and one line per failed check, then "checks N, failed M"; ends with 0 when
// none failed.
#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/main_loop.h"
#include "app/typing.h"
#include "display/cell_screen.h"
#include "display/input.h"
#include "display/input_messages.h"
#include "display/platform.h"
#include "display/win32/access.h"
#include "display/win32/access_com.h"
#include "display/win32/automation_patterns.h"
#include "display/win32/key_state.h"
#include "display/window.h"
#include "records/note_facts.h"
#include "os/win32/wide.h"

namespace {

int checks = 0, failures = 0;

// A failed check is printed and counted but does not stop the run, so one run tells every failure
// it reaches; main turns the count into the exit code.
void check(bool ok, const std::string& what) {
    ++checks;
    if (ok) return;
    ++failures;
    std::printf("failed: %s\n", what.c_str());
}

void checkText(const std::string& got, const std::string& want, const std::string& what) {
    check(got == want, what + ": got \"" + got + "\", expected \"" + want + "\"");
}

// Takes ownership of the string and frees it, so the caller must not use it afterwards. A null
// string gives "" and is harmless to free.
std::string taken(BSTR text) {
    std::string out = text ? utf8FromWide(text) : std::string();
    SysFreeString(text);
    return out;
}

std::string hex(HRESULT result) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(result));
    return text;
}

// Offsets in the document range follow from this: a cell lies at (row - 2) * 26 + (column - 3),
// since the writing starts at column 3 of row 2. The caret drawn on column 3 of row 4 is therefore
// at 52.
constexpr int LineStride = 26;   // 24 cells and CR LF
constexpr HRESULT NotAvailable = static_cast<HRESULT>(0x80040201);      // UIA_E_ELEMENTNOTAVAILABLE
constexpr HRESULT InvalidOperation = static_cast<HRESULT>(0x80131509);  // UIA_E_INVALIDOPERATION
constexpr int NameProperty = 30005, ValueProperty = 30045;
constexpr int TextChangedEvent = 20015;
constexpr int CharacterUnit = 0, WordUnit = 2, LineUnit = 3;
constexpr int Start = 0, End = 1;
const std::string Title = "access_providers";

// ---- The recorder in place of UI Automation's raising functions.
std::mutex recordLock;
// One line per raised call, in the order they came. The window thread adds lines while the main
// thread reads them, so it is touched only under recordLock.
std::vector<std::string> record;

void note(const std::string& line) {
    std::lock_guard<std::mutex> lock(recordLock);
    record.push_back(line);
}

std::string textOfVariant(const VARIANT& v) { return v.vt == VT_BSTR && v.bstrVal ? utf8FromWide(v.bstrVal) : ""; }

HRESULT WINAPI recordEvent(IRawElementProviderSimple*, int event) {
    note("event " + std::to_string(event));
    return S_OK;
}
// A Name change keeps its new text, because the checks compare it; any other property keeps only
// its number, as in "property 30045" for the value.
HRESULT WINAPI recordChange(IRawElementProviderSimple*, int property, VARIANT, VARIANT after) {
    if (property == NameProperty) note("name " + textOfVariant(after));
    else note("property " + std::to_string(property));
    return S_OK;
}
HRESULT WINAPI recordNotification(IRawElementProviderSimple*, int, int, BSTR words, BSTR) {
    note("say " + (words ? utf8FromWide(words) : std::string()));
    return S_OK;
}

// Puts the recorders in the table's three raising entries and leaves the others as they were
// loaded. It has to run before the first step whose raised calls are counted.
void recordRaising() {
    loadAccessLibraries(true);
    AccessLibraries& l = replaceableAccessLibraries();
    l.uiaRaiseAutomationEvent = recordEvent;
    l.uiaRaiseAutomationPropertyChangedEvent = recordChange;
    l.uiaRaiseNotificationEvent = recordNotification;
}

// What was raised since the last call, once the window thread has told it all: the record
// holds at least `expected` lines, and nothing more came for a moment. The pause is the
// application's own, which hands what it drew to the window thread.
std::vector<std::string> raisedSince(std::size_t expected) {
    // Looks every 20 ms, for 3 seconds at most. It stops early only when enough lines are there,
    // none came since the last look and 200 ms have been counted, so even a step that expects
    // nothing waits long enough to catch an unwanted line. After the full time it returns what
    // there is, and the caller's counts fail.
    std::size_t seen = 0;
    for (int waited = 0; waited < 3000; waited += 20) {
        sleepMs(20);
        // The lock is taken after the sleep and dropped at the end of each turn, so the recorders
        // can add lines while this thread sleeps.
        std::lock_guard<std::mutex> lock(recordLock);
        if (record.size() >= expected && record.size() == seen && waited >= 200) break;
        seen = record.size();
    }
    std::lock_guard<std::mutex> lock(recordLock);
    std::vector<std::string> out;
    // The swap also empties the record, so the next step counts only its own lines.
    out.swap(record);
    return out;
}

// rfind from position 0 matches only at the start of a line, so a prefix that turns up later in a
// spoken text does not count.
int countOf(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const auto& line : lines) n += line.rfind(prefix, 0) == 0;
    return n;
}

std::string firstOf(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const auto& line : lines)
        if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
    return "";
}

// ---- The window and its objects.
HWND noteWindow() {
    // The callback must be a plain function pointer and so can capture nothing; the result travels
    // through the LPARAM instead. It stays null when no window matches.
    struct Found {
        HWND window = nullptr;
    } found;
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            DWORD pid = 0;
            GetWindowThreadProcessId(window, &pid);
            char name[16] = {};
            GetClassNameA(window, name, sizeof name);
            // The process is compared as well as the class, so that a note the user has open is
            // not taken for the one under test. Returning FALSE ends the search at the first
            // match.
            if (pid != GetCurrentProcessId() || std::string(name) != "vintu") return TRUE;
            reinterpret_cast<Found*>(param)->window = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.window;
}

// A question as a reader asks it, so that the window tells from now on.
void askAsAReader() {
    SendMessageA(noteWindow(), WM_GETOBJECT, 0, -25);   // UiaRootObjectId
}

// The note's page: blank paper, "hallo wereld" on its first line and "café" on the second,
// "hallo" in Shift's mark where `marked`, the caret drawn on column 3 of row 4 (page 1).
void drawPage(bool marked, bool caret = true) {
    // Every cell is printed blank first, so nothing from an earlier step stays in the text the
    // checks compare. Mind the order of arguments: locate takes the row first, showCaretCell the
    // column.
    setTextGrid(ScreenCols, ScreenRows);
    setColour(TextColour, PaperColour);
    for (int row = 0; row < ScreenRows; ++row) printText(std::string(ScreenCols, ' '), true);
    locate(2, 3);
    printText("hallo wereld");
    locate(3, 3);
    // 0x82 is "é" in code page 437, the form the screen is written in; the checks expect it back
    // as UTF-8.
    printText("caf\x82");
    if (marked) {
        locate(2, 3);
        setColour(std::nullopt, ShiftMarkColour);
        printText("hallo");
    }
    // freshPage leaves the caret out, because there the application draws its own from its state.
    if (!caret) return;
    locate(4, 3);
    // The caret's cell is a blank in swapped colours. The colours are put back afterwards, since
    // later printing, such as the typed letters, uses whatever was set last.
    setColour(PaperColour, TextColour);
    printText(" ");
    setColour(TextColour, PaperColour);
    showCaretCell(3, 4, 1);
}

// Takes over the array and destroys it; the caller owns the ranges returned and must release them.
// QueryInterface gives each range a reference of its own, so it outlives both the item released
// here and the array. The bounds start at 0 and -1, so the loop does not run if they cannot be
// read. A null array gives an empty list.
std::vector<ITextRangeProvider*> ranges(SAFEARRAY* array) {
    std::vector<ITextRangeProvider*> out;
    LONG low = 0, high = -1;
    if (!array) return out;
    SafeArrayGetLBound(array, 1, &low);
    SafeArrayGetUBound(array, 1, &high);
    for (LONG i = low; i <= high; ++i) {
        IUnknown* item = nullptr;
        SafeArrayGetElement(array, &i, &item);
        ITextRangeProvider* range = nullptr;
        if (item && SUCCEEDED(item->QueryInterface(TextRangeProviderId, reinterpret_cast<void**>(&range))))
            out.push_back(range);
        if (item) item->Release();
    }
    SafeArrayDestroy(array);
    return out;
}

void releaseAll(std::vector<ITextRangeProvider*>& list) {
    for (auto* range : list) range->Release();
    list.clear();
}

std::string textOf(ITextRangeProvider* range, int max = -1) {
    BSTR text = nullptr;
    range->GetText(max, &text);
    return taken(text);
}

// Reads the answer of CompareEndpoints as a distance in characters, not just as an order, so the
// range's place can be compared with a number: 2 for a range that starts before the third cell. A
// failed call leaves the -1 unless it writes something else.
int startOf(ITextRangeProvider* range, ITextRangeProvider* document) {
    int order = -1;
    range->CompareEndpoints(Start, document, Start, &order);
    return order;
}

// Four numbers for each rectangle: left, top, width and height, in screen pixels. A failed call
// gives an empty list, which fails the size checks of the callers.
std::vector<double> rectanglesOf(ITextRangeProvider* range) {
    SAFEARRAY* array = nullptr;
    std::vector<double> out;
    if (FAILED(range->GetBoundingRectangles(&array)) || !array) return out;
    LONG low = 0, high = -1;
    SafeArrayGetLBound(array, 1, &low);
    SafeArrayGetUBound(array, 1, &high);
    for (LONG i = low; i <= high; ++i) {
        double v = 0;
        SafeArrayGetElement(array, &i, &v);
        out.push_back(v);
    }
    SafeArrayDestroy(array);
    return out;
}

// The provider hands out the pattern as an IUnknown that already points at the asked interface, so
// it is cast through void* with no QueryInterface. The id and the Pattern type must therefore
// belong together, as 10014 and ITextProvider do; nothing here would notice a mismatch. The caller
// owns the reference, and the result is null when the provider gives no such pattern.
template <typename Pattern>
Pattern* patternOf(IRawElementProviderSimple* element, int id) {
    IUnknown* pattern = nullptr;
    element->GetPatternProvider(id, &pattern);
    return static_cast<Pattern*>(static_cast<void*>(pattern));
}

// ---- The page drawn by hand.
void checkProperties(IRawElementProviderSimple* element) {
    VARIANT name{}, type{};
    element->GetPropertyValue(NameProperty, &name);
    element->GetPropertyValue(30003, &type);   // UIA_ControlTypePropertyId
    checkText(name.vt == VT_BSTR ? taken(name.bstrVal) : "", Title + ", page 1", "the name");
    check(type.vt == VT_I4 && type.lVal == 50004, "the control type is Edit");
}

void checkValue(IRawElementProviderSimple* element) {
    auto* value = patternOf<IValueProvider>(element, 10002);   // UIA_ValuePatternId
    check(value != nullptr, "the Value pattern");
    if (!value) return;
    BSTR text = nullptr;
    value->get_Value(&text);
    // One line end after the first line and twelve after the second make 13, which is 14 lines.
    // The value leaves out the blanks at the end of a line, while the ranges in checkRanges keep
    // them.
    std::string expected = "hallo wereld\r\ncafé";
    for (int i = 0; i < 12; ++i) expected += "\r\n";
    checkText(taken(text), expected, "the value");
    BOOL readOnly = TRUE;
    value->get_IsReadOnly(&readOnly);
    check(readOnly == FALSE, "the page is typed on: not read-only");
    value->Release();
}

void checkRanges(ITextProvider* text, POINT origin) {
    ITextRangeProvider* document = nullptr;
    text->get_DocumentRange(&document);
    // One character a cell and CR LF a line end; "é" takes two bytes of UTF-8.
    check(textOf(document).size() == 14 * 24 + 13 * 2 + 1, "the document range holds the whole grid");
    ITextRangeProvider* line = nullptr;
    // The work is done on a clone, so that the document range stays whole as the fixed point
    // startOf measures from.
    document->Clone(&line);
    line->ExpandToEnclosingUnit(LineUnit);
    checkText(textOf(line), "hallo wereld            \r\n", "the first line");
    int moved = 0;
    // The same range is carried along: from the whole first line to its second word, whose unit
    // takes in the blanks and line end after it, and then to a start three characters on, where
    // "wereld" has become "eld".
    line->Move(WordUnit, 1, &moved);
    checkText(textOf(line), "wereld            \r\n", "the second word");
    check(moved == 1, "moved by one word");
    line->MoveEndpointByUnit(Start, CharacterUnit, 3, &moved);
    checkText(textOf(line, 3), "eld", "the start moved by three characters");
    SAFEARRAY* array = nullptr;
    text->GetSelection(&array);
    std::vector<ITextRangeProvider*> selection = ranges(array);
    // What a copy takes: the marked word and the caret's cell.
    check(selection.size() == 2 && textOf(selection[0]) == "hallo" && textOf(selection[1]) == " ",
          "the selection is the marked word and the caret's cell");
    if (!selection.empty()) {
        // A cell is 8 by 16 pixels. The word starts at column 3 of row 2, so it lies 2 * 8 = 16 to
        // the right and 1 * 16 = 16 down, and its five letters are 40 wide.
        std::vector<double> r = rectanglesOf(selection[0]);
        check(r.size() == 4 && r[0] == origin.x + 16 && r[1] == origin.y + 16 && r[2] == 40 && r[3] == 16,
              "the marked word's rectangle");
    }
    ITextRangeProvider* atPoint = nullptr;
    // The point is on the screen, hence the window's origin. It falls 3 pixels into the cell at
    // column 5 of row 2, the third of its line, so the offset is 2.
    text->RangeFromPoint({double(origin.x + 4 * 8 + 3), double(origin.y + 16 + 5)}, &atPoint);
    check(atPoint && startOf(atPoint, document) == 2 && textOf(atPoint).empty(),
          "the point's range is empty before the third cell");
    releaseAll(selection);
    if (atPoint) atPoint->Release();
    line->Release();
    document->Release();
}

void checkCaretSelection(ITextProvider* text) {
    drawPage(false);
    SAFEARRAY* array = nullptr;
    text->GetSelection(&array);
    std::vector<ITextRangeProvider*> selection = ranges(array);
    ITextRangeProvider* document = nullptr;
    text->get_DocumentRange(&document);
    // Both stay -1 when there is not exactly one range, so the check below then fails instead of
    // reading a range that is not there.
    int start = -1, end = -1;
    if (selection.size() == 1) {
        selection[0]->CompareEndpoints(Start, document, Start, &start);
        selection[0]->CompareEndpoints(End, document, Start, &end);
    }
    check(start == 2 * LineStride && end == 2 * LineStride, "without marks the selection is empty at the caret");
    releaseAll(selection);
    document->Release();
}

// ---- What a reader is told: one step of the screen, then its Name changes and words.
struct Told {
    const char* step;
    int names;            // Name changes
    const char* name;     // the name after them
    const char* words;    // the one notification's words; "" none
};

// The name is compared only when a Name change is expected, and then in full: for the page turn,
// "access_providers, page 2". Where no words are expected, a notification of any kind is a
// failure.
void checkTold(const Told& want, const std::vector<std::string>& got) {
    std::printf("  %-22s names %d  says \"%s\"\n", want.step, countOf(got, "name "), firstOf(got, "say ").c_str());
    check(countOf(got, "name ") == want.names, std::string(want.step) + ": Name changes");
    if (want.names > 0) checkText(firstOf(got, "name "), Title + want.name, std::string(want.step) + ": the name");
    check(countOf(got, "say ") == (*want.words ? 1 : 0), std::string(want.step) + ": one notification");
    if (*want.words) checkText(firstOf(got, "say "), want.words, std::string(want.step) + ": the words");
}

// Opening a window gives a new surface, so the page is drawn again. It comes back on page 1, the
// page it was on, which is why the F3 and F2 steps expect no Name change.
void reopen(int flags) {
    openWindow(WindowWidth, WindowHeight, 32, flags);
    drawPage(false);
}

void checkWhatAReaderIsTold() {
    std::printf("what a reader is told:\n");
    // The window is asked once before anything is counted, and whatever the earlier checks raised
    // is then thrown away, so the first step starts from an empty record.
    askAsAReader();
    raisedSince(0);
    // The steps build on each other and must keep their order. F1 expects one Name change back to
    // page 1 only because the page turn before it left page 2, and "! off" can change the name
    // only because "! on" did so before.
    struct Step {
        Told told;
        void (*act)();
    } steps[] = {
        {{"page turn", 1, ", page 2", "page 2"}, [] { showCaretCell(3, 2, 2); }},
        {{"F1", 1, ", page 1", "help page"}, [] { tellReaders(ReaderNews::HelpPage); showCaretCell(3, 2, 1); }},
        {{"! on", 1, ", page 1, not saved", "not saved"}, [] { tellReaders(ReaderNews::NotSaved); }},
        {{"! off", 1, ", page 1", "saved"}, [] { tellReaders(ReaderNews::Saved); }},
        {{"F3", 0, "", "always on top"}, [] { reopen(MaskShaped | StayOnTop); }},
        {{"F2", 0, "", "ordinary window"}, [] { reopen(MaskShaped); }},
        {{"copy", 0, "", "copied 6 characters"}, [] { tellReaders(ReaderNews::Copied, 6); }},
        {{"a caret move", 0, "", ""}, [] { showCaretCell(4, 2, 1); }},
    };
    for (const Step& step : steps) {
        step.act();
        // The number to wait for is the Name changes plus one for the words: two lines for the
        // page turn, one for the copy, none for a caret move.
        checkTold(step.told, raisedSince(step.told.names + (*step.told.words ? 1 : 0)));
    }
    // Typing: one TextChanged, one Value change each.
    for (const char* typed : {"x", "y"}) {
        // Both letters go to the same cell, the second of "hallo". They differ, so the second one
        // changes the text as well and must be told again.
        locate(2, 4);
        printText(typed);
        showCaretCell(5, 2, 1);
        std::vector<std::string> got = raisedSince(2);
        const int textChanged = countOf(got, "event " + std::to_string(TextChangedEvent));
        const int valueChanged = countOf(got, "property " + std::to_string(ValueProperty));
        std::printf("  %-22s TextChanged %d  Value changes %d\n", (std::string("typing ") + typed).c_str(),
                    textChanged, valueChanged);
        check(textChanged == 1 && valueChanged == 1, std::string("typing ") + typed + ": one of each");
    }
}

// ---- The contracts of the Text pattern's ranges.
struct Contract {
    // The contract in words and the answer it promises, both only for the printed table; the test
    // itself is done by the caller.
    std::string what, documented;
    HRESULT got;
    // Judged apart from the result code, since a code alone may not settle it: a search that finds
    // nothing must give S_OK and also no range.
    bool kept;
};
std::vector<Contract> contracts;

// Each contract is a row of the table and also an ordinary check, so a broken one appears in both
// and counts as a failure.
void contract(const std::string& what, const std::string& documented, HRESULT got, bool kept) {
    contracts.push_back({what, documented, got, kept});
    check(kept, "contract: " + what);
}

// The caller releases the object. Null means that the library has no such function, and the
// attributes that should answer with this object are then counted as broken.
IUnknown* reservedNotSupported() {
    IUnknown* value = nullptr;
    if (auto reserved = accessLibraries().uiaGetReservedNotSupportedValue) reserved(&value);
    return value;
}

void attributeCases(ITextRangeProvider* range) {
    IUnknown* reserved = reservedNotSupported();
    struct Attribute {
        int id;
        const char* name;
        VARTYPE type;   // VT_UNKNOWN: the reserved not-supported value
    } attributes[] = {
        {40015, "IsReadOnly", VT_BOOL},       {40005, "FontName", VT_BSTR},
        {40008, "ForegroundColor", VT_I4},    {40001, "BackgroundColor", VT_I4},
        {40038, "CaretPosition", VT_I4},      {40037, "SelectionActiveEnd", VT_I4},
        {40006, "FontSize", VT_UNKNOWN},      {40007, "FontWeight", VT_UNKNOWN},
        {40014, "IsItalic", VT_UNKNOWN},
    };
    for (const Attribute& a : attributes) {
        VARIANT value{};
        HRESULT result = range->GetAttributeValue(a.id, &value);
        bool kept = SUCCEEDED(result) && value.vt == a.type;
        // The reserved value is one particular object, so the pointer itself is compared and not
        // only the type.
        if (a.type == VT_UNKNOWN) kept = kept && reserved && value.punkVal == reserved;
        if (a.id == 40015) kept = kept && value.boolVal == VARIANT_FALSE;
        if (a.id == 40005) kept = kept && textOfVariant(value) == "VGA 8x16";
        // A COLORREF holds blue, green and red from the high byte down, so this is red 0x22, green
        // 0 and blue 0x99.
        if (a.id == 40008) kept = kept && value.lVal == 0x990022;   // the writing, as a COLORREF
        if (a.id == 40001) kept = kept && value.lVal == 0x99FF99;   // Shift's mark
        std::string documented = a.type == VT_UNKNOWN ? "the reserved not-supported value" : "its value";
        contract(std::string("GetAttributeValue(") + a.name + ")", documented, result, kept);
        // Clears the value only after the checks, since it frees the string or drops the reference
        // they read.
        VariantClear(&value);
    }
    if (reserved) reserved->Release();
}

void checkContracts(IRawElementProviderSimple* element, IRawElementProviderSimple* other) {
    drawPage(true);
    ITextProvider* text = patternOf<ITextProvider>(element, 10014);
    // A second provider of the same window: its ranges cover the same page, yet must be refused as
    // belonging to another provider.
    ITextProvider* foreign = patternOf<ITextProvider>(other, 10014);
    ITextRangeProvider *document = nullptr, *word = nullptr, *theirs = nullptr;
    text->get_DocumentRange(&document);
    document->Clone(&word);
    word->ExpandToEnclosingUnit(WordUnit);
    foreign->get_DocumentRange(&theirs);

    // Starts at -1, so that the 0 tested below must have been written by the call. The word comes
    // back as "hallo " because a word's unit takes in the blank after it.
    int moved = -1;
    HRESULT result = word->Move(WordUnit, 0, &moved);
    contract("Move(word, 0) leaves the range", "S_OK, 0 moved, no effect", result,
             result == S_OK && moved == 0 && textOf(word) == "hallo ");
    attributeCases(word);
    BOOL same = TRUE;
    result = word->Compare(theirs, &same);
    contract("Compare(another provider's range)", "E_INVALIDARG", result, result == E_INVALIDARG);
    int order = 0;
    result = word->CompareEndpoints(Start, theirs, Start, &order);
    contract("CompareEndpoints(another provider's)", "E_INVALIDARG", result, result == E_INVALIDARG);
    result = word->MoveEndpointByRange(Start, theirs, End);
    contract("MoveEndpointByRange(another's)", "E_INVALIDARG", result, result == E_INVALIDARG);
    BSTR out = nullptr;
    // -1 asks for the whole text; any number below it is an invalid argument.
    result = word->GetText(-2, &out);
    contract("GetText(-2)", "E_INVALIDARG", result, result == E_INVALIDARG);
    SysFreeString(out);
    ITextRangeProvider* found = nullptr;
    BSTR wanted = SysAllocString(L"CAFÉ");
    result = document->FindText(wanted, FALSE, TRUE, &found);
    contract("FindText(\"CAFÉ\", ignoreCase)", "the range of \"café\", as find -i folds", result,
             result == S_OK && found && textOf(found) == "café");
    // The pointer is set back to null, so that the next search, which must find nothing, is judged
    // by its own answer.
    if (found) found->Release(), found = nullptr;
    result = document->FindText(wanted, FALSE, FALSE, &found);
    contract("FindText(\"CAFÉ\") with case", "S_OK and no range", result, result == S_OK && !found);
    SysFreeString(wanted);
    // Only an empty range can be selected, because selecting places the caret;
    // checkPlacingAndDictation tests that side.
    result = word->Select();
    contract("Select() of a longer range", "UIA_E_INVALIDOPERATION", result, result == InvalidOperation);

    auto* text2 = patternOf<ITextProvider2>(element, 10024);   // UIA_TextPattern2Id
    ITextRangeProvider* caret = nullptr;
    BOOL active = FALSE;
    // Without the second Text pattern the case gets a failure code and an empty rectangle list, so
    // it is reported as broken and the run goes on. The caret's cell, column 3 of row 4, lies 16
    // to the right and 3 * 16 = 48 down.
    result = text2 ? text2->GetCaretRange(&active, &caret) : E_NOINTERFACE;
    POINT origin{};
    ClientToScreen(noteWindow(), &origin);
    std::vector<double> r = caret ? rectanglesOf(caret) : std::vector<double>{};
    contract("the caret range's bounding rectangle", "the caret's cell", result,
             r.size() == 4 && r[0] == origin.x + 16 && r[1] == origin.y + 48 && r[2] == 8 && r[3] == 16);
    if (caret) caret->Release();
    if (text2) text2->Release();
    theirs->Release();
    foreign->Release();
    word->Release();
    document->Release();
    text->Release();
}

// After the window has gone, every method of a range answers "not available".
void checkGoneRanges(ITextRangeProvider* range, ITextRangeProvider* peer) {
    ITextRangeProvider* out = nullptr;
    BOOL same = FALSE;
    int n = 0;
    VARIANT value{};
    VARIANT none{};
    IRawElementProviderSimple* element = nullptr;
    BSTR text = nullptr;
    // All the calls are made, in this order, while the list is built, before the first answer is
    // checked. The peer must come from the same provider: a foreign range could be refused with
    // E_INVALIDARG, which would hide whether the missing window was noticed.
    const std::pair<const char*, HRESULT> cases[] = {
        {"Clone", range->Clone(&out)},
        {"Compare", range->Compare(peer, &same)},
        {"CompareEndpoints", range->CompareEndpoints(Start, peer, Start, &n)},
        {"MoveEndpointByRange", range->MoveEndpointByRange(Start, peer, End)},
        {"GetAttributeValue", range->GetAttributeValue(40015, &value)},
        {"FindAttribute", range->FindAttribute(40015, none, FALSE, &out)},
        {"GetEnclosingElement", range->GetEnclosingElement(&element)},
        {"ScrollIntoView", range->ScrollIntoView(TRUE)},
        {"GetText", range->GetText(-1, &text)},
        {"Select", range->Select()},
    };
    for (const auto& [what, result] : cases)
        contract(std::string(what) + " after the window went", "UIA_E_ELEMENTNOTAVAILABLE", result,
                 result == NotAvailable);
}

void printContracts() {
    std::printf("the Text pattern's contracts:\n");
    for (const Contract& c : contracts)
        std::printf("  %-40s %-36s %s %s\n", c.what.c_str(), c.documented.c_str(), hex(c.got).c_str(),
                    c.kept ? "kept" : "BROKEN");
}

// ---- The note's own keys on this window: the real application, keys stored as the window
// thread stores them, Shift and Ctrl held in the keyboard state a key message would leave.
constexpr int Right = 0x4DFF, Left = 0x4BFF, Down = 0x50FF, CtrlRight = 0x74FF;
constexpr int CtrlC = 3;

// The high bit of a key's byte means that it is down. The whole table is replaced, so every key
// but these two counts as up.
void holdModifiers(bool shift, bool ctrl) {
    BYTE keyboard[256] = {};
    keyboard[VK_SHIFT] = shift ? 0x80 : 0;
    keyboard[VK_CONTROL] = ctrl ? 0x80 : 0;
    ScreenLockGuard lock;
    keepKeyboardState(keyboard);
}

// The modifiers are set before the key is stored, because the application looks at them when its
// pass handles the key. The inner block drops the screen lock before that pass runs. At the end
// both modifiers are let go, so that later passes see neither.
void press(AppState& s, int code, bool shift, bool ctrl, int times = 1) {
    for (int i = 0; i < times; ++i) {
        holdModifiers(shift, ctrl);
        {
            ScreenLockGuard lock;
            storeKey(code);
        }
        pollPass(s);
    }
    holdModifiers(false, false);
}

// Gives each case the same start: a new window, a state without marks and the caret on column 3 of
// row 2, which is offset 0. The state and the drawn page must agree, so the caret is drawn from
// the state.
void freshPage(AppState& s) {
    openWindow(WindowWidth, WindowHeight, 32, MaskShaped);
    drawPage(false, false);
    s = AppState{};
    s.caretCol = 3;
    s.caretRow = 2;
    drawCaret(s);
    caretToCursor(s);
}

std::string clipboardUtf8() {
    std::string text;
    // Another program may hold the clipboard for a moment, so opening it is tried for about a
    // second. The data stays the clipboard's own: it is locked to be read and not freed.
    for (int tries = 0; tries < 50 && !OpenClipboard(nullptr); ++tries) Sleep(20);
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) text = utf8FromWide(chars);
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

// Run before each copy, so that the text of the case before cannot pass for a new copy.
void emptyClipboard() {
    if (!OpenClipboard(nullptr)) return;
    EmptyClipboard();
    CloseClipboard();
}

// The selection's cells as a copy lays them out: the ranges' texts, line ends left out.
std::string cellsOf(const std::vector<ITextRangeProvider*>& selection) {
    std::string out;
    for (auto* range : selection)
        for (char c : textOf(range))
            if (c != '\r' && c != '\n') out += c;
    return out;
}

void checkKeys() {
    std::printf("the note's keys: the caret range, the selection, Ctrl+C's copy:\n");
    AppState s;
    // Offsets count from the start at 0: five steps right give 5, three back from there give 2,
    // and one step down gives a whole line, 26. Each code goes with Shift where its entry is true
    // and with Ctrl where it is false.
    struct Case {
        const char* keys;
        std::vector<int> codes;
        std::vector<bool> shift;   // per code: Shift held, else Ctrl
        int caret;                 // the caret's offset
        const char* active;        // the selection's active end
    } cases[] = {
        {"Shift+Right x5", {Right, Right, Right, Right, Right}, {true, true, true, true, true}, 5, "end"},
        {"... then Shift+Left x3", {Right, Right, Right, Right, Right, Left, Left, Left},
         {true, true, true, true, true, true, true, true}, 2, "end"},
        {"Shift+Down", {Down}, {true}, LineStride, "end"},
        {"Ctrl+Right x3", {CtrlRight, CtrlRight, CtrlRight}, {false, false, false}, 3, "end"},
    };
    for (const Case& c : cases) {
        freshPage(s);
        // The provider is made after freshPage, not once for all cases, because the new window
        // leaves earlier providers unavailable.
        auto* element = static_cast<IRawElementProviderSimple*>(newPageProvider());
        auto* text2 = patternOf<ITextProvider2>(element, 10024);
        ITextRangeProvider* document = nullptr;
        text2->get_DocumentRange(&document);
        for (std::size_t i = 0; i < c.codes.size(); ++i) press(s, c.codes[i], c.shift[i], !c.shift[i]);
        ITextRangeProvider* caret = nullptr;
        BOOL active = FALSE;
        text2->GetCaretRange(&active, &caret);
        const int caretAt = caret ? startOf(caret, document) : -1;
        SAFEARRAY* array = nullptr;
        text2->GetSelection(&array);
        std::vector<ITextRangeProvider*> selection = ranges(array);
        // Starts out empty, so that a selection without ranges reads as "none" and not as an old
        // answer.
        VARIANT end{};
        if (!selection.empty()) selection[0]->GetAttributeValue(40037, &end);   // SelectionActiveEnd
        const char* activeEnd = end.lVal == 1 ? "start" : end.lVal == 2 ? "end" : "none";
        // The selection is read before Ctrl+C is pressed, so that it shows what the keys alone
        // left and can be set against the copy.
        const std::string selected = cellsOf(selection);
        emptyClipboard();
        press(s, CtrlC, false, true);
        // Gives the copied text time to reach the clipboard.
        Sleep(100);
        const std::string copied = clipboardUtf8();
        std::printf("  %-24s caret %3d  selection \"%s\" (active %s)  Ctrl+C \"%s\"\n", c.keys, caretAt,
                    selected.c_str(), activeEnd, copied.c_str());
        check(caretAt == c.caret, std::string(c.keys) + ": the caret range at " + std::to_string(c.caret));
        checkText(selected, copied, std::string(c.keys) + ": the selection is what Ctrl+C copies");
        checkText(activeEnd, c.active, std::string(c.keys) + ": the active end");
        if (caret) caret->Release();
        releaseAll(selection);
        document->Release();
        text2->Release();
        element->Release();
    }
}

// Select places the caret as the arrow keys would; SetValue lays its text as a paste.
void checkPlacingAndDictation() {
    AppState s;
    freshPage(s);
    auto* element = static_cast<IRawElementProviderSimple*>(newPageProvider());
    auto* text = patternOf<ITextProvider>(element, 10014);
    ITextRangeProvider* document = nullptr;
    text->get_DocumentRange(&document);
    POINT origin{};
    ClientToScreen(noteWindow(), &origin);
    ITextRangeProvider* place = nullptr;   // before the cell (7, 4)
    // The point lies 3 pixels into the cell at column 7 and 5 pixels down row 4.
    text->RangeFromPoint({double(origin.x + 6 * 8 + 3), double(origin.y + 3 * 16 + 5)}, &place);
    int moved = 0;
    HRESULT result = place->Select();
    // Select changes nothing in the state by itself; the application's passes carry it out. From
    // column 3 of row 2 the way is four cells right and two down, six steps, so twelve passes
    // leave room.
    for (int pass = 0; pass < 12; ++pass) pollPass(s);
    contract("Select() of an empty range", "S_OK, the caret there as the arrows move it", result,
             result == S_OK && s.caretCol == 7 && s.caretRow == 4);
    auto* value = patternOf<IValueProvider>(element, 10002);
    result = value->SetValue(L"zon");
    for (int pass = 0; pass < 4; ++pass) pollPass(s);
    ITextRangeProvider* line = nullptr;
    document->Clone(&line);
    // Two lines on from the first is row 4. Its first eight cells are the four blanks of columns 3
    // to 6, "zon" and one blank, and the caret stands after the word, at 7 + 3 = 10.
    line->Move(LineUnit, 2, &moved);
    line->ExpandToEnclosingUnit(LineUnit);
    const std::string third = textOf(line, 8);
    contract("SetValue(\"zon\")", "S_OK, laid at the caret as a paste", result,
             result == S_OK && third == "    zon " && s.caretCol == 10);
    line->Release();
    value->Release();
    place->Release();
    document->Release();
    text->Release();
    element->Release();
}

}  // namespace

// Ends with 2 when the window or the providers cannot be made, apart from the 1 for failed checks.
// The checks on the first two providers come first, because the later ones open the window anew
// and would leave those providers unavailable.
int main() {
    if (openWindow(WindowWidth, WindowHeight, 32, MaskShaped) != 0) return 2;
    recordRaising();
    drawPage(true);
    auto* element = static_cast<IRawElementProviderSimple*>(newPageProvider());
    auto* other = static_cast<IRawElementProviderSimple*>(newPageProvider());
    if (!element || !other) return 2;
    POINT origin{};
    ClientToScreen(noteWindow(), &origin);
    checkProperties(element);
    checkValue(element);
    ITextProvider* text = patternOf<ITextProvider>(element, 10014);
    check(text != nullptr, "the Text pattern");
    if (text) {
        checkRanges(text, origin);
        checkCaretSelection(text);
    }
    checkContracts(element, other);
    checkWhatAReaderIsTold();
    checkKeys();
    checkPlacingAndDictation();
    // A new window: the old one's objects answer "not available", and hold nothing of it.
    ITextRangeProvider *range = nullptr, *peer = nullptr;
    // A provider for the window that is open now, with two ranges taken while it still answers.
    // The next openWindow replaces that window, and the references held here keep the objects
    // alive to be asked afterwards.
    auto* fresh = static_cast<IRawElementProviderSimple*>(newPageProvider());
    auto* freshText = patternOf<ITextProvider>(fresh, 10014);
    freshText->get_DocumentRange(&range);
    range->Clone(&peer);
    openWindow(WindowWidth, WindowHeight, 32, MaskShaped);
    checkGoneRanges(range, peer);
    VARIANT name{};
    check(fresh->GetPropertyValue(NameProperty, &name) == NotAvailable, "the old provider is not available");
    ITextRangeProvider* document = nullptr;
    check(freshText->get_DocumentRange(&document) == NotAvailable, "the old Text pattern is not available");
    // Printed only now, since the cases with the window gone add their rows last.
    printContracts();
    range->Release();
    peer->Release();
    freshText->Release();
    fresh->Release();
    if (text) text->Release();
    element->Release();
    other->Release();
    std::printf("checks %d, failed %d\n", checks, failures);
    return failures == 0 ? 0 : 1;
}
