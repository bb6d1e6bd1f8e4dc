// Whether anything changed the names in a folder (a file created, deleted or renamed there):
// a cheap question, asked before a write, so that the costly look at the path itself is made
// only when it may tell something new.
#pragma once

#include <cstdint>
#include <string>

class FolderWatch {
public:
    FolderWatch() = default;
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Watches the UTF-8 `folder` from now on, in place of any folder watched before.
    void watch(const std::string& folder);
    // True when a name in the folder may have changed since the last call (or since watch);
    // always true when the folder could not be watched, so that nothing is ever missed.
    bool changed();

private:
    void stop();
    std::intptr_t handle_ = -1;
};
