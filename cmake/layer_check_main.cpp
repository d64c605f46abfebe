// The program a library is linked into on its own, to prove it calls only what it links.
int main() { return 0; }
