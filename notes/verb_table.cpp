/*
 * Holds the table from which the verbs are parsed, described and run, and a small adapter for each
 * verb that runs. A row's member pointers name the Arguments fields the reader fills; main then
 * calls the row's run, and the adapter hands those fields to the verb's own function together with
 * the standard streams and, for import and check, the system's answers. A data file left out is
 * settled in the adapters, not in the reader, so the default is looked up and announced only once
 * the command line has been accepted.
 */
#include "notes/verb_table.h"

#include <iostream>

#include "notes/browse.h"
#include "notes/system.h"
#include "notes/verbs.h"

namespace {

// One spelling shared by the table's row and HelpVerb, so that main's test for help and the table
// cannot drift apart.
constexpr char HelpName[] = "help";

// The note's own file when none is given, and a note on standard error says so.
std::string dataFileOr(const std::string& given) {
    if (!given.empty()) return given;
    std::string path = defaultDataPath();
    // Goes to standard error so that an export or a find sent down a pipe carries nothing but its
    // own output.
    std::cerr << "vintu-notes: using " << path << '\n';
    return path;
}

Messages messages() { return {std::cout, std::cerr}; }

// An empty out or page means the option was left out, since the reader refuses an empty value for
// either.
int runExport(const Arguments& a) { return exportNotes(dataFileOr(a.data), a.out, a.page, messages()); }

int runImport(const Arguments& a) {
    // The three flags fill the import's options by position. They have the same type, so a swap
    // would still compile and change what --wrap, --replace and --force do.
    return importNotes(a.text, dataFileOr(a.data), {a.wrap, a.replace, a.force}, noteSystem(),
                       messages());
}

int runCheck(const Arguments& a) {
    return checkNotes(dataFileOr(a.data), a.repair, messages(), noteSystem());
}

int runFind(const Arguments& a) {
    // A single operand is the TEXT: "find notes.dat" looks for those words in the default file.
    return findNotes(a.text, dataFileOr(a.data), a.ignoreCase, messages());
}

int runList(const Arguments& a) { return listNotes(dataFileOr(a.data), messages()); }

}  // namespace

const char* const HelpVerb = HelpName;

// Every line of the help fits a console of 80 columns: at most 79 characters.
const std::vector<Verb>& verbs() {
    // The order of the rows is the order of the help and of the verb names. In a row, the operand
    // fields and their names run in parallel, and the bool after them makes the first operand
    // required. A row that runs needs at least one operand name, because the reader's
    // unknown-option message uses the first. An option gives its short name or nullptr, its long
    // name, then either a value field or a flag field with the other nullptr; one with a value
    // also needs the value's name for the messages.
    static const std::vector<Verb> table = {
        {"export", "export [DATAFILE] [-o OUT] [--page N]", "every page as UTF-8 text",
         "Writes every page, or page N, as UTF-8 text: 14 lines a page without their\n"
         "trailing blanks, pages separated by a line holding only a form feed.\n"
         "  -o, --output OUT  the text file (\"-\" or none: standard output); kept only\n"
         "                    when whole, so Ctrl+C leaves no part of it\n"
         "  --page N          only page N, from 1\n",
         "export -o notes.txt",
         "Exit codes: 0 done, 2 a file cannot be read or written (or is no data file),\n"
         "3 no such page, or OUT is the data file, 4 a wrong command line.\n",
         {&Arguments::data}, {"DATAFILE"}, false,
         {{"-o", "--output", &Arguments::out, nullptr, "OUT"},
          {nullptr, "--page", &Arguments::page, nullptr, "N"}},
         runExport},
        {"import", "import TEXT [DATAFILE] [--wrap] [--replace] [--force]",
         "a new data file from such a text",
         "Writes a new data file from a text (\"-\": standard input) in UTF-8, or in\n"
         "UTF-16 with its byte order mark: every 14 lines, or a form-feed line, start a\n"
         "new page; a tab reaches the next column of eight. It refuses while the note\n"
         "has the file open.\n"
         "  --wrap     lays a line over 24 characters on further lines, broken at a\n"
         "             blank (only a word over 24 characters is cut)\n"
         "  --replace  writes ? for a character code page 437 lacks\n"
         "  --force    replaces an existing data file, keeping it as NAME.import.bak\n"
         "             beside it\n",
         "import notes.txt --force",
         "Exit codes: 0 done, 2 a file cannot be read or written, 3 the text does not\n"
         "fit, the data file exists or the note runs with it, 4 a wrong command line.\n",
         {&Arguments::text, &Arguments::data}, {"TEXT", "DATAFILE"}, true,
         {{nullptr, "--wrap", nullptr, &Arguments::wrap},
          {nullptr, "--replace", nullptr, &Arguments::replace},
          {nullptr, "--force", nullptr, &Arguments::force}},
         runImport},
        {"check", "check [DATAFILE] [--repair]", "what the file holds, and each damaged record",
         "Reads the whole file and says what it holds and each damaged record by page\n"
         "and line. It names a rescue file beside it (a page an exit could not save)\n"
         "and, for a file over 64 MiB, the backup that starts no longer make.\n"
         "  --repair  writes a repaired copy NAME.repaired.dat beside a damaged file;\n"
         "            the file itself is never changed\n",
         "check --repair",
         "Exit codes: 0 the file is sound, 1 it holds damage, 2 a file cannot be read\n"
         "or written, 4 a wrong command line.\n",
         {&Arguments::data}, {"DATAFILE"}, false, {{nullptr, "--repair", nullptr, &Arguments::repair}},
         runCheck},
        {"find", "find TEXT [DATAFILE] [-i]", "every line holding TEXT, as PAGE:LINE:text",
         "Prints every line that holds TEXT as PAGE:LINE:text, the line as export\n"
         "writes it. A line end reads as a blank: where TEXT runs on from one line into\n"
         "the next, both lines' text follows PAGE:LINE: of the first, a blank between.\n"
         "  -i, --ignore-case  a capital letter matches its small letter and back (A to\n"
         "                     Z and the accented Latin letters)\n",
         "find \"phone\" -i",
         "Exit codes: 0 a line found, 1 none (or no line can hold TEXT), 2 a file\n"
         "cannot be read, 4 a wrong command line.\n",
         {&Arguments::text, &Arguments::data}, {"TEXT", "DATAFILE"}, true,
         {{"-i", "--ignore-case", nullptr, &Arguments::ignoreCase}},
         runFind},
        {"list", "list [DATAFILE]", "each page's number and first line",
         "Prints one line a page: its number and its first line that is not blank. A *\n"
         "marks the page that was shown when the note last closed, where it opens.\n",
         "list",
         "Exit codes: 0 done, 2 a file cannot be read, 4 a wrong command line.\n",
         {&Arguments::data}, {"DATAFILE"}, false, {}, runList},
        {HelpName, "help [VERB]", "this help, or one verb's", "Shows the help, or one verb's.\n",
         "help find", "Exit codes: 0 done, 4 no such verb.\n",
         {}, {}, false, {}, nullptr},
    };
    return table;
}

// Matches the exact name, capitals included, and gives nullptr for an unknown one. The table is
// static and const, so the pointer stays good and can be kept. A row found may still have no run
// function, as help's has none; main answers help before it calls run.
const Verb* verbNamed(const std::string& name) {
    for (const Verb& verb : verbs())
        if (name == verb.name) return &verb;
    return nullptr;
}
