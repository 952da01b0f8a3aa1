// The entry of a Windows program: WinMain, called by main through runWinMain.
#pragma once

#include "platform/win32/types.h"

// The program's entry as the toolkit writes it.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);
typedef int(WINAPI* WinMainFunction)(HINSTANCE, HINSTANCE, LPSTR, int);

// What a program's main(argc, argv) calls: keeps argc and argv (as __argc and __argv), makes a
// non-zero instance handle, joins the arguments after the program name into the command line and
// calls `entry` with previous instance 0 and SW_SHOWDEFAULT; answers its result. A program that
// never calls it (a test) runs with __argc 0 and no instance handle.
int runWinMain(int argc, char** argv, WinMainFunction entry);
extern int __argc;
extern char** __argv;
