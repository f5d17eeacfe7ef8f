// CNumberEdit: an edit that takes integers only, optionally within a range, and tells its parent when it changes.
#pragma once
#include "mfc/Controls.h"

#include <string>

// Sent to the parent when the number edit's text changed; wParam is its id, lParam the CNumberEdit*.
constexpr UINT WM_NUMBEREDIT_CHANGED = 0x746;

class CNumberEdit : public CEdit {
 public:
  // Integers of any value (a leading minus allowed).
  void SetIntegerType();
  // Integers from minValue to maxValue: typing that would leave the range is refused.
  void SetIntegerType(int minValue, int maxValue);
  bool HasRange() const { return m_hasRange; }
  int GetValue() const;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  bool Acceptable(const std::wstring& text) const;
  std::wstring TextReplacingSelection(const std::wstring& insert) const;

  bool m_hasRange = false;
  int m_min = 0;
  int m_max = 0;
};
