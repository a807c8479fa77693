// The cells of a table: a text and a word of flags per cell, kept apart from
// any window in a store of columns x rows, row after row.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// Cell flags.
enum : std::uint16_t { CELL_MODIFIED = 1, CELL_MARKED = 2, CELL_READONLY = 4 };

template <class T>
struct TTableItem {
  T Text{};
  std::uint16_t Flags = 0;
};

template <class T>
class TTable2 {
 public:
  using Item = TTableItem<T>;

  TTable2(int columns, int rows)
      : columns_(columns < 0 ? 0 : columns), rows_(rows < 0 ? 0 : rows),
        items_(std::size_t(columns_) * std::size_t(rows_)) {}

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }

  // Access; an index outside the store throws std::out_of_range.
  Item& GetCell(int column, int row) { return items_.at(Position(column, row)); }
  const Item& GetCell(int column, int row) const { return items_.at(Position(column, row)); }
  // The item at a linear position: on a one-row store, title index.
  Item& GetHeader(int index) {
    if (index < 0) throw std::out_of_range("TTable2: negative position");
    return items_.at(std::size_t(index));
  }
  std::uint16_t GetFlags(int column, int row) const { return GetCell(column, row).Flags; }
  std::uint16_t TestFlags(int column, int row, std::uint16_t bits) const {
    return std::uint16_t(GetFlags(column, row) & bits);
  }
  void SetFlags(int column, int row, std::uint16_t bits) { GetCell(column, row).Flags |= bits; }
  void ClearFlags(int column, int row, std::uint16_t bits) {
    GetCell(column, row).Flags &= std::uint16_t(~bits);
  }

  // Line operations: 1 when done, 0 for an index they refuse (changing
  // nothing). Insertions take an index below the count; appending is its
  // own operation.
  int InsertRow(int row) {
    if (!ValidRow(row)) return 0;
    items_.insert(items_.begin() + RowStart(row), std::size_t(columns_), Item{});
    ++rows_;
    return 1;
  }
  int AppendRow() {
    items_.resize(items_.size() + std::size_t(columns_));
    ++rows_;
    return 1;
  }
  int InsertRowCopy(int row, int source) {
    if (!ValidRow(row) || !ValidRow(source)) return 0;
    std::vector<Item> copy(items_.begin() + RowStart(source), items_.begin() + RowStart(source + 1));
    items_.insert(items_.begin() + RowStart(row), copy.begin(), copy.end());
    ++rows_;
    return 1;
  }
  int AppendRowCopy(int source) {
    if (!ValidRow(source)) return 0;
    std::vector<Item> copy(items_.begin() + RowStart(source), items_.begin() + RowStart(source + 1));
    items_.insert(items_.end(), copy.begin(), copy.end());
    ++rows_;
    return 1;
  }
  int DeleteRow(int row) {
    if (!ValidRow(row)) return 0;
    items_.erase(items_.begin() + RowStart(row), items_.begin() + RowStart(row + 1));
    --rows_;
    return 1;
  }
  int InsertColumn(int column) {
    if (column < 0 || column >= columns_) return 0;
    if (rows_ <= 1) return InsertInRow(column);
    Reshape(columns_ + 1, [&](int c) { return c == column ? -1 : c < column ? c : c - 1; });
    return 1;
  }
  int AppendColumn() {
    if (rows_ <= 1) return InsertInRow(columns_);
    Reshape(columns_ + 1, [&](int c) { return c == columns_ ? -1 : c; });
    return 1;
  }
  int DeleteColumn(int column) {
    if (column < 0 || column >= columns_) return 0;
    if (rows_ <= 1) {
      if (rows_ == 1) items_.erase(items_.begin() + column);
      --columns_;
      return 1;
    }
    Reshape(columns_ - 1, [&](int c) { return c < column ? c : c + 1; });
    return 1;
  }

  // Linear position of the first item with that text, or -1.
  int Find(const T& text) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i].Text == text) return int(i);
    return -1;
  }
  // Drops every item; the counts stay.
  void Flush() { items_.clear(); }
  bool IsEmpty() const { return items_.empty(); }

 private:
  std::size_t Position(int column, int row) const {
    if (column < 0 || column >= columns_ || row < 0 || row >= rows_)
      throw std::out_of_range("TTable2: cell outside the store");
    return std::size_t(column) + std::size_t(row) * std::size_t(columns_);
  }
  bool ValidRow(int row) const { return row >= 0 && row < rows_; }
  std::ptrdiff_t RowStart(int row) const { return std::ptrdiff_t(row) * columns_; }

  // A title strip's store has one row: its columns grow and shrink in place.
  int InsertInRow(int column) {
    if (rows_ == 1) items_.insert(items_.begin() + column, Item{});
    ++columns_;
    return 1;
  }

  // Rebuilds the rows with a new column count; from(c) names the old column
  // that new column c copies, -1 for a new empty one.
  template <class From>
  void Reshape(int columns, From from) {
    std::vector<Item> fresh(std::size_t(columns) * std::size_t(rows_));
    for (int r = 0; r < rows_; ++r)
      for (int c = 0; c < columns; ++c)
        if (int old = from(c); old >= 0)
          fresh[std::size_t(c) + std::size_t(r) * std::size_t(columns)] =
              std::move(items_[std::size_t(old) + std::size_t(r) * std::size_t(columns_)]);
    items_ = std::move(fresh);
    columns_ = columns;
  }

  int columns_;
  int rows_;
  std::vector<Item> items_;
};

extern template class TTable2<std::string>;
