// vintu-notes: the note's pages outside the note. The command line is read here; the verbs are
// in notes/verbs.cpp and what they ask of the system in notes/system.cpp.
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "notes/system.h"
#include "notes/verbs.h"

namespace {

constexpr char Intro[] =
    "vintu-notes: the note's pages as UTF-8 text and back, and a check of its data file.\n"
    "DATAFILE is the note's own file unless given.";

// The note's own file when none is given, and the message says so.
std::string dataFileOr(const std::string& given) {
    if (!given.empty()) return given;
    std::string path = defaultDataPath();
    std::cerr << "vintu-notes: using " << path << '\n';
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args = utf8Arguments(argc, argv);
    std::vector<char*> pointers;
    for (std::string& arg : args) pointers.push_back(arg.data());

    CLI::App app{Intro, "vintu-notes"};
    app.require_subcommand(1);
    std::string data, out, page, text;
    bool wrap = false, replace = false, force = false, repair = false;

    CLI::App* exportVerb = app.add_subcommand("export", "Writes every page as UTF-8 text");
    exportVerb->add_option("DATAFILE", data, "The data file");
    exportVerb->add_option("-o,--output", out, "The text file (else standard output)");
    exportVerb->add_option("--page", page, "Only page N (from 1)");

    CLI::App* importVerb = app.add_subcommand("import", "Writes a new data file from a text");
    importVerb->add_option("TEXT", text, "The UTF-8 text, pages of 14 lines")->required();
    importVerb->add_option("DATAFILE", data, "The data file to write");
    importVerb->add_flag("--wrap", wrap, "Cuts lines over 24 characters");
    importVerb->add_flag("--replace", replace, "Writes ? for a character code page 437 lacks");
    importVerb->add_flag("--force", force, "Replaces an existing data file, kept as NAME.import.bak");

    CLI::App* checkVerb = app.add_subcommand("check", "Reports what the data file holds");
    checkVerb->add_option("DATAFILE", data, "The data file");
    checkVerb->add_flag("--repair", repair, "Writes a repaired copy beside a damaged file");

    try {
        app.parse(static_cast<int>(pointers.size()), pointers.data());
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "vintu-notes: " << e.what() << " (vintu-notes --help lists the verbs)\n";
        return ExitUsage;
    }

    Messages m{std::cout, std::cerr};
    if (exportVerb->parsed()) return exportNotes(dataFileOr(data), out, page, m);
    if (importVerb->parsed())
        return importNotes(text, dataFileOr(data), {wrap, replace, force}, noteSystem(), m);
    return checkNotes(dataFileOr(data), repair, m, noteSystem());
}
