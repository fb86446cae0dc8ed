// Linked with the whole of one floor's library and, as usual, the floors
// under it: every symbol the floor's code uses must come from the floor
// itself or from below, or this program fails to link.
int main() { return 0; }
