// The application's main function and its four modes: the state-transition diagram editor
// ("-statetra"), the drawing editor ("-gui"), the text editor ("-text") and, without any of them,
// the command panel.
#pragma once

#include "editor/panelkind.h"

class BaseCmndPanel;

// The exit code of the process: 0, or 1 after a mode's usage error.
int applicationMain();
// Adds "panel_" + language + ".lng" to the current language when such a file is found.
void loadPanelLanguage();
int drawEditorMain();
int textEditorMain();
// Builds the panel's window, opens the command line's files and runs the loop until the panel
// quits; a library error on the way is written on the output, shown (unless it is a signal's or a
// fault's) and the loop goes on.
int runCommandPanel(BaseCmndPanel& panel);
// The drawing editor as the command panel opens it.
PanelEditorKind drawingEditorKind();
