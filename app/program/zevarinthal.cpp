// The program Zevarinthal: everything it does starts in RunZevarinthal.
#include "Zevarinthal.h"

int main(int argc, char** argv) { return zv::RunZevarinthal(argc, argv); }
