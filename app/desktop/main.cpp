// Placeholder entry point until the runner lands.
int main() { return 0; }
