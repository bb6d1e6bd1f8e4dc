// Placeholder: the script runner lands with the note application.
