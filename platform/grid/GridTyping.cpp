#include "platform/grid/GridTyping.h"

#include "platform/system/TextEncoding.h"

namespace kalvoren {

std::string withoutLastCharacter(const std::string& utf8) {
    if (utf8.empty()) return utf8;
    return utf8.substr(0, utf8PrefixLength(utf8, utf8.size() - 1));
}

bool appendCharacter(CellGrid& grid, char32_t code) {
    if (isControlCharacter(code) || !isScalarValue(code)) return false;
    std::string text = grid.currentText();
    appendUtf8(text, code);
    grid.setCurrentText(std::move(text));
    return true;
}

bool removeLastCharacter(CellGrid& grid) {
    const std::string& text = grid.currentText();
    if (text.empty()) return false;
    grid.setCurrentText(withoutLastCharacter(text));
    return true;
}

bool typeIntoCell(CellGrid& grid, TypingRun& run, char32_t code) {
    const bool goesOn = run.continues(grid);
    bool changed = false;
    if (code == kKeyBackspace) {
        if (goesOn) {
            changed = removeLastCharacter(grid);
        } else if (!grid.currentText().empty()) {
            grid.setCurrentText(std::string());
            changed = true;
        }
    } else if (isControlCharacter(code) || !isScalarValue(code)) {
        run.end();
        return false;
    } else if (goesOn) {
        changed = appendCharacter(grid, code);
    } else {
        std::string text;
        appendUtf8(text, code);
        changed = text != grid.currentText();
        grid.setCurrentText(std::move(text));
    }
    run.keep(grid);
    return changed;
}

}  // namespace kalvoren
