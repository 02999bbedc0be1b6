#pragma once

#include "host/Command.h"

class Editor;
class Host;

// XML › Pretty Print and XML › Linearize: the selection, or the whole
// document when nothing is selected, as one undo step. A text that is not
// well-formed is left as it is and a message says where it breaks.
void PrettyPrint(Host &host, Editor &editor);
void Linearize(Host &host, Editor &editor);

// The XML menu: Pretty Print, Linearize, XPath...
CommandSet xmlCommandSet();
