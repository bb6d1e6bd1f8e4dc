/*
 * Fills the fields of Arguments from the words after a verb, led by that verb's row in the table:
 * the row's member pointers say where each operand and option value goes. One Reader serves one
 * command line; it walks the arguments from left to right, and the first message set ends the
 * walk. Checks that need the whole line run after it. What was read before an error stays in the
 * caller's Arguments, so use them only when the returned message is empty.
 */
#include "notes/command_line.h"

#include <algorithm>

#include "notes/help.h"

namespace {

// Reads one verb's arguments; the message for the first that is wrong, else "".
class Reader {
public:
    Reader(const Verb& rule, Arguments& a) : rule_(rule), a_(a) {}

    std::string read(const std::vector<std::string>& args) {
        bool operandsOnly = false;
        for (std::size_t i = 2; i < args.size() && error_.empty(); ++i) {
            const std::string& arg = args[i];
            // Only the first -- is a switch; a second one is an operand, as is an empty argument.
            if (!operandsOnly && arg == "--") operandsOnly = true;
            else if (operandsOnly || arg == "-" || arg.empty() || arg[0] != '-') operand(arg);
            else option(args, i);
        }
        // The count is asked, not the field, so an empty TEXT counts as given.
        if (error_.empty() && rule_.textRequired && given_ == 0)
            wrong(std::string(rule_.operandNames[0]) + " is required for " + rule_.name);
        if (error_.empty() && !a_.page.empty()) pageNumber();
        return error_;
    }

private:
    void wrong(const std::string& what) {
        error_ = what + " (usage: vintu-notes " + verbUsage(rule_.name) + ")";
    }

    void operand(const std::string& arg) {
        if (given_ == rule_.operands.size()) {
            wrong("one argument too many for " + std::string(rule_.name) + ": " + arg);
            return;
        }
        a_.*rule_.operands[given_++] = arg;
    }

    // -o OUT, -oOUT, --output OUT, --output=OUT, -i, --ignore-case.
    void option(const std::vector<std::string>& args, std::size_t& i) {
        const std::string& arg = args[i];
        const bool isLong = arg.rfind("--", 0) == 0;
        // Only the first = splits, so --output=a=b gives OUT a=b; a short option keeps it, and
        // -o=x gives =x.
        const std::size_t equals = isLong ? arg.find('=') : std::string::npos;
        const std::string name = isLong ? arg.substr(0, equals) : arg.substr(0, 2);
        const VerbOption* found = named(name);
        if (!found) {
            wrong("unknown option " + name + " for " + rule_.name + "; a " +
                  rule_.operandNames[0] + " that starts with - goes after --");
            return;
        }
        const bool attached = isLong ? equals != std::string::npos : arg.size() > 2;
        if (found->flag) {
            if (attached) wrong(name + " takes no value");
            else a_.*found->flag = true;
            return;
        }
        // The next argument is taken whatever it looks like, so in -o --page the OUT is --page;
        // the caller's i moves past it.
        std::string value;
        if (attached) value = arg.substr(isLong ? equals + 1 : 2);
        else if (i + 1 < args.size()) value = args[++i];
        else return wrong(name + " needs " + found->valueName);
        if (readBefore(found)) return wrong(name + " is given twice");
        if (value.empty()) return wrong(name + " needs " + found->valueName + ", not an empty one");
        a_.*found->value = value;
    }

    const VerbOption* named(const std::string& name) const {
        for (const VerbOption& o : rule_.options)
            if ((o.shortName && name == o.shortName) || name == o.longName) return &o;
        return nullptr;
    }

    // Records the option while asking, so call it once per occurrence. Both spellings lead to the
    // same table entry, so -o a --output b counts as twice.
    bool readBefore(const VerbOption* o) {
        const bool again = std::find(valuesRead_.begin(), valuesRead_.end(), o) != valuesRead_.end();
        valuesRead_.push_back(o);
        return again;
    }

    void pageNumber() {
        const bool digits = std::all_of(a_.page.begin(), a_.page.end(),
                                        [](char c) { return c >= '0' && c <= '9'; });
        if (!digits) wrong("--page: a page is a number from 1, not " + a_.page);
    }

    const Verb& rule_;
    Arguments& a_;
    std::size_t given_ = 0;   // operands read
    std::vector<const VerbOption*> valuesRead_;   // the options with a value read so far
    std::string error_;
};

}  // namespace

std::string readArguments(const std::vector<std::string>& args, Arguments& a) {
    const Verb* verb = args.size() > 1 ? verbNamed(args[1]) : nullptr;
    // The help verb has no run function, so here it gets the unknown-verb message.
    if (verb && verb->run) return Reader(*verb, a).read(args);
    return "unknown verb " + (args.size() > 1 ? args[1] : std::string());
}
