// CFileFwPack: base of every model pack and the container that opens a pack of unknown model through the factory.
#pragma once
#include "core/PackFile.h"
#include "core/PackFormat.h"
#include "core/TargetRecord.h"
#include "mfc/CString.h"

#include <memory>
#include <span>

// What a loading pack tells the shared section walker: which section types it holds and where they go.
class IPackSectionSink {
 public:
  virtual bool HoldsSectionType(BYTE type) const = 0;
  // Replaces the section of this type with header and image; false when it cannot be kept. The image lies in the
  // file being loaded, which LoadedView keeps for as long as the view is held.
  virtual bool StoreSection(BYTE type, const SSectionHeader& header, const BYTE* image) = 0;
  // True: a record of a type the pack does not hold is stepped over whatever its size word says (the 0xFF
  // filler after a section).
  virtual bool SkipsForeignSizeWords() const { return false; }

 protected:
  ~IPackSectionSink() = default;
};

// One section as the shared writer gets it, in writing order; an image of length 0 is not written.
struct SSectionImage {
  SSectionHeader* header;
  BYTE type;
  const BYTE* data;
  uint32_t filler = 0;  // 0xFF bytes written after the data, outside the section
};

class CFileFwPack {
 public:
  CFileFwPack();
  CFileFwPack(const CFileFwPack&) = delete;
  CFileFwPack& operator=(const CFileFwPack&) = delete;
  virtual ~CFileFwPack();

  virtual void Clear();
  virtual void ResetLengths();
  virtual BOOL Save(LPCWSTR path);
  virtual BOOL Load(LPCWSTR path);
  virtual void GetModelName(CString* out);
  virtual void GetAuxText(CString* out);
  virtual void GetProgramName(CString* out, int programType);
  virtual BYTE GetProgramTypeByIndex(int index);
  virtual void MatchTargets(CFileInfoList* rows, CString text);
  virtual void BuildFromFiles(CFileInfoList* rows);
  virtual BOOL CheckMissingBoards(SVersionTable table, CString* message);

  // Replaces the model pack by the class of (product class, model byte); FALSE when the pair has no class.
  BOOL CreateModelPack(BYTE productClass, BYTE model, WORD sizeKB, WORD sizeExtra);
  // Checks the file's trailer and magic and gives the factory keys of its header; reads no section.
  BOOL ReadPackHeader(LPCWSTR path, int* productClass, BYTE* model, WORD* sizeKB, WORD* sizeExtra);
  // ReadPackHeader, then CreateModelPack with what it gave. A following Load of the same unchanged file uses
  // the bytes read and checked here instead of reading them again.
  BOOL OpenPack(CString path);
  // Gives the model pack the file as its attached document.
  void LoadRawFile(CString path);
  BOOL SetRawSection(SAttachFileHeader header, const BYTE* data, int length);
  CString GetPackPath();
  BOOL SetHeader(SPackHeader header);
  // Appends the builder rows' programs and versions to a proposed pack name.
  void FormatTargetListSummary(CFileInfoList* rows, CString* text, int productClass);
  static CString PrefixZero(CString text);

  CFileFwPack* GetModelPack() const { return m_pModelPack.get(); }
  // Exchanges the model packs of two containers.
  void SwapModelPack(CFileFwPack& other) { m_pModelPack.swap(other.m_pModelPack); }
  // The header of the model pack when there is one, else the pack's own.
  const SPackHeader& GetHeader() const { return m_pModelPack ? m_pModelPack->m_header : m_header; }
  int GetStatus() const { return m_status; }
  const SAttachFileHeader& GetAttachHeader() const { return m_attachHeader; }
  const BYTE* GetAttachData() const { return m_pAttachData.get(); }
  int GetAttachLength() const { return static_cast<int>(m_attachHeader.length); }

 protected:
  // The shared Load of every model pack: clears, reads and checks the file, then walks its records; every
  // failure clears the pack again and keeps its status.
  BOOL LoadSections(LPCWSTR path, IPackSectionSink& sink);
  // The shared Save: header, document and the present sections in the given order, then the CRC-32 trailer,
  // written all or nothing. Type byte and size word of each written header are set here and stay.
  BOOL SavePack(LPCWSTR path, std::span<const SSectionImage> sections);
  // The bytes SavePack writes, with the same header changes; false when the memory cannot be had.
  bool ComposePack(std::span<const SSectionImage> sections, SFileBytes& image);
  void FreeAttachData() { m_pAttachData.reset(); }
  // During LoadSections: a view of `length` bytes at `at` in the file being loaded, which it keeps alive; the
  // sections of a loaded pack are such views until something replaces them. Null outside a load or for length 0.
  std::shared_ptr<const BYTE> LoadedView(const BYTE* at, size_t length) const;

  SPackHeader m_header;
  SAttachFileHeader m_attachHeader;
  std::shared_ptr<const BYTE> m_pAttachData;
  int m_status = PS_OK;
  CString m_path;
  std::unique_ptr<CFileFwPack> m_pModelPack;

 private:
  struct SPreRead {
    CString path;
    SFileIdentity identity;
    SFileBytes bytes;
  };
  // Reads the file once with its CRC folded in and checks trailer and magic; a file of no more than the trailer's
  // bytes gets tinyStatus.
  bool ReadCheckedFile(LPCWSTR path, SFileBytes& bytes, SFileIdentity* identity, EPackStatus tinyStatus);
  bool WalkRecords(const BYTE* data, size_t size, IPackSectionSink& sink);

  SPreRead m_preRead;
  SPreRead* m_pOffered = nullptr;
  SFileBytes m_loading;  // the file LoadSections is walking
};

// The factory table behind CreateModelPack: a new model pack, or null for a pair without a class.
CFileFwPack* NewModelPack(BYTE productClass, BYTE model, WORD sizeKB, WORD sizeExtra);
