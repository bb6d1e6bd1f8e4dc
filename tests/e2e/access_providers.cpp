// The page's UI Automation provider called in the process, as UI Automation's core calls it:
// Wine's client cannot reach the Value and Text patterns from another process. It opens the
// note's window on the real window layer, draws a page with a Shift mark and the caret, and
// checks the properties, the Value pattern and the Text pattern's ranges; then it opens the
// window again and checks that the old provider answers "not available".
// Prints one line per failed check and "checks N, failed M"; ends with 0 when none failed.
#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <string>
#include <vector>

#include "display/cell_screen.h"
#include "display/win32/access.h"
#include "display/win32/access_com.h"
#include "display/win32/automation_patterns.h"
#include "display/window.h"
#include "records/note_facts.h"
#include "os/win32/wide.h"

namespace {

int checks = 0, failures = 0;

void check(bool ok, const std::string& what) {
    ++checks;
    if (ok) return;
    ++failures;
    std::printf("failed: %s\n", what.c_str());
}

void checkText(const std::string& got, const std::string& want, const std::string& what) {
    check(got == want, what + ": got \"" + got + "\", expected \"" + want + "\"");
}

std::string taken(BSTR text) {
    std::string out = text ? utf8FromWide(text) : std::string();
    SysFreeString(text);
    return out;
}

constexpr int LineStride = 26;   // 24 cells and CR LF
constexpr HRESULT NotAvailable = static_cast<HRESULT>(0x80040201);

// The note's page: blank paper, "hallo wereld" on its first line, "hallo" in Shift's mark,
// the caret drawn on column 3 of row 3 (page 1).
void drawPage(bool marked) {
    setTextGrid(ScreenCols, ScreenRows);
    setColour(TextColour, PaperColour);
    for (int row = 0; row < ScreenRows; ++row) printText(std::string(ScreenCols, ' '), true);
    locate(2, 3);
    printText("hallo wereld");
    if (marked) {
        locate(2, 3);
        setColour(std::nullopt, ShiftMarkColour);
        printText("hallo");
    }
    locate(3, 3);
    setColour(PaperColour, TextColour);
    printText(" ");
    setColour(TextColour, PaperColour);
    showCaretCell(3, 3, 1);
}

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

std::string textOf(ITextRangeProvider* range, int max = -1) {
    BSTR text = nullptr;
    range->GetText(max, &text);
    return taken(text);
}

void checkProperties(IRawElementProviderSimple* element) {
    VARIANT name{}, type{};
    element->GetPropertyValue(30005, &name);   // UIA_NamePropertyId
    element->GetPropertyValue(30003, &type);   // UIA_ControlTypePropertyId
    checkText(name.vt == VT_BSTR ? taken(name.bstrVal) : "", "access_providers, page 1", "the name");
    check(type.vt == VT_I4 && type.lVal == 50004, "the control type is Edit");
}

void checkValue(IRawElementProviderSimple* element) {
    IUnknown* pattern = nullptr;
    element->GetPatternProvider(10002, &pattern);   // UIA_ValuePatternId
    check(pattern != nullptr, "the Value pattern");
    if (!pattern) return;
    auto* value = static_cast<IValueProvider*>(static_cast<void*>(pattern));
    BSTR text = nullptr;
    value->get_Value(&text);
    std::string expected = "hallo wereld";
    for (int i = 0; i < 13; ++i) expected += "\r\n";
    checkText(taken(text), expected, "the value");
    BOOL readOnly = FALSE;
    value->get_IsReadOnly(&readOnly);
    check(readOnly == TRUE, "the value is read-only");
    pattern->Release();
}

ITextProvider* textPattern(IRawElementProviderSimple* element) {
    IUnknown* pattern = nullptr;
    element->GetPatternProvider(10014, &pattern);   // UIA_TextPatternId
    return static_cast<ITextProvider*>(static_cast<void*>(pattern));
}

void checkRanges(ITextProvider* text, POINT origin) {
    ITextRangeProvider* document = nullptr;
    text->get_DocumentRange(&document);
    check(textOf(document).size() == 14 * 24 + 13 * 2, "the document range holds the whole grid");
    ITextRangeProvider* line = nullptr;
    document->Clone(&line);
    line->ExpandToEnclosingUnit(3);   // TextUnit_Line
    checkText(textOf(line), "hallo wereld            \r\n", "the first line");
    int moved = 0;
    line->Move(2, 1, &moved);   // TextUnit_Word
    checkText(textOf(line), "wereld            \r\n", "the second word");
    check(moved == 1, "moved by one word");
    line->MoveEndpointByUnit(0, 0, 3, &moved);   // the start, by three characters
    checkText(textOf(line, 3), "eld", "the start moved by three characters");
    std::vector<ITextRangeProvider*> selection;
    SAFEARRAY* array = nullptr;
    text->GetSelection(&array);
    selection = ranges(array);
    check(selection.size() == 1 && textOf(selection[0]) == "hallo", "the selection is the marked word");
    if (!selection.empty()) {
        SAFEARRAY* rectangles = nullptr;
        selection[0]->GetBoundingRectangles(&rectangles);
        double r[4] = {};
        for (LONG i = 0; rectangles && i < 4; ++i) SafeArrayGetElement(rectangles, &i, &r[i]);
        check(r[0] == origin.x + 16 && r[1] == origin.y + 16 && r[2] == 40 && r[3] == 16,
              "the marked word's rectangle");
        if (rectangles) SafeArrayDestroy(rectangles);
    }
    ITextRangeProvider* atPoint = nullptr;
    text->RangeFromPoint({double(origin.x + 4 * 8 + 3), double(origin.y + 16 + 5)}, &atPoint);
    int order = 1;
    if (atPoint) atPoint->CompareEndpoints(0, document, 0, &order);
    check(atPoint && order == 2 && textOf(atPoint).empty(), "the point's range is empty before the third cell");
    for (auto* range : selection) range->Release();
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
    int start = -1, end = -1;
    if (selection.size() == 1) {
        selection[0]->CompareEndpoints(0, document, 0, &start);
        selection[0]->CompareEndpoints(1, document, 0, &end);
    }
    check(start == LineStride && end == LineStride, "without marks the selection is empty at the caret");
    for (auto* range : selection) range->Release();
    document->Release();
}

}  // namespace

int main() {
    if (openWindow(WindowWidth, WindowHeight, 32, MaskShaped) != 0) return 2;
    drawPage(true);
    auto* element = static_cast<IRawElementProviderSimple*>(newPageProvider());
    if (!element) return 2;
    int x = 0, y = 0;
    readWindowPos(x, y);
    checkProperties(element);
    checkValue(element);
    ITextProvider* text = textPattern(element);
    check(text != nullptr, "the Text pattern");
    if (text) {
        checkRanges(text, POINT{x, y});
        checkCaretSelection(text);
    }
    // A new window: the old one's objects answer "not available", and hold nothing of it.
    openWindow(WindowWidth, WindowHeight, 32, MaskShaped);
    VARIANT name{};
    check(element->GetPropertyValue(30005, &name) == NotAvailable, "the old provider is not available");
    ITextRangeProvider* document = nullptr;
    check(text && text->get_DocumentRange(&document) == NotAvailable, "the old Text pattern is not available");
    if (text) text->Release();
    element->Release();
    std::printf("checks %d, failed %d\n", checks, failures);
    return failures == 0 ? 0 : 1;
}
