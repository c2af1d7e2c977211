#include "store/xml_profile.h"

#include <windows.h>
#include <msxml.h>

#include <cstdio>
#include <cwchar>

#include "host/host_link.h"
#include "store/profile_names.h"

namespace {

template <class T>
void SafeRelease(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

// ANSI text (the plug-in's strings) as a BSTR; null if out of memory.
BSTR AnsiToBstr(const char* text) {
  int count = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (count <= 0) return SysAllocString(L"");
  BSTR result = SysAllocStringLen(nullptr, UINT(count - 1));
  if (result) MultiByteToWideChar(CP_ACP, 0, text, -1, result, count);
  return result;
}

std::string BstrToAnsi(BSTR text) {
  if (!text || !*text) return std::string();
  int count = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (count <= 0) return std::string();
  std::string result(size_t(count), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, -1, &result[0], count, nullptr, nullptr);
  result.resize(size_t(count - 1));
  return result;
}

// Whether a save may write the path although the load failed: only when
// there was nothing to lose, no file or an empty one.
bool FileMissingOrEmpty(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
    DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
  }
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  return data.nFileSizeHigh == 0 && data.nFileSizeLow == 0;
}

// The path as the string variant that load and save take.
bool PathVariant(const std::string& path, VARIANT* v) {
  VariantInit(v);
  BSTR text = AnsiToBstr(path.c_str());
  if (!text) return false;
  v->vt = VT_BSTR;
  v->bstrVal = text;
  return true;
}

IXMLDOMNode* RootOf(IXMLDOMDocument* document) {
  if (!document) return nullptr;
  IXMLDOMElement* root = nullptr;
  if (document->get_documentElement(&root) != S_OK || !root) return nullptr;
  return root;  // an element is a node
}

// The first child element of parent whose name is name, or null. Names are
// compared as they are, never handed to a query, so a name selects nothing
// but a direct child.
IXMLDOMNode* FindChildElement(IXMLDOMNode* parent, const wchar_t* name) {
  IXMLDOMNode* child = nullptr;
  if (FAILED(parent->get_firstChild(&child))) return nullptr;
  while (child) {
    DOMNodeType type = NODE_INVALID;
    BSTR childName = nullptr;
    bool match = SUCCEEDED(child->get_nodeType(&type)) && type == NODE_ELEMENT &&
                 SUCCEEDED(child->get_nodeName(&childName)) && childName && wcscmp(childName, name) == 0;
    SysFreeString(childName);
    if (match) return child;
    IXMLDOMNode* next = nullptr;
    if (FAILED(child->get_nextSibling(&next))) next = nullptr;
    child->Release();
    child = next;
  }
  return nullptr;
}

// A new element name, appended as the last child of parent; null on failure.
// The name has been checked: not every XML DOM refuses a name that no
// parser would read back.
IXMLDOMNode* AppendElement(IXMLDOMDocument* document, IXMLDOMNode* parent, const wchar_t* name) {
  BSTR tag = SysAllocString(name);
  if (!tag) return nullptr;
  IXMLDOMElement* element = nullptr;
  HRESULT hr = document->createElement(tag, &element);
  SysFreeString(tag);
  if (FAILED(hr) || !element) return nullptr;
  IXMLDOMNode* appended = nullptr;
  hr = parent->appendChild(element, &appended);
  element->Release();
  if (FAILED(hr)) {
    SafeRelease(appended);
    return nullptr;
  }
  return appended;
}

// The key element's text; empty when it has none.
std::wstring NodeText(IXMLDOMNode* node) {
  BSTR text = nullptr;
  std::wstring result;
  if (SUCCEEDED(node->get_text(&text)) && text) result = text;
  SysFreeString(text);
  return result;
}

void RemoveFromParent(IXMLDOMNode* node) {
  IXMLDOMNode* parent = nullptr;
  if (SUCCEEDED(node->get_parentNode(&parent)) && parent) {
    IXMLDOMNode* removed = nullptr;
    parent->removeChild(node, &removed);
    SafeRelease(removed);
  }
  SafeRelease(parent);
}

void SetNodeText(IXMLDOMNode* node, const char* value) {
  BSTR text = AnsiToBstr(value);
  if (!text) return;
  node->put_text(text);
  SysFreeString(text);
}

}  // namespace

CXMLProfile::CXMLProfile() {
  // The host keeps its profiles only on the NT family of Windows (the high
  // bit of GetVersion clear); on Windows 9x the path stays empty, so that
  // the object neither reads nor writes a file there, as the host expects.
  if (GetVersion() < 0x80000000) path_ = HostProfileName;

  if (FAILED(CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                              reinterpret_cast<void**>(&document_))))
    document_ = nullptr;
  if (!document_) return;

  // Load the whole file before looking for its root, keeping its layout.
  document_->put_async(VARIANT_FALSE);
  document_->put_preserveWhiteSpace(VARIANT_TRUE);
  VARIANT_BOOL loaded = VARIANT_FALSE;
  VARIANT path;
  if (!path_.empty() && PathVariant(path_, &path)) {
    if (FAILED(document_->load(path, &loaded))) loaded = VARIANT_FALSE;
    VariantClear(&path);
  }
  maySave_ = !path_.empty() && (loaded == VARIANT_TRUE || FileMissingOrEmpty(path_));

  IXMLDOMNode* root = RootOf(document_);
  if (root) {
    root->Release();
    return;
  }
  IXMLDOMNode* profile = AppendElement(document_, document_, L"profile");
  SafeRelease(profile);
}

CXMLProfile::~CXMLProfile() {
  if (!document_) return;
  VARIANT path;
  if (maySave_ && PathVariant(path_, &path)) {
    document_->save(path);
    VariantClear(&path);
  }
  SafeRelease(document_);
}

// The key element of section/key: found, or (with create) made where it
// is missing. Null for names no XML element can have, or without a root.
static IXMLDOMNode* KeyNode(IXMLDOMDocument* document, const char* section, const char* key, bool create) {
  if (!IsProfileElementName(section) || !IsProfileElementName(key)) return nullptr;
  IXMLDOMNode* root = RootOf(document);
  if (!root) return nullptr;
  BSTR sectionName = AnsiToBstr(section);
  BSTR keyName = AnsiToBstr(key);
  IXMLDOMNode* keyNode = nullptr;
  if (sectionName && keyName) {
    IXMLDOMNode* sectionNode = FindChildElement(root, sectionName);
    if (!sectionNode && create) sectionNode = AppendElement(document, root, sectionName);
    if (sectionNode) {
      keyNode = FindChildElement(sectionNode, keyName);
      if (!keyNode && create) keyNode = AppendElement(document, sectionNode, keyName);
      sectionNode->Release();
    }
  }
  SysFreeString(keyName);
  SysFreeString(sectionName);
  root->Release();
  return keyNode;
}

IXMLDOMNode* CXMLProfile::FindNode(const char* section, const char* key) {
  return KeyNode(document_, section, key, false);
}

IXMLDOMNode* CXMLProfile::GetOrCreateNode(const char* section, const char* key) {
  return KeyNode(document_, section, key, true);
}

IXMLDOMNode* CXMLProfile::GetOrCreateSection(const char* name) {
  if (!IsProfileElementName(name)) return nullptr;
  IXMLDOMNode* root = RootOf(document_);
  if (!root) return nullptr;
  BSTR wanted = AnsiToBstr(name);
  if (!wanted) {
    root->Release();
    return nullptr;
  }
  IXMLDOMNode* child = nullptr;
  if (FAILED(root->get_firstChild(&child))) child = nullptr;
  while (child) {
    BSTR baseName = nullptr;
    bool match = SUCCEEDED(child->get_baseName(&baseName)) && baseName &&
                 CompareStringW(LOCALE_USER_DEFAULT, 0, baseName, -1, wanted, -1) == CSTR_EQUAL;
    SysFreeString(baseName);
    if (match) break;
    IXMLDOMNode* next = nullptr;
    if (FAILED(child->get_nextSibling(&next))) next = nullptr;
    child->Release();
    child = next;
  }
  if (!child) child = AppendElement(document_, root, wanted);
  SysFreeString(wanted);
  root->Release();
  return child;
}

int CXMLProfile::ReadInt(const char* section, const char* key, int defaultValue) {
  IXMLDOMNode* node = FindNode(section, key);
  if (!node) return defaultValue;
  std::wstring text = NodeText(node);
  int result = defaultValue;
  if (text.empty())
    RemoveFromParent(node);
  else
    result = int(wcstol(text.c_str(), nullptr, 10));
  node->Release();
  return result;
}

std::string CXMLProfile::ReadString(const char* section, const char* key, const char* defaultValue) {
  std::string result = defaultValue ? defaultValue : "";
  IXMLDOMNode* node = FindNode(section, key);
  if (!node) return result;
  BSTR text = nullptr;
  if (SUCCEEDED(node->get_text(&text)) && text && *text)
    result = BstrToAnsi(text);
  else
    RemoveFromParent(node);
  SysFreeString(text);
  node->Release();
  return result;
}

void CXMLProfile::WriteInt(const char* section, const char* key, int value) {
  IXMLDOMNode* node = GetOrCreateNode(section, key);
  if (!node) return;
  char text[16];
  snprintf(text, sizeof text, "%d", value);
  SetNodeText(node, text);
  node->Release();
}

void CXMLProfile::WriteString(const char* section, const char* key, const char* value) {
  IXMLDOMNode* node = GetOrCreateNode(section, key);
  if (!node) return;
  SetNodeText(node, value ? value : "");
  node->Release();
}
