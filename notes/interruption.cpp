#include "notes/interruption.h"

#include <atomic>

#include "os/os.h"

namespace {

std::atomic<int> writers{0};   // WritingFiles alive; more than one when a write holds another
std::atomic<bool> asked{false};

}  // namespace

WritingFile::WritingFile() { ++writers; }

WritingFile::~WritingFile() {
    if (--writers == 0 && asked) endAsInterrupted();
}

bool stopAsked() { return asked; }

bool askToStop() {
    if (writers == 0) return false;
    asked = true;
    return true;
}

bool writerBusy() { return writers > 0; }
