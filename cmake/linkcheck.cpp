// The program each library is linked into whole to check its calls (cmake/layers.cmake).
int main() { return 0; }
