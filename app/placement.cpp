#include "app/placement.h"
