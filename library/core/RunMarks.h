// The failure marks of one upgrade run: a record that any step left failed or unconfirmed stays failed to the end
// of the run, whatever a later step's finish writes into it.
#pragma once
#include "core/TargetRecord.h"
#include "win32/WinTypes.h"

#include <vector>

// Whether a record status tells a failure: anything but not upgraded, success, written, add-on done and loaded.
constexpr bool IsFailureStatus(uint16_t status) {
  return status != TS_NOTUPGRADED && status != TS_SUCCESS && status != TS_WRITTEN && status != TS_ADDONDONE &&
         status != TS_LOADSUCCEEDED;
}

// The engines run every step between BeforeStep and AfterStep and end the run with Apply.
class CRunMarks {
 public:
  CRunMarks(STargetRecord* records, int count);

  // Clears every status, so that what the step writes shows apart from what earlier steps wrote.
  void BeforeStep();
  // A record the step left failed or unconfirmed is marked with that status. One it did not touch gets its earlier
  // status back, and is marked too when the step failed (`hr` negative): its program was not written.
  void AfterStep(HRESULT hr);
  // Marks every record (a step that could not run for a program the pack holds).
  void MarkAll(uint16_t status = TS_WRITEFAILED);
  // The run's end: a marked record that does not tell a failure gets TS_PARTLYFAILED when another program of the
  // run was confirmed on it, else the status it was marked with.
  void Apply();

 private:
  struct SMark {
    uint16_t before = TS_NOTUPGRADED;
    uint16_t mark = TS_NOTUPGRADED;  // TS_NOTUPGRADED: not marked
    bool confirmed = false;
  };
  STargetRecord* m_records;
  std::vector<SMark> m_marks;
};
