// Entry point of the host program.
int main() { return 0; }
