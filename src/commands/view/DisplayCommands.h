#pragma once

#include "host/Command.h"

class QMenu;
class TextBox;

// View › Word Wrap, Show Whitespace, Show Line Ends, Indentation Guides and
// Fold Margin (remembered), View › Folding and View › Zoom, Options › Font
// Size.
CommandSet displayCommandSet();

// A new text box takes the remembered choices.
void applyDisplayOptions(TextBox &box);
// Check marks for the View menu's items of this set.
void checkDisplayItems(QMenu &viewMenu);

// Folds the block the caret is in (or heads), or unfolds it; the caret
// stays on a line that is shown.
void FoldAtCaret(TextBox &box);
void UnfoldAtCaret(TextBox &box);
void ToggleFoldAtCaret(TextBox &box);
// Every fold folded, nested ones too, so that unfolding one shows its
// children folded; the whole text is coloured first.
void FoldAll(TextBox &box);
void UnfoldAll(TextBox &box);
