// The program's entry: the toolkit's entry point starts the class library and calls userMain.
#include "kelvarin/program.h"
#include "platform/win32.h"
#include "statetra/appmain.h"

int userMain(int, char**) { return applicationMain(); }

int main(int argc, char** argv) { return runWinMain(argc, argv, WinMain); }
