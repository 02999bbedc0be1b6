#pragma once

#include <libxml/xmlerror.h>

// libxml2's errors, sorted into what the reader tells: faults of the file
// (not well-formed, with line and column), limits of this program, and
// what a non-validating processor passes over (warnings, validity errors,
// undeclared entities where XML allows them).

// The handler of a parser context; `context` is the context.
void onParserError(void *context, xmlErrorPtr error);

// The handler of errors raised without a context (encoding conversion);
// `state` is the read state of the parse on this thread.
void onOtherError(void *state, xmlErrorPtr error);
