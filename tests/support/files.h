#pragma once
// Whole-file helpers for tests that make their own fixtures and read back
// what the program wrote.
#include <fstream>
#include <sstream>
#include <string>

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
