#include "app/selection.h"
