#pragma once
// The rows of a run given as a list: an EntrySource for tests, which counts how many of
// its rows have been read.

#include <cstddef>
#include <utility>
#include <vector>

#include "classification/InputRow.h"

namespace kalvoren {

class InputRowList final : public EntrySource {
  public:
    explicit InputRowList(std::vector<InputRow> rows) : rows_(std::move(rows)) {}
    bool next(InputRow& row) override {
        if (read == rows_.size()) return false;
        row = rows_[read++];
        return true;
    }
    std::size_t read = 0;

  private:
    std::vector<InputRow> rows_;
};

}  // namespace kalvoren
