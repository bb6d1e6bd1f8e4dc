// Placeholder: the script runner lands with the note application.
int main() { return 0; }
