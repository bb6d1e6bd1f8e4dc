// Resource numbers shared by vintu.rc and the code that loads the resources.
#pragma once

#define VINTU_ICON 1
