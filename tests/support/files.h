#pragma once
// Whole-file helpers for tests that make their own fixtures and read back
// what the program wrote.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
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

// Makes a folder named after the running test, afresh and with an empty data
// folder in it, and enters it; chdir("..") leaves it. False when it could not
// be entered.
inline bool EnterTestFolder() {
  const std::string dir = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir + "/data");
  return chdir(dir.c_str()) == 0;
}
