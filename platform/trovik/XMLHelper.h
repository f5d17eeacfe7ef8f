// CXMLHelper: reads and writes small XML documents (settings, pack lists) through node handles; every call
// returns an HRESULT (0 success, negative failure).
#pragma once
#include "mfc/CString.h"

#include <memory>

namespace pugi {
class xml_document;
}

// A node or a list of nodes handed out by CXMLHelper. The caller owns it and frees it with ReleaseComPtr; it stays
// valid after the helper is closed or gone (it keeps its document alive).
class CXmlNode;
class CXmlNodeList;

void ReleaseComPtr(CXmlNode*& node);
void ReleaseComPtr(CXmlNodeList*& list);

class CXMLHelper {
 public:
  CXMLHelper();
  ~CXMLHelper();
  CXMLHelper(const CXMLHelper&) = delete;
  CXMLHelper& operator=(const CXMLHelper&) = delete;

  // Reads the file; *root is its document element (whatever its name).
  HRESULT Load(LPCWSTR path, CXmlNode** root);
  // The text of the first child element `name`; a failure (value untouched) when there is no such child or it has
  // no text. The int form also fails when the text is not a decimal number.
  HRESULT GetChildValue(CXmlNode* node, LPCWSTR name, CString& value);
  // The element name of a node.
  HRESULT GetNodeName(CXmlNode* node, CString& name);
  HRESULT GetChildValue(CXmlNode* node, LPCWSTR name, int& value);
  HRESULT GetChildNode(CXmlNode* node, LPCWSTR name, CXmlNode** child);
  // Every child element `name`, in document order (an empty list when there is none).
  HRESULT GetChildNodeList(CXmlNode* node, LPCWSTR name, CXmlNodeList** list);
  HRESULT GetListCount(CXmlNodeList* list, int* count);
  HRESULT GetListItem(CXmlNodeList* list, int index, CXmlNode** item);

  // Starts a new document with the root element `rootName`.
  HRESULT CreateXmlDom(LPCWSTR reserved, LPCWSTR rootName, CXmlNode** root);
  // Appends element `name` with the value as its text (an empty value gives an empty element). The second text is
  // not used. `out` may be null.
  HRESULT InsertChildNode(CXmlNode* parent, LPCWSTR name, LPCWSTR unused, LPCWSTR value, CXmlNode** out);
  HRESULT InsertChildNode(CXmlNode* parent, LPCWSTR name, LPCWSTR unused, int value, CXmlNode** out);
  // Ends the children of a node made by InsertChildNode (they are in place already; the node is not freed).
  HRESULT EndAddChild(CXmlNode* node);
  // Writes UTF-8 with an XML declaration, elements in the order made. The file is replaced whole (written beside
  // it, then renamed over it): a failed save leaves the old file.
  HRESULT Save(LPCWSTR path);
  // Forgets the document.
  HRESULT Close();

 private:
  std::shared_ptr<pugi::xml_document> m_doc;
};
