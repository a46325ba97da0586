#pragma once
// printf-style formatting into a std::string, for the program's fixed texts ("%s, %lu", "<A-CE-%u>").
#include <string>

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
