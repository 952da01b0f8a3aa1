// Program entry and toolkit start-up: the entry point, the main wrapper, the fatal path, the
// library's start and exit hooks, the error box and the program launcher.
#pragma once

#include "platform/win32.h"

class String;

// Registers "QorWindow" unless a previous instance did; answers the class atom, 0 on failure.
int registerWindowClass();
// Starts the library (and with it the toolkit), runs the replacement main or userMain, shuts
// the library down; answers the exit code.
int runProgram(int argc, char** argv);
// Reports the message at the fatal level and ends the process.
[[noreturn]] void exitWithMessage(const char* message);
void topLevelInit();
void topLevelExit();
// The log hook: "ZUN Error" box of the severity name and the message; always 1.
int showLibraryError(int severity, const char* message);
// For a program with its own WinMain: handles, window class, library start.
int toolkitEntry(HINSTANCE instance, HINSTANCE previousInstance, int installHandlers);
// Writes a usage error where the one who started the program reads it: the process's own standard
// error, past the console, which then does not hold the program's end.
void writeUsageError(const String& text);
// Starts a program without waiting; 0 when started, else the system's error code.
int startProgram(const String& commandLine);
