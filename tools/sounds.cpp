#include "tools/generators.h"

// Not written yet: generates nothing.
void GenerateSounds(const std::string&, const std::string&) {}
