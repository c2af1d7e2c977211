// The plug-in's access object for the host's XML profile file. Construction
// loads the file named by HostProfileName into the system's XML document
// object and gives the document a "profile" root when it has none;
// destruction saves the document back to the same file. Values live at
// profile / section / key as the key element's text. COM must already be
// initialised on the calling thread (the host does so).
#pragma once
#include <string>

struct IXMLDOMDocument;
struct IXMLDOMNode;

class CXMLProfile {
 public:
  CXMLProfile();
  virtual ~CXMLProfile();
  CXMLProfile(const CXMLProfile&) = delete;
  CXMLProfile& operator=(const CXMLProfile&) = delete;

  // Section and key names must be element names (IsProfileElementName);
  // other names find and create nothing.
  // The key element below the section element, or null. The caller
  // releases a returned element.
  IXMLDOMNode* FindNode(const char* section, const char* key);
  // As FindNode, creating the section and key elements that are missing.
  IXMLDOMNode* GetOrCreateNode(const char* section, const char* key);
  // The first child of the root with this name, created when there is none.
  IXMLDOMNode* GetOrCreateSection(const char* name);

  // An element with empty text counts as absent: it is removed and the
  // default returned.
  int ReadInt(const char* section, const char* key, int defaultValue);
  std::string ReadString(const char* section, const char* key, const char* defaultValue);
  void WriteInt(const char* section, const char* key, int value);
  void WriteString(const char* section, const char* key, const char* value);

 private:
  IXMLDOMDocument* document_ = nullptr;
  std::string path_;
  // False when the file holds content that could not be loaded: saving the
  // near-empty document over it would destroy the host's configuration.
  bool maySave_ = false;
};
