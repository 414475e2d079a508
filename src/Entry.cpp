#include "Main.h"

int main() { return Main::start(); }
