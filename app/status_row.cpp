#include "app/status_row.h"
