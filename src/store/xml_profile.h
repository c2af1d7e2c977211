// The plug-in's access object for the host's XML profile file.
#pragma once

class CXMLProfile {
 public:
  CXMLProfile();
  virtual ~CXMLProfile();
  CXMLProfile(const CXMLProfile&) = delete;
  CXMLProfile& operator=(const CXMLProfile&) = delete;

 private:
  void* document_ = nullptr;
};
