// vintu-script --appdata DIR [--clip TEXT] [--dpi N] [--screen OUT.ppm] [--cells OUT.txt]
//              [--clip-out OUT.txt] SCRIPT
//
// Runs the note on the stand-in window with the script's input, one line a pass, on a monitor
// of --dpi dots per inch (96 unless given; the screen is the note's own pixels at any). When the
// lines are done it writes --screen (the window's pixels, binary PPM) and --cells (16 lines of
// 28 records code:foreground:background in hex), then presses Esc as a person does, unless the
// note has ended, and writes --clip-out (the clipboard, UTF-8). DIR/_vintu_.dat is then as the
// note leaves it. Exit code 0 when the note ended normally, 1 when it did not, 2 for a usage or
// script error.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include "display/sim/sim.h"
#include "tests/script/script.h"

namespace {

constexpr int UsageError = 2;

// The options that take a value, and the value each was given.
using Options = std::map<std::string, std::string>;
const char* const OptionNames[] = {"--appdata", "--clip", "--dpi", "--screen", "--cells",
                                   "--clip-out"};

bool knownOption(const std::string& arg) {
    for (const char* name : OptionNames)
        if (arg == name) return true;
    return false;
}

bool parseArgs(int argc, char** argv, Options& options, std::string& scriptPath) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (knownOption(arg) && i + 1 < argc) options[arg] = argv[++i];
        else if (scriptPath.empty() && !arg.starts_with("--")) scriptPath = arg;
        else return false;
    }
    return !scriptPath.empty() && options.count("--appdata");
}

bool writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return bool(out);
}

void writeScreen(const Options& options) {
    if (auto it = options.find("--screen"); it != options.end()) sim::writePpm(it->second);
    if (auto it = options.find("--cells"); it != options.end()) writeText(it->second, script::cellsText());
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string scriptPath;
    if (!parseArgs(argc, argv, options, scriptPath)) {
        std::cerr << "usage: vintu-script --appdata DIR [--clip TEXT] [--dpi N] "
                     "[--screen OUT.ppm] [--cells OUT.txt] [--clip-out OUT.txt] SCRIPT\n";
        return UsageError;
    }
    std::ifstream in(scriptPath, std::ios::binary);
    auto steps = in ? script::parseScript(in) : std::nullopt;
    if (!steps) {
        std::cerr << "vintu-script: cannot read the script " << scriptPath << "\n";
        return UsageError;
    }
    script::RunOptions run{.appdata = options["--appdata"]};
    if (options.count("--clip")) run.clipboard = options["--clip"];
    if (options.count("--dpi")) run.dpi = std::atoi(options["--dpi"].c_str());
    run.whenDone = [&options] { writeScreen(options); };
    script::Outcome outcome = script::play(*steps, run);
    if (auto it = options.find("--clip-out"); it != options.end()) writeText(it->second, outcome.clipboard);
    if (!outcome.unknownKey.empty()) {
        std::cerr << "vintu-script: unknown key " << outcome.unknownKey << "\n";
        return UsageError;
    }
    return outcome.exitCode == 0 ? 0 : 1;
}
