// Ctrl+C, Ctrl+Break and the console's close while vintu-notes writes a file. The system's
// handler (os/os.h, on a thread of its own or in a signal handler) asks the writer to
// stop; the writer stops at its next piece, its unfinished copy is removed as on any error, and
// the program then ends as the interrupt would have ended it. Away from a write an interrupt
// ends the program at once, as it always did.
#pragma once

// Held by a verb from before it opens a new file until that file is kept or removed: declare
// it before the WholeFile, so that the copy is gone before this ends the program.
class WritingFile {
public:
    WritingFile();
    ~WritingFile();   // ends the program as interrupted when a stop was asked meanwhile
    WritingFile(const WritingFile&) = delete;
    WritingFile& operator=(const WritingFile&) = delete;
};

// True once an interrupt asked the writer to stop: the writer writes no further piece and
// keeps nothing.
bool stopAsked();

// For the system's handler, safe in a signal handler: false when no file is being written (the
// interrupt may end the program at once), else the stop is asked.
bool askToStop();
// For the system's handler: true while a writer has not yet come to its end.
bool writerBusy();
