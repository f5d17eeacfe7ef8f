// Pack classes of the modular processors, whose procedures pick a card's image by device target.
#pragma once
#include "packs/ModelFileFwPack.h"

// TorbelJut: main, back and front boards and plug-in cards; seventeen sections with TARGET words.
class CTorbelJutFileFwPack : public CModelFileFwPack {
 public:
  explicit CTorbelJutFileFwPack(BYTE subtype);

  // The section of program code index + 2; 0 outside 0 to 158.
  int GetSectionLength(int index) const;
  BOOL CopySectionData(BYTE code, BYTE** holder, int length) const { return CopySectionOfCode(code, holder, length); }
  BOOL GetSectionVersion(BYTE code, BYTE* hardware, WORD* major, WORD* minor) const {
    return SectionVersionOfCode(code, hardware, major, minor);
  }
  int GetImageLengthForTarget(int targetCode, int kind, int index) const {
    return ImageLengthOfTarget(targetCode, kind, index);
  }
  BOOL CopyImageForTarget(int targetCode, int kind, int index, BYTE** holder, int length, DWORD* crc) const {
    return CopyImageOfTarget(targetCode, kind, index, holder, length, crc);
  }
};

// OlvanMub: main, front and back boards and eleven kinds of input, fiber and network cards.
class COlvanMubFileFwPack : public CModelFileFwPack {
 public:
  COlvanMubFileFwPack();

  // The section of program code programIndex + 2; 0 outside 0 to 185.
  int GetSectionLength(int programIndex) const;
  BOOL CopySectionData(BYTE code, BYTE** holder, int length) const { return CopySectionOfCode(code, holder, length); }
  BOOL GetSectionVersion(BYTE code, BYTE* hardware, WORD* major, WORD* minor) const {
    return SectionVersionOfCode(code, hardware, major, minor);
  }
  // targetIndex is the device target code - 16; 0 (or FALSE) outside 0 to 232.
  int GetImageLengthForTarget(int kind, int index, int targetIndex) const;
  BOOL CopyImageForTarget(int kind, int index, BYTE** holder, int length, DWORD* crc, int targetIndex) const;
};
