// The program of a layer probe: it does nothing; linking it is the test.
int main() { return 0; }
