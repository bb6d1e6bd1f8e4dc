// The process's DPI awareness and a monitor's DPI, one answer for the note's window and for
// vintu-notes' question of where that window would open. The functions that came after Vista
// are looked up at run time (in USER32, or SHCORE, which came with 8.1) and skipped when
// missing, with an older kind of awareness or the system's DPI in their place. USER32 and
// GDI32 are loaded for the question as well: vintu-notes links no window library.
#pragma once

#include <windows.h>

// Makes the process DPI aware, per monitor where the system can (v2, then v1), else
// system-wide; once per process. An awareness set before, by the manifest, counts as made.
void becomeDpiAware();
// The monitor's own dots per inch; the system's where the system has no per-monitor value
// (or no monitor is given), 96 where neither can be asked.
int monitorDpi(HMONITOR monitor);
