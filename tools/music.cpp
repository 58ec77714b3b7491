#include "tools/generators.h"

// Not written yet: generates nothing.
void GenerateMusic(const std::string&, const std::string&) {}
