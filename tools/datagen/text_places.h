#pragma once
// Where the program draws each text and how much shows there: the generator
// refuses a text that would not show whole, and the tests hold the places
// against the dialogs that really draw them. Kept apart from the generator's
// other declarations so that tests of the game can include it too.
#include <string>
#include <vector>

// The lines the game's text box makes of a text at a wrap width and an
// advance, each with its trailing space or carriage return: a word that would
// reach the width starts a new line, a carriage return ends one. When a word
// alone is too wide the box stops there: stopped is set and the lines before
// it are what shows.
std::vector<std::string> BoxLines(const std::string& text, int width, int advance, bool& stopped);

// One place of the program that draws texts: the records it reads, the wrap
// width of its text box, the lines that show there, the most characters a
// line may show before it runs into the frame around the place (0: the wrap
// width is the limit), and the shortest text the place shows at all.
struct TextPlace {
  const char* what;
  std::vector<int> records;
  int width;
  int maxLines;
  int maxChars;
  int minLength;
};
// Every place, with the records each draws. Both fonts advance 9 pixels.
const std::vector<TextPlace>& TextPlaces();
// True when the text shows whole in its place; otherwise false with the
// reason in why.
bool TextFitsPlace(const std::string& text, const TextPlace& place, std::string& why);
