// The process environment as the tests change it: one variable set or cleared for a scope, and
// the whole environment taken and put back, so that no test or run leaves a variable behind for
// the tests that follow it in the same process.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace script {

// Sets (a value) or clears (nullopt) one variable for the object's life; the old value, or its
// absence, comes back when the object goes.
class ScopedVariable {
public:
    ScopedVariable(std::string name, const std::optional<std::string>& value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Every variable of the environment as it was when taken.
class EnvironmentSnapshot {
public:
    EnvironmentSnapshot();
    // Sets every variable back to its value then, and clears those that came since.
    void restore() const;

private:
    std::map<std::string, std::string> variables_;
};

}  // namespace script
