// The fleet file between write-backs: its load, the edits a write-back makes in its text, and the write itself.
// An edit replaces the text of a value whose reading changed, or adds a member the file did not hold; what did not
// change keeps its bytes (keys the simulator does not know, the file's own layout, numbers written as texts).
#include "vyxdevice/FleetFile.h"

#include "vyxdevice/SimManager.h"
#include "win32/FileApi.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace vyx::detail {

namespace {

constexpr size_t npos = std::string::npos;

// --- The text around values.

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The first position from `at` that is neither a blank nor inside a comment.
size_t SkipBlank(const std::string& t, size_t at, size_t end) {
  while (at < end) {
    if (Blank(t[at])) {
      ++at;
    } else if (t[at] == '/' && at + 1 < end && t[at + 1] == '/') {
      at = t.find('\n', at);
      if (at == npos || at > end) return end;
    } else if (t[at] == '/' && at + 1 < end && t[at + 1] == '*') {
      const size_t close = t.find("*/", at + 2);
      if (close == npos || close + 2 > end) return end;
      at = close + 2;
    } else {
      break;
    }
  }
  return at;
}

// The end of the string whose opening quote is at `at`.
size_t SkipString(const std::string& t, size_t at, size_t end) {
  for (size_t i = at + 1; i < end; ++i) {
    if (t[i] == '\\') ++i;
    else if (t[i] == '"') return i + 1;
  }
  return end;
}

// The end of the value that starts at `at`.
size_t SkipValue(const std::string& t, size_t at, size_t end) {
  if (at >= end) return end;
  if (t[at] == '"') return SkipString(t, at, end);
  if (t[at] == '{' || t[at] == '[') {
    int depth = 0;
    for (size_t i = at; i < end;) {
      const char c = t[i];
      if (c == '"') {
        i = SkipString(t, i, end);
        continue;
      }
      if (c == '/') {
        const size_t next = SkipBlank(t, i, end);
        i = next > i ? next : i + 1;
        continue;
      }
      if (c == '{' || c == '[') ++depth;
      if ((c == '}' || c == ']') && --depth == 0) return i + 1;
      ++i;
    }
    return end;
  }
  size_t i = at;
  while (i < end && !Blank(t[i]) && t[i] != ',' && t[i] != '}' && t[i] != ']' && t[i] != '/') ++i;
  return i;
}

struct Member {
  std::string key;
  size_t keyStart = 0, keyEnd = 0, colon = 0, valueStart = 0, valueEnd = 0;
};

std::string KeyText(const std::string& t, size_t start, size_t end) {
  std::string raw = t.substr(start + 1, end - start - 2);
  if (raw.find('\\') == npos) return raw;
  Json::Value key;
  return ParseFleetDocument(t.substr(start, end - start), key, nullptr) && key.isString() ? key.asString() : raw;
}

// The members of the object whose braces span [start, limit), as they are written.
std::vector<Member> MembersOf(const std::string& t, size_t start, size_t limit) {
  std::vector<Member> out;
  const size_t end = limit - 1;  // the closing brace
  size_t at = SkipBlank(t, start + 1, end);
  while (at < end && t[at] == '"') {
    Member m;
    m.keyStart = at;
    m.keyEnd = SkipString(t, at, end);
    m.key = KeyText(t, m.keyStart, m.keyEnd);
    m.colon = SkipBlank(t, m.keyEnd, end);
    m.valueStart = SkipBlank(t, m.colon + 1, end);
    m.valueEnd = SkipValue(t, m.valueStart, end);
    out.push_back(m);
    at = SkipBlank(t, m.valueEnd, end);
    if (at < end && t[at] == ',') at = SkipBlank(t, at + 1, end);
  }
  return out;
}

// The blanks that begin the line holding position `at`.
std::string LineIndent(const std::string& t, size_t at) {
  size_t line = at == 0 ? npos : t.rfind('\n', at - 1);
  line = line == npos ? 0 : line + 1;
  size_t i = line;
  while (i < at && (t[i] == ' ' || t[i] == '\t')) ++i;
  return t.substr(line, i - line);
}

// The writer's text of a value: on one line, or over lines indented from `indent`, the blanks of the line it
// starts on.
std::string ValueText(const Json::Value& v, bool oneLine, const std::string& indent) {
  static const Json::StreamWriterBuilder lines = [] {
    Json::StreamWriterBuilder w;
    w["indentation"] = "  ";
    w["emitUTF8"] = true;
    return w;
  }();
  static const Json::StreamWriterBuilder line = [] {
    Json::StreamWriterBuilder w;
    w["indentation"] = "";
    w["emitUTF8"] = true;
    return w;
  }();
  const std::string text = Json::writeString(oneLine ? line : lines, v);
  if (oneLine || indent.empty() || text.find('\n') == npos) return text;
  std::string out;
  out.reserve(text.size() + 64);
  for (char c : text) {
    out += c;
    if (c == '\n') out += indent;
  }
  return out;
}

bool NonEmptyContainer(const Json::Value& v) { return (v.isArray() || v.isObject()) && !v.empty(); }

// Lists whose items the reader files by a key of theirs (an address, a kind): their order in the file need not be
// the writer's, so a change rewrites the list whole.
bool FiledByKey(const std::string& key) { return key == "images" || key == "sideFiles"; }

struct Edit {
  size_t start = 0, limit = 0;
  std::string text;
};

// The edits that give the text of one entry the reading `after`, where it now reads `before`. The entry's own
// layout decides how new text is laid out: on one line, or over lines with containers after the colon, or, as
// the writer does, with a non-empty container on a line of its own below its key.
class Differ {
 public:
  Differ(const std::string& text, size_t base, const std::string& entry, std::vector<Edit>& edits)
      : m_text(text),
        m_base(base),
        m_oneLine(entry.find('\n') == npos),
        m_ownLine(entry.find(" : \n") != npos),
        m_edits(edits) {}

  void Value(const Json::Value& before, const Json::Value& after, const Json::Value& written, bool filedByKey,
             bool member) {
    if (before == after) return;
    if (after.isObject() && before.isObject() && written.isObject()) return Object(before, after, written);
    if (!filedByKey && after.isArray() && before.isArray() && written.isArray() && written.size() == before.size() &&
        after.size() == before.size()) {
      for (Json::ArrayIndex i = 0; i < after.size(); ++i) Value(before[i], after[i], written[i], false, false);
      return;
    }
    Replace(written, after, member);
  }

 private:
  size_t Start(const Json::Value& v) const { return m_base + static_cast<size_t>(v.getOffsetStart()); }
  size_t Limit(const Json::Value& v) const { return m_base + static_cast<size_t>(v.getOffsetLimit()); }

  void Replace(const Json::Value& written, const Json::Value& after, bool member) {
    const size_t start = Start(written);
    if (member && m_ownLine) {
      // Everything after the colon, so that the value goes where the writer puts it.
      size_t colon = start;
      while (colon > 0 && m_text[colon - 1] != ':') --colon;
      const std::string indent = LineIndent(m_text, colon);
      std::string text = NonEmptyContainer(after) ? " \n" + indent : " ";
      m_edits.push_back({colon, Limit(written), text + ValueText(after, false, indent)});
      return;
    }
    m_edits.push_back({start, Limit(written), ValueText(after, m_oneLine, LineIndent(m_text, start))});
  }

  void Object(const Json::Value& before, const Json::Value& after, const Json::Value& written) {
    std::vector<std::string> added, dropped;
    for (const std::string& key : after.getMemberNames()) {
      const Json::Value* w = written.find(key.data(), key.data() + key.size());
      if (w) Value(before[key], after[key], *w, FiledByKey(key), true);
      else if (before[key] != after[key]) added.push_back(key);
    }
    for (const std::string& key : before.getMemberNames())
      if (!after.isMember(key) && written.isMember(key)) dropped.push_back(key);
    if (!dropped.empty()) {
      // A value that no longer exists (never the case after a write): the object is written again whole, the
      // members the simulator does not know kept.
      Json::Value merged = written;
      for (const std::string& key : dropped) merged.removeMember(key);
      for (const std::string& key : after.getMemberNames()) merged[key] = after[key];
      std::erase_if(m_edits, [&](const Edit& e) { return e.start >= Start(written) && e.limit <= Limit(written); });
      m_edits.push_back({Start(written), Limit(written),
                         ValueText(merged, m_oneLine, LineIndent(m_text, Start(written)))});
      return;
    }
    if (!added.empty()) Add(MembersOf(m_text, Start(written), Limit(written)), after, added, Start(written));
  }

  // The blanks before a member's key, from the start of its line.
  std::string Lead(const Member& m) const {
    size_t i = m.keyStart;
    while (i > 0 && Blank(m_text[i - 1])) --i;
    std::string lead = m_text.substr(i, m.keyStart - i);
    size_t line = lead.rfind('\n');
    if (line == npos) return lead;
    if (line > 0 && lead[line - 1] == '\r') --line;
    return lead.substr(line);
  }

  // Members the file did not hold, written as the object's other members are: after the member whose key comes
  // before theirs when the keys are in order (as the writer puts them), else at the end.
  void Add(const std::vector<Member>& members, const Json::Value& after, const std::vector<std::string>& keys,
           size_t open) {
    if (members.empty()) {
      std::string text;
      for (const std::string& key : keys) {
        if (!text.empty()) text += m_oneLine ? "," : ", ";
        text += ValueText(Json::Value(key), true, "") + (m_oneLine ? ":" : " : ") + ValueText(after[key], true, "");
      }
      m_edits.push_back({open + 1, open + 1, text});
      return;
    }
    bool ordered = true;
    for (size_t i = 1; i < members.size(); ++i) ordered = ordered && members[i - 1].key < members[i].key;
    // The colon as the first member writes it.
    const Member& first = members.front();
    std::string colon = m_text.substr(first.keyEnd, first.colon + 1 - first.keyEnd);
    if (first.colon + 1 < first.valueStart && m_text[first.colon + 1] == ' ') colon += ' ';
    std::map<int, std::string> inserts;  // member index -> text after it (-1: before the first)
    for (const std::string& key : keys) {
      int at = static_cast<int>(members.size()) - 1;
      if (ordered)
        for (at = -1; at + 1 < static_cast<int>(members.size()) && members[static_cast<size_t>(at + 1)].key < key;) ++at;
      const Member& near = members[static_cast<size_t>(std::max(at, 0))];
      const std::string indent = LineIndent(m_text, near.keyStart);
      const Json::Value& value = after[key];
      std::string text = ValueText(Json::Value(key), true, "") + colon;
      if (m_ownLine && NonEmptyContainer(value)) {
        if (text.back() != ' ') text += ' ';
        text += "\n" + indent + ValueText(value, false, indent);
      } else {
        text += ValueText(value, m_oneLine, indent);
      }
      if (at < 0) inserts[at] += text + "," + Lead(near);
      else inserts[at] += "," + Lead(near) + text;
    }
    for (const auto& [at, text] : inserts) {
      const size_t position = at < 0 ? members.front().keyStart : members[static_cast<size_t>(at)].valueEnd;
      m_edits.push_back({position, position, text});
    }
  }

  const std::string& m_text;
  size_t m_base;
  bool m_oneLine, m_ownLine;
  std::vector<Edit>& m_edits;
};

}  // namespace

bool FleetFile::Load(const std::string& path, SimFleet& fleet, std::string* error) {
  std::string text;
  if (!pf::ReadRegularFile(path, text)) {
    if (error) *error = "cannot be read";
    return false;
  }
  SimFleet read;
  std::vector<LinkSpans> links;
  Span whole;
  {
    Json::Value doc;
    if (!ParseFleetDocument(text, doc, error) || !FleetFromJson(doc, read, error)) return false;
    auto span = [](const Json::Value& v) {
      return Span{static_cast<size_t>(v.getOffsetStart()), static_cast<size_t>(v.getOffsetLimit())};
    };
    auto spans = [&](const Json::Value& link, const char* key, std::vector<Span>& out) {
      const Json::Value* list = link.find(key, key + std::strlen(key));
      if (list && list->isArray())
        for (const Json::Value& entry : *list) out.push_back(span(entry));
    };
    whole = span(doc);
    if (const Json::Value* list = doc.find("links", "links" + 5); list && list->isArray()) {
      for (const Json::Value& link : *list) {
        LinkSpans s;
        s.link = span(link);
        spans(link, "devices", s.devices);
        spans(link, "modular", s.modular);
        if (const Json::Value* box = link.find("playBox", "playBox" + 7); box && box->isObject()) s.playBox = span(*box);
        links.push_back(std::move(s));
      }
    }
  }
  m_path = path;
  m_text = std::move(text);
  m_fleet = whole;
  m_links = std::move(links);
  m_touched.clear();
  fleet = std::move(read);
  return true;
}

void FleetFile::Touch(const FleetEntry& entry) {
  if (Kept()) m_touched.insert(entry);
}

const FleetFile::Span* FleetFile::SpanOf(const FleetEntry& e) const {
  if (e.part == FleetPart::Fleet) return &m_fleet;
  if (e.link < 0 || e.link >= static_cast<int>(m_links.size())) return nullptr;
  const LinkSpans& l = m_links[static_cast<size_t>(e.link)];
  auto at = [&](const std::vector<Span>& v) {
    return e.index >= 0 && e.index < static_cast<int>(v.size()) ? &v[static_cast<size_t>(e.index)] : nullptr;
  };
  switch (e.part) {
    case FleetPart::Link: return &l.link;
    case FleetPart::Device: return at(l.devices);
    case FleetPart::Modular: return at(l.modular);
    case FleetPart::PlayBox: return l.playBox.limit > l.playBox.start ? &l.playBox : nullptr;
    default: return nullptr;
  }
}

template <typename F>
void FleetFile::ForEachSpan(F&& f) {
  f(m_fleet);
  for (LinkSpans& l : m_links) {
    f(l.link);
    for (Span& s : l.devices) f(s);
    for (Span& s : l.modular) f(s);
    if (l.playBox.limit > l.playBox.start) f(l.playBox);
  }
}

bool FleetFile::WriteBack(const SimFleet& fleet) {
  if (!Kept() || m_touched.empty()) return true;
  std::vector<Edit> edits;
  for (const FleetEntry& entry : m_touched) {
    const Span* span = SpanOf(entry);
    if (!span) continue;
    const std::string text = m_text.substr(span->start, span->limit - span->start);
    Json::Value written, before;
    if (!ParseFleetDocument(text, written, nullptr) || !EntryFromFile(entry.part, written, before)) return false;
    Differ(m_text, span->start, text, edits).Value(before, EntryOf(fleet, entry), written, false, false);
  }
  if (edits.empty()) {
    m_touched.clear();
    return true;
  }
  std::sort(edits.begin(), edits.end(),
            [](const Edit& a, const Edit& b) { return a.start != b.start ? a.start < b.start : a.limit < b.limit; });
  size_t grown = m_text.size();
  for (const Edit& e : edits) grown += e.text.size();
  // The new text goes to the buffer the last one left (its pages are already the process's).
  std::string& next = m_spare;
  next.clear();
  next.reserve(grown);
  size_t at = 0;
  for (const Edit& e : edits) {
    if (e.start < at || e.limit < e.start || e.limit > m_text.size()) return false;  // edits never overlap
    next.append(m_text, at, e.start - at);
    next += e.text;
    at = e.limit;
  }
  next.append(m_text, at, npos);
  if (!pf::ReplaceFileContents(m_path, next, pf::Durability::Renamed)) return false;
  // Every position moves by what the edits before it added or took away: a start by the edits that end at or
  // before it, a limit by those that begin before it (the edits are in order and apart).
  std::vector<ptrdiff_t> sums(edits.size() + 1, 0);
  for (size_t i = 0; i < edits.size(); ++i)
    sums[i + 1] = sums[i] + static_cast<ptrdiff_t>(edits[i].text.size()) -
                  static_cast<ptrdiff_t>(edits[i].limit - edits[i].start);
  auto moved = [&](size_t position, bool limit) {
    const auto before = limit ? std::partition_point(edits.begin(), edits.end(),
                                                     [&](const Edit& e) { return e.start < position; })
                              : std::partition_point(edits.begin(), edits.end(),
                                                     [&](const Edit& e) { return e.limit <= position; });
    return static_cast<size_t>(static_cast<ptrdiff_t>(position) + sums[static_cast<size_t>(before - edits.begin())]);
  };
  ForEachSpan([&](Span& s) {
    s.start = moved(s.start, false);
    s.limit = moved(s.limit, true);
  });
  m_text.swap(next);
  m_touched.clear();
  return true;
}

}  // namespace vyx::detail
