/*
 * Forwards string objects to the pointer overloads, so a form need implement only those.
 */
#include "foundation/content_writer.h"

bool GxContentWriterBase::WriteString(const char* key, const GxWString& value) {
    return WriteString(key, value.c_str());
}

bool GxContentWriterBase::WriteStringA(const char* key, const std::string& value) {
    return WriteStringA(key, value.c_str());
}
