#include "app/note_file.h"
