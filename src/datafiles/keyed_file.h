#pragma once
// Keyed text files: the one line format of every text data file.
//
// A record is one line: a record number, two texts and ten whole numbers,
// separated by ",", ended by a line feed. Files end with the end record
// (number 13131313, both texts "not found", ten zeros) and one empty line.
//
// The reader is one process-wide object, gKeyedFile. It finds a record by its
// number and holds that record's fields until the next read. Missing files,
// missing records and bad bytes all read as blanks and zeros.
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "datafiles/atomic_file.h"

// The record number of the end record; in the reader it also means "no record".
constexpr int32_t kKeyedEndRecord = 13131313;
// The text both fields of the end record hold.
constexpr const char* kKeyedEndText = "not found";
constexpr int kKeyedValueCount = 10;
// The line buffer holds 490 characters; a line of more than 488 characters
// before its line feed does not fit and ends the scan.
constexpr int kKeyedLineChars = 490;
// At most this many characters are copied into one field.
constexpr int kKeyedFieldChars = 991;

struct KeyedFile {
  // The current record; after a reset (every read starts with one) the texts
  // are a single blank, the values 0 and the number kKeyedEndRecord.
  std::string text1 = " ";
  std::string text2 = " ";
  int32_t values[kKeyedValueCount] = {};
  int32_t number = kKeyedEndRecord;

  // The opened file, read forward by Find.
  std::ifstream in;
  // One-based position of the next field in the line, and the line's length.
  int32_t readPos = 1;
  int32_t length = 0;
  char line[kKeyedLineChars + 1] = {};
};

extern KeyedFile gKeyedFile;

// Opens the file, scans from its start for the record, closes it. The fields
// then hold the record found, or blanks and zeros.
void Lookup(KeyedFile& kf, int32_t number, const std::string& fileName);
void Lookup(KeyedFile& kf, int32_t number, const char* fileName);

// Opens the file for reading from its start. A failed open leaves the stream
// failed, so every later Find yields no record.
void Open(KeyedFile& kf, const std::string& fileName);
void Open(KeyedFile& kf, const char* fileName);

// Reads records forward from the current position until the number matches
// or no record can be read; it does not rewind. After a miss, every later Find
// on the same opening finds nothing.
void Find(KeyedFile& kf, int32_t number);

// Closes the file (a failed close marks the stream failed).
void Close(KeyedFile& kf);

// 1 if the file can be opened for reading, else 0.
int FileExists(KeyedFile& kf, const std::string& fileName);
int FileExists(KeyedFile& kf, const char* fileName);

// Reads one record at the current position (the step both scans repeat).
// Returns false, with the fields reset, when no record could be read.
bool readRecord(KeyedFile& kf);

// ------------------------------------------------------------------ writing
// Appends one record line to a text: the number, ",", text1, ",", text2,
// then "," and each value in decimal, and the line end.
void formatRecord(std::string& out, int32_t number, std::string_view text1,
                  std::string_view text2, const int32_t (&values)[kKeyedValueCount]);
// Appends the end record and the one empty line that close every file.
void formatEndRecord(std::string& out);

// A writer of a whole keyed file. The records go to a temporary file beside
// the target; finishKeyedFile adds the end record and the empty line and
// only then replaces the target, so a crash or a full disk never leaves a
// cut-off file behind.
struct KeyedWriter {
  AtomicFile file;
  std::string line;  // reused for each record
};

// Starts writing the file; false when the temporary file cannot be created.
bool beginKeyedFile(KeyedWriter& w, const char* fileName);
void writeRecord(KeyedWriter& w, int32_t number, std::string_view text1,
                 std::string_view text2, const int32_t (&values)[kKeyedValueCount]);
// Writes the end record and the empty line and puts the file in place. False,
// with the old file left as it was, when anything could not be written.
bool finishKeyedFile(KeyedWriter& w);
// Drops what was written; the old file stays as it was.
void abandonKeyedFile(KeyedWriter& w);
