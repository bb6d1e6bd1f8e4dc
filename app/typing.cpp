#include "app/typing.h"
