// The failure marks of one upgrade run.
#include "core/RunMarks.h"

#include <algorithm>

CRunMarks::CRunMarks(STargetRecord* records, int count)
    : m_records(records), m_marks(records ? static_cast<size_t>(std::max(count, 0)) : 0) {}

void CRunMarks::BeforeStep() {
  for (size_t i = 0; i < m_marks.size(); ++i) {
    m_marks[i].before = m_records[i].status;
    m_records[i].status = TS_NOTUPGRADED;
  }
}

void CRunMarks::AfterStep(HRESULT hr) {
  for (size_t i = 0; i < m_marks.size(); ++i) {
    SMark& m = m_marks[i];
    uint16_t& status = m_records[i].status;
    if (status == TS_NOTUPGRADED) {
      status = m.before;
      if (hr < 0 && m.mark == TS_NOTUPGRADED) m.mark = TS_WRITEFAILED;
    } else if (IsFailureStatus(status)) {
      if (m.mark == TS_NOTUPGRADED) m.mark = status;
    } else {
      m.confirmed = true;
    }
  }
}

void CRunMarks::MarkAll(uint16_t status) {
  for (SMark& m : m_marks)
    if (m.mark == TS_NOTUPGRADED) m.mark = status;
}

void CRunMarks::Apply() {
  for (size_t i = 0; i < m_marks.size(); ++i) {
    const SMark& m = m_marks[i];
    uint16_t& status = m_records[i].status;
    if (m.mark == TS_NOTUPGRADED || IsFailureStatus(status)) continue;
    status = m.confirmed ? uint16_t{TS_PARTLYFAILED} : m.mark;
  }
}
