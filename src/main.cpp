// The program quorvel: runs in the year directory of an installation and takes no arguments.
#include <cstdio>

int main() {
    std::puts("Quorvel - bérszámfejtés és munkaügyi nyilvántartás, 2022. adóév");
    return 0;
}
