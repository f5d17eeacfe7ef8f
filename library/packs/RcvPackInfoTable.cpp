// The receiver pack-info table and its XML reader.
#include "packs/RcvPackInfoTable.h"

#include "core/SharedServices.h"
#include "trovik/XMLHelper.h"
#include "win32/FileApi.h"

namespace {

// The elements of one list below a required container; FALSE when the container is missing.
bool ReadList(CXMLHelper& xml, CXmlNode* parent, LPCWSTR container, LPCWSTR item, CXmlNodeList** list, int* count) {
  CXmlNode* node = nullptr;
  bool ok = xml.GetChildNode(parent, container, &node) >= 0 && xml.GetChildNodeList(node, item, list) >= 0 &&
            xml.GetListCount(*list, count) >= 0;
  ReleaseComPtr(node);
  return ok;
}

template <typename Read>
void ForEachItem(CXMLHelper& xml, CXmlNodeList* list, int count, Read&& read) {
  for (int i = 0; i < count; ++i) {
    CXmlNode* item = nullptr;
    if (xml.GetListItem(list, i, &item) >= 0) read(item);
    ReleaseComPtr(item);
  }
}

// One "ReceiverCard"; FALSE when a required part cannot be read (reading then stops). *last is E_FAIL when the
// card's last "Length" or "ConvertInfo" (in reading order) was incomplete and skipped, else 0.
bool ReadCard(CXMLHelper& xml, CXmlNode* card, SRcvPackInfo& info, HRESULT* last) {
  int type = 0;
  if (xml.GetChildValue(card, L"Type", type) < 0 || xml.GetChildValue(card, L"Name", info.Name) < 0) return false;
  info.Type = static_cast<BYTE>(type);
  CXmlNodeList* lengths = nullptr;
  CXmlNodeList* converts = nullptr;
  int lengthCount = 0, convertCount = 0;
  bool ok = ReadList(xml, card, L"Lengths", L"Length", &lengths, &lengthCount) &&
            ReadList(xml, card, L"ConvertInfos", L"ConvertInfo", &converts, &convertCount);
  if (ok) {
    ForEachItem(xml, lengths, lengthCount, [&](CXmlNode* item) {
      int real = 0, file = 0;
      const bool whole =
          xml.GetChildValue(item, L"RealLength", real) >= 0 && xml.GetChildValue(item, L"FileLength", file) >= 0;
      if (whole) info.Lengths.Add({static_cast<WORD>(real), static_cast<WORD>(file)});
      *last = whole ? S_OK : E_FAIL;
    });
    // The filler of a copy is counted in its header's 16-bit extra-byte field: a longer or negative one cannot
    // be stated there and is refused with the entry.
    ForEachItem(xml, converts, convertCount, [&](CXmlNode* item) {
      int convertType = 0, append = 0;
      CString name;
      const bool whole = xml.GetChildValue(item, L"Type", convertType) >= 0 &&
                         xml.GetChildValue(item, L"Name", name) >= 0 &&
                         xml.GetChildValue(item, L"AppendLength", append) >= 0 && append >= 0 &&
                         append <= kMaxAppendLength;
      if (whole) info.ConvertInfos.Add({static_cast<BYTE>(convertType), name, append});
      *last = whole ? S_OK : E_FAIL;
    });
  }
  ReleaseComPtr(lengths);
  ReleaseComPtr(converts);
  return ok;
}

}  // namespace

CString SRcvLength::Format() const {
  CString text;
  if (FileLength != 0)
    text.Format(L"%dKB+%dB", RealLength, FileLength);
  else
    text.Format(L"%dKB", RealLength);
  return text;
}

CString RcvPackInfoPath() { return GetModuleDirectory() + L"UpgradePack\\RcvUpgrade\\RcvPackInfo.xml"; }

int CRcvPackInfoTable::Load() { return LoadFrom(RcvPackInfoPath()); }

int CRcvPackInfoTable::LoadFrom(const CString& path) {
  DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return E_FAIL;
  CXMLHelper xml;
  CXmlNode* root = nullptr;
  HRESULT hr = xml.Load(path, &root);
  if (hr < 0 || !root) {
    ReleaseComPtr(root);
    return hr < 0 ? hr : E_FAIL;
  }
  m_entries.RemoveAll();
  CXmlNodeList* cards = nullptr;
  int count = 0;
  hr = xml.GetChildNodeList(root, L"ReceiverCard", &cards);
  if (hr >= 0) hr = xml.GetListCount(cards, &count);
  // The result is that of the last read: reading stopped, or the last element of the file was incomplete.
  HRESULT last = S_OK;
  for (int i = 0; hr >= 0 && i < count; ++i) {
    CXmlNode* card = nullptr;
    SRcvPackInfo info;
    last = S_OK;
    hr = xml.GetListItem(cards, i, &card);
    if (hr >= 0 && !ReadCard(xml, card, info, &last)) hr = E_FAIL;
    if (hr >= 0) m_entries.Add(info);
    ReleaseComPtr(card);
  }
  ReleaseComPtr(cards);
  ReleaseComPtr(root);
  xml.Close();
  return hr < 0 ? hr : last;
}

const SRcvPackInfo* CRcvPackInfoTable::First(BYTE type) const {
  for (INT_PTR i = 0; i < m_entries.GetSize(); ++i)
    if (m_entries[i].Type == type) return &m_entries[i];
  return nullptr;
}

const SRcvPackInfo* CRcvPackInfoTable::Last(BYTE type) const {
  for (INT_PTR i = m_entries.GetSize() - 1; i >= 0; --i)
    if (m_entries[i].Type == type) return &m_entries[i];
  return nullptr;
}

int CRcvPackInfoTable::GetTypeAt(int index, BYTE* type) const {
  if (!type || index < 0 || index >= GetCount()) return E_FAIL;
  *type = m_entries[index].Type;
  return S_OK;
}

int CRcvPackInfoTable::GetName(BYTE type, CString* name) const {
  const SRcvPackInfo* info = First(type);
  if (!info || !name) return E_FAIL;
  *name = info->Name;
  return S_OK;
}

int CRcvPackInfoTable::GetLengthCount(BYTE type, int* count) const {
  const SRcvPackInfo* info = First(type);
  if (!info || !count) return E_FAIL;
  *count = static_cast<int>(info->Lengths.GetSize());
  return S_OK;
}

const SRcvLength* CRcvPackInfoTable::LengthAt(BYTE type, int index) const {
  const SRcvPackInfo* info = Last(type);
  return info && index >= 0 && index < info->Lengths.GetSize() ? &info->Lengths[index] : nullptr;
}

int CRcvPackInfoTable::GetLengthText(BYTE type, int index, CString* text) const {
  const SRcvLength* length = LengthAt(type, index);
  if (!length || !text) return E_FAIL;
  *text = length->Format();
  return S_OK;
}

int CRcvPackInfoTable::GetLength(BYTE type, int index, WORD* realLength, WORD* fileLength) const {
  const SRcvLength* length = LengthAt(type, index);
  if (!length || !realLength || !fileLength) return E_FAIL;
  *realLength = length->RealLength;
  *fileLength = length->FileLength;
  return S_OK;
}

int CRcvPackInfoTable::GetConvertCount(BYTE type, int* count) const {
  const SRcvPackInfo* info = First(type);
  if (!info || !count) return E_FAIL;
  *count = static_cast<int>(info->ConvertInfos.GetSize());
  return S_OK;
}

int CRcvPackInfoTable::GetConvertInfo(BYTE type, int index, SConvertRcvInfo* info) const {
  const SRcvPackInfo* entry = First(type);
  if (!entry || !info || index < 0 || index >= entry->ConvertInfos.GetSize()) return E_FAIL;
  *info = entry->ConvertInfos[index];
  return S_OK;
}
