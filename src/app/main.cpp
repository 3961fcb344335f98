#include <cstdio>
int main() { std::puts("Sparkle Spa"); return 0; }
