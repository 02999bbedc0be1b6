#pragma once

class Host;

// Save and Close over every open editor, in the order the window list shows
// them.

// Saves each modified editor as Save does, an Untitled one under a name
// asked for; a failed or declined save is told as Save tells it and the
// others are saved all the same.
void SaveAllCommand(Host &host);

// Closes each editor as Close does, asking about each modified text; the
// first one kept open (Cancel, or a save that did not happen) stops the rest.
void CloseAllCommand(Host &host);
