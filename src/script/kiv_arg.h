// GxKivArgIsNonEmpty: whether a built-in's optional argument was given. The
// built-ins of the modules use an optional argument only when this is true,
// and their default for it otherwise.
#pragma once

class GxKivVariable;

// False for a missing argument (a null pointer or a Null value) and for a value
// whose text is empty (an empty string, an opcode); true otherwise, so an
// integer 0 ("0") and an empty array ("0", its element count) count as given.
bool GxKivArgIsNonEmpty(const GxKivVariable* value);
