// The program rows of the version-info dialog: for each program of a multi-board controller its code, names,
// pack section, version entry and selection slot, in the two layouts of those controllers.
#pragma once
#include "core/VersionList.h"

#include <span>

struct SVersionProgramRow {
  int code;                  // program step code; the row's item data
  const wchar_t* name;       // with combined HDMI and DisplayPort input boards
  const wchar_t* plainName;  // with plain HDMI boards; null: the same name
  int section;               // pack section position with combined boards
  int plainSection;          // with plain boards; -1: the same position
  int versionEntry;          // entry of the device's version table
  int slot;                  // flag of SUpgradeSelection

  const wchar_t* NameFor(bool combined) const { return combined || !plainName ? name : plainName; }
  int SectionFor(bool combined) const { return combined || plainSection < 0 ? section : plainSection; }
};

// The rows of a controller model in display order; empty for a model that chooses no programs this way.
std::span<const SVersionProgramRow> VersionProgramRowsOf(int model);

// Writes flag into the selection slot of the program code; a code without a row writes nothing.
void SetProgramSelected(SUpgradeSelection* selection, int code, int flag);
// The version-table entry of the program code, or -1.
int VersionEntryOfProgram(int code);
