// Pack classes of the multi-board processors and controllers that address their sections by program code.
#pragma once
#include "packs/ModelFileFwPack.h"

// The lookups that the procedures of these models call, keyed by program code; Clear keeps the document.
class CMapKeyedFileFwPack : public CModelFileFwPack {
 public:
  BOOL SetSection(BYTE program, SSectionHeader header, const BYTE* data, int length);
  int GetSectionLength(BYTE program) const { return SectionLengthOfCode(program); }
  BOOL CopySectionData(BYTE program, BYTE** destination, int length) const {
    return CopySectionOfCode(program, destination, length);
  }
  BOOL GetSectionVersion(BYTE program, BYTE* hardware, WORD* major, WORD* minor) const {
    return SectionVersionOfCode(program, hardware, major, minor);
  }

 protected:
  explicit CMapKeyedFileFwPack(const SPackLayout& layout) : CModelFileFwPack(layout) {}
};

class COmbrelFileFwPack : public CMapKeyedFileFwPack {
 public:
  COmbrelFileFwPack();
  // index is not looked at.
  int GetImageLengthForTarget(int targetCode, int kind, int index) const {
    return ImageLengthOfTarget(targetCode, kind, index);
  }
};

class CVossaSotFileFwPack : public CMapKeyedFileFwPack {
 public:
  CVossaSotFileFwPack();
};

class CVossaPekFileFwPack : public CMapKeyedFileFwPack {
 public:
  CVossaPekFileFwPack();
};

class CTorbelFalFileFwPack : public CMapKeyedFileFwPack {
 public:
  CTorbelFalFileFwPack();
  int GetImageLengthForTarget(int targetCode, int kind, int index) const {
    return ImageLengthOfTarget(targetCode, kind, index);
  }
  BOOL CopyImageForTarget(int targetCode, int kind, int index, BYTE** destination, int length, DWORD* crc) const {
    return CopyImageOfTarget(targetCode, kind, index, destination, length, crc);
  }
};

class COlvanRikWexFileFwPack : public CMapKeyedFileFwPack {
 public:
  COlvanRikWexFileFwPack();
};
