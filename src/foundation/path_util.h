// Path helpers. Two separator rules apply and are kept apart on purpose: the
// functions that look at the end of a path know only '\' and '/', the ones that
// split a path into parts also treat ':' (a drive letter) as a separator.
// The file title ends at the FIRST dot, the extension starts at the LAST dot.
#pragma once

#include "platform/sys/wide_string.h"

GxWString GxPathAddSeparator(const GxWString& path, GxWChar separator = u'\\');
GxWString GxPathRemoveSeparator(const GxWString& path);
GxWString GxPathCombine(const GxWString& directory, const GxWString& name, GxWChar separator = u'\\');
GxWString GxPathGetDirectory(const GxWString& path);
GxWString GxPathGetFileName(const GxWString& path);
GxWString GxPathGetFileTitle(const GxWString& path);
GxWString GxPathGetExtension(const GxWString& path);
GxWString GxPathReplaceExtension(const GxWString& path, const GxWString& extension);
bool GxPathHasExtension(const GxWString& path, const GxWString& extension);
GxWString GxGetFullPath(const GxWString& path);
