// What a page tells the user of a file it will not take or could not write: each text names the file and says
// what was wrong with it and, where a number decides, what the page expected.
#pragma once
#include "mfc/CString.h"
#include "win32/WinTypes.h"

#include <cstdint>

// A path as the user's system writes it (the tool keeps paths in its own form), for messages that name a file.
CString ShownPath(const CString& path);
// The file cannot be opened or read.
CString FileUnreadableText(const CString& path);
// A pack that did not load, by the status its load left: it cannot be read, or it is damaged, cut short or no
// pack at all.
CString PackLoadRefusal(const CString& path, int packStatus);
// Reads the header of the pack the page is given: why it will not do when the file cannot be read, is no intact
// pack or is a pack of another product kind than `pageKind`; empty when the page may go on and load it.
CString PackHeaderRefusal(const CString& path, int pageKind);
// A pack whose header names no program.
CString PackWithoutProgramText(const CString& path);
// A pack of another product kind than the page's (kinds of the pack header).
CString PackOtherKindText(const CString& path, int packKind, int pageKind);
// A pack made for another model than the device's.
CString PackOtherModelText(const CString& path, const CString& packModel, const CString& deviceModel);
// A program of another length than the device takes.
CString ProgramLengthText(const CString& path, uint64_t length, uint64_t expected);
// A file that could not be written, by the last error of the write: no right to write there, a read-only disk, a
// name too long, a missing folder, a full disk, or the error's number; each with what to do.
CString FileNotSavedText(const CString& path, DWORD error);
