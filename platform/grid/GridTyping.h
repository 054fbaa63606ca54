#pragma once
// Typing into a grid cell without a caret. A run of keys typed into one cell starts by
// replacing what the cell held, as in every spreadsheet; the keys after the first go on
// with the text, and Backspace removes its last character. Where Enter and Tab move
// differs between the screens; each screen has its own key handler.

#include <cstdint>
#include <string>

#include "platform/grid/CellGrid.h"

namespace kalvoren {

inline constexpr char32_t kKeyBackspace = 8;
inline constexpr char32_t kKeyTab = 9;
inline constexpr char32_t kKeyEnter = 13;

// C0 and C1 control codes and DEL (what Delete and Ctrl combinations deliver as text):
// they never enter a cell from the keyboard.
constexpr bool isControlCharacter(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code < 0xA0);
}

// Keys typed one after the other into the current cell. The run ends as soon as the grid
// changes or its current cell or selection is set by anything but the run's own keys (a
// move, a press, a command): the next key starts a new run.
class TypingRun {
  public:
    // Whether a key typed now goes on with the cell's text.
    bool continues(const CellGrid& grid) const {
        return open_ && grid.revision() == revision_ && grid.cursorMoves() == cursorMoves_;
    }
    // After a key of the run: the grid as it left it.
    void keep(const CellGrid& grid) {
        open_ = true;
        revision_ = grid.revision();
        cursorMoves_ = grid.cursorMoves();
    }
    void end() { open_ = false; }

  private:
    bool open_ = false;
    std::uint64_t revision_ = 0;
    std::uint64_t cursorMoves_ = 0;
};

// Appends the character (UTF-8 encoded) to the current cell. Control codes are ignored.
// Returns whether the cell changed.
bool appendCharacter(CellGrid& grid, char32_t code);
// Removes the last character (a whole UTF-8 sequence) of the current cell; an empty cell
// stays empty. Returns whether the cell changed.
bool removeLastCharacter(CellGrid& grid);

// A key of a run: the first character replaces the cell's text and the next ones are
// appended; a Backspace that starts a run empties the cell, later ones remove the last
// character. Control codes other than Backspace change nothing and end the run. Returns
// whether the cell changed.
bool typeIntoCell(CellGrid& grid, TypingRun& run, char32_t code);

// The UTF-8 text without its last character.
std::string withoutLastCharacter(const std::string& utf8);

}  // namespace kalvoren
