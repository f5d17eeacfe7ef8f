// Internal: the fleet file between write-backs: its text as last written, where each entry lies in it, and the
// entries changed since. A write-back rewrites only the values that changed and leaves the rest as written.
#pragma once
#include "vyxdevice/SimFleet.h"

#include <json/json.h>

#include <compare>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace vyx::detail {

// The parts of the file a write-back looks at one by one: the fleet's own fields, a link's own fields, and each
// sending device, modular processor and play box of a link.
enum class FleetPart { Fleet, Link, Device, Modular, PlayBox };

struct FleetEntry {
  FleetPart part = FleetPart::Fleet;
  int link = -1;
  int index = -1;  // Device and Modular
  auto operator<=>(const FleetEntry&) const = default;
};

// An entry's value as the writer writes it: read back from what the file holds (false when that does not read), or
// taken from the live fleet. The fleet's and a link's own fields leave out the entries they hold.
bool EntryFromFile(FleetPart part, const Json::Value& value, Json::Value& out);
Json::Value EntryOf(const SimFleet& fleet, const FleetEntry& entry);

class FleetFile {
 public:
  // Reads and checks the file; its fleet goes to `fleet`. False, with the reason, when it cannot be used.
  bool Load(const std::string& path, SimFleet& fleet, std::string* error);
  // Whether accepted writes go to a file (the built-in fleet lives in memory only).
  bool Kept() const { return !m_path.empty(); }
  const std::string& Path() const { return m_path; }
  // An entry that may have changed since the last write-back.
  void Touch(const FleetEntry& entry);
  // Writes what changed in the touched entries back through a temporary file renamed over the file; false when
  // the file cannot be written (it then stays as it was, and so does what this object holds).
  bool WriteBack(const SimFleet& fleet);

 private:
  struct Span {
    size_t start = 0, limit = 0;
  };
  struct LinkSpans {
    Span link;
    std::vector<Span> devices, modular;
    Span playBox;
  };
  const Span* SpanOf(const FleetEntry& entry) const;
  template <typename F>
  void ForEachSpan(F&& f);

  std::string m_path;
  std::string m_text;
  std::string m_spare;  // the text before the last write-back, its buffer reused by the next one
  Span m_fleet;
  std::vector<LinkSpans> m_links;
  std::set<FleetEntry> m_touched;
};

}  // namespace vyx::detail
