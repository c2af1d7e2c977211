// PLACEHOLDER until the settings store lands.
#include "store/xml_profile.h"
CXMLProfile::CXMLProfile() {}
CXMLProfile::~CXMLProfile() {}
