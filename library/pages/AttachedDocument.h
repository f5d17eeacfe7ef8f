// The document attached to a pack, written out for viewing: a safe name, the tool's own folder, no overwriting.
#pragma once
#include "mfc/CString.h"
#include "win32/WinTypes.h"

#include <cstddef>

constexpr int kDocumentNameLimit = 64;

// The stored name reduced to its last path component ('\' and '/' both separate), without control characters
// and ':'; empty for "", "." and "..". At most kDocumentNameLimit characters are kept.
CString AttachedDocumentName(const CString& stored);
// The folder below the user's documents where viewed documents go; empty without a documents folder.
CString AttachedDocumentFolder();
// Writes the bytes as folder\name, creating the folder. A file of that name with other bytes is never replaced:
// the next free "stem (n).ext" is taken instead; one with the same bytes is used as it is. The file is written
// without execute rights. The path written, or empty on failure.
CString WriteAttachedDocument(const CString& folder, const CString& name, const BYTE* data, size_t length);
