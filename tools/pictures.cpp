#include "tools/generators.h"

// Not written yet: generates nothing.
void GeneratePictures(const std::string&, const std::string&, const std::string&) {}
