// CXMLHelper over pugixml.
#include "XMLHelper.h"
#include "win32/CodePage.h"
#include "win32/FileApi.h"
#include "win32/Module.h"

#include <pugixml.hpp>

#include <sstream>
#include <vector>

class CXmlNode {
 public:
  CXmlNode(std::shared_ptr<pugi::xml_document> doc, pugi::xml_node node) : doc(std::move(doc)), node(node) {}
  std::shared_ptr<pugi::xml_document> doc;
  pugi::xml_node node;
};

class CXmlNodeList {
 public:
  std::shared_ptr<pugi::xml_document> doc;
  std::vector<pugi::xml_node> nodes;
};

void ReleaseComPtr(CXmlNode*& node) {
  delete node;
  node = nullptr;
}

void ReleaseComPtr(CXmlNodeList*& list) {
  delete list;
  list = nullptr;
}

namespace {

std::string Utf8(LPCWSTR s) { return s ? pf::WideToUtf8(s) : std::string(); }

bool Valid(const CXmlNode* n) { return n && n->doc && n->node; }

pugi::xml_node Child(CXmlNode* node, LPCWSTR name) {
  if (!Valid(node) || !name) return {};
  return node->node.child(Utf8(name).c_str());
}

}  // namespace

CXMLHelper::CXMLHelper() = default;
CXMLHelper::~CXMLHelper() = default;

HRESULT CXMLHelper::Load(LPCWSTR path, CXmlNode** root) {
  if (!root) return E_POINTER;
  *root = nullptr;
  auto doc = std::make_shared<pugi::xml_document>();
  std::string bytes;
  if (!path || !pf::ReadRegularFile(pf::ToFsPath(path), bytes)) return E_FAIL;
  // A value of blanks only is a value too.
  if (!doc->load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata_single)) return E_FAIL;
  pugi::xml_node element = doc->document_element();
  if (!element) return E_FAIL;
  m_doc = doc;
  *root = new CXmlNode(doc, element);
  return S_OK;
}

HRESULT CXMLHelper::GetChildValue(CXmlNode* node, LPCWSTR name, CString& value) {
  pugi::xml_node child = Child(node, name);
  if (!child) return E_FAIL;
  pugi::xml_node text = child.first_child();
  if (!text || (text.type() != pugi::node_pcdata && text.type() != pugi::node_cdata)) return E_FAIL;
  value = CString(pf::Utf8ToWide(text.value()));
  return S_OK;
}

HRESULT CXMLHelper::GetNodeName(CXmlNode* node, CString& name) {
  if (!Valid(node)) return E_INVALIDARG;
  name = CString(pf::Utf8ToWide(node->node.name()));
  return S_OK;
}

HRESULT CXMLHelper::GetChildValue(CXmlNode* node, LPCWSTR name, int& value) {
  CString text;
  if (FAILED(GetChildValue(node, name, text))) return E_FAIL;
  std::string s = pf::WideToUtf8(text.str());
  size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
  if (b == std::string::npos) return E_FAIL;
  s = s.substr(b, e - b + 1);
  std::istringstream in(s);
  long long v = 0;
  if (!(in >> v) || !in.eof() || v < INT32_MIN || v > INT32_MAX) return E_FAIL;
  value = static_cast<int>(v);
  return S_OK;
}

HRESULT CXMLHelper::GetChildNode(CXmlNode* node, LPCWSTR name, CXmlNode** child) {
  if (!child) return E_POINTER;
  *child = nullptr;
  pugi::xml_node c = Child(node, name);
  if (!c) return E_FAIL;
  *child = new CXmlNode(node->doc, c);
  return S_OK;
}

HRESULT CXMLHelper::GetChildNodeList(CXmlNode* node, LPCWSTR name, CXmlNodeList** list) {
  if (!list) return E_POINTER;
  *list = nullptr;
  if (!Valid(node) || !name) return E_INVALIDARG;
  auto* l = new CXmlNodeList;
  l->doc = node->doc;
  std::string n = Utf8(name);
  for (pugi::xml_node c = node->node.child(n.c_str()); c; c = c.next_sibling(n.c_str())) l->nodes.push_back(c);
  *list = l;
  return S_OK;
}

HRESULT CXMLHelper::GetListCount(CXmlNodeList* list, int* count) {
  if (!list || !count) return E_POINTER;
  *count = static_cast<int>(list->nodes.size());
  return S_OK;
}

HRESULT CXMLHelper::GetListItem(CXmlNodeList* list, int index, CXmlNode** item) {
  if (!item) return E_POINTER;
  *item = nullptr;
  if (!list || index < 0 || index >= static_cast<int>(list->nodes.size())) return E_INVALIDARG;
  *item = new CXmlNode(list->doc, list->nodes[static_cast<size_t>(index)]);
  return S_OK;
}

HRESULT CXMLHelper::CreateXmlDom(LPCWSTR, LPCWSTR rootName, CXmlNode** root) {
  if (!root) return E_POINTER;
  *root = nullptr;
  if (!rootName || !*rootName) return E_INVALIDARG;
  auto doc = std::make_shared<pugi::xml_document>();
  pugi::xml_node decl = doc->append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  pugi::xml_node element = doc->append_child(Utf8(rootName).c_str());
  m_doc = doc;
  *root = new CXmlNode(doc, element);
  return S_OK;
}

HRESULT CXMLHelper::InsertChildNode(CXmlNode* parent, LPCWSTR name, LPCWSTR, LPCWSTR value, CXmlNode** out) {
  if (out) *out = nullptr;
  if (!Valid(parent) || !name || !*name) return E_INVALIDARG;
  pugi::xml_node child = parent->node.append_child(Utf8(name).c_str());
  if (!child) return E_FAIL;
  if (value && *value) child.text().set(Utf8(value).c_str());
  if (out) *out = new CXmlNode(parent->doc, child);
  return S_OK;
}

HRESULT CXMLHelper::InsertChildNode(CXmlNode* parent, LPCWSTR name, LPCWSTR unused, int value, CXmlNode** out) {
  return InsertChildNode(parent, name, unused, std::to_wstring(value).c_str(), out);
}

HRESULT CXMLHelper::EndAddChild(CXmlNode* node) { return Valid(node) ? S_OK : E_INVALIDARG; }

HRESULT CXMLHelper::Save(LPCWSTR path) {
  if (!m_doc || !path || !*path) return E_FAIL;
  if (m_doc->first_child().type() != pugi::node_declaration) {
    pugi::xml_node decl = m_doc->prepend_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
  }
  std::ostringstream out;
  m_doc->save(out, "\t", pugi::format_default, pugi::encoding_utf8);
  // The writer leaves a carriage return of a value raw, which every reader turns into a line feed; the layout
  // itself has none, so each one is a value's and is written as a character reference.
  std::string text = out.str(), escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    if (c == '\r') escaped += "&#13;";
    else escaped += c;
  }
  return pf::ReplaceFileContents(pf::ToFsPath(path), escaped) ? S_OK : E_FAIL;
}

HRESULT CXMLHelper::Close() {
  m_doc.reset();
  return S_OK;
}
