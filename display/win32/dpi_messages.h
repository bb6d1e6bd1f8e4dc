// The system's DPI messages by their numbers, for headers of Windows versions that lack them:
// the window handles them, and the tests send them as another program would.
#pragma once

#include <windows.h>

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif
#ifndef WM_GETDPISCALEDSIZE
#define WM_GETDPISCALEDSIZE 0x02E4
#endif
