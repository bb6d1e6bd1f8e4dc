/*
 * Turns environ into a map of names and values and writes changes back with setenv and unsetenv.
 * Both classes make their changes through one helper in which nullopt means unset, so an absent
 * variable stays distinct from an empty one. Restoring touches just the variables that differ from
 * the snapshot.
 */
#include "tests/script/environment.h"

#include <cstdlib>
#include <cstring>
#include <utility>

extern char** environ;

namespace script {

namespace {

std::map<std::string, std::string> currentVariables() {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; entry && *entry; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        // The first '=' splits the entry, so "A=b=c" becomes A with "b=c".
        if (equals) variables.emplace(std::string(static_cast<const char*>(*entry), equals), equals + 1);
    }
    return variables;
}

void setVariable(const std::string& name, const std::optional<std::string>& value) {
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
    else ::unsetenv(name.c_str());
}

}  // namespace

ScopedVariable::ScopedVariable(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
    // Copied before the change, since setenv may invalidate the pointer getenv returned.
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    setVariable(name_, value);
}

ScopedVariable::~ScopedVariable() { setVariable(name_, old_); }

EnvironmentSnapshot::EnvironmentSnapshot() : variables_(currentVariables()) {}

// Works from a copy of the current variables: setenv and unsetenv change the table that environ
// points to.
void EnvironmentSnapshot::restore() const {
    const auto now = currentVariables();
    for (const auto& [name, value] : now)
        if (!variables_.count(name)) setVariable(name, std::nullopt);
    for (const auto& [name, value] : variables_) {
        const auto found = now.find(name);
        if (found == now.end() || found->second != value) setVariable(name, value);
    }
}

}  // namespace script
